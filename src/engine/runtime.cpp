#include "engine/runtime.hpp"

#include <SDL.h>

#include <algorithm>

#include "engine/assets.hpp"
#include "engine/graphics.hpp"
#include "engine/limits.hpp"
#include "engine/loader.hpp"
#include "engine/reflection.hpp"
#include "engine/scene.hpp"
#include "engine/script_component.hpp"

namespace vel {

Letterbox letterbox(Vec2 window, Vec2 logical) {
    if (window.x <= 0 || window.y <= 0 || logical.x <= 0 || logical.y <= 0) return {1.0f, {0, 0}};
    // Centred across a wider window, on the bottom edge of a taller one: the controls along
    // the frame's bottom sit on the screen's edge, and the margin above is sky.
    const float s = std::min(window.x / logical.x, window.y / logical.y);
    return {s, {(window.x - logical.x * s) * 0.5f, window.y - logical.y * s}};
}

bool inLetterbox(Vec2 window, Vec2 logical, Vec2 point) {
    const Letterbox lb = letterbox(window, logical);
    const float x = (point.x - lb.offset.x) / lb.scale, y = (point.y - lb.offset.y) / lb.scale;
    return x >= 0.0f && y >= 0.0f && x <= logical.x && y <= logical.y;
}

Runtime::Runtime(std::string assetsDir)
    : assetsDir_(std::move(assetsDir)), assets_(std::make_unique<AssetStore>(assetsDir_)) {}

Runtime::~Runtime() {
    scene_.reset();
    while (!temporaries_.empty()) releaseTemporaryTarget(temporaries_.back());
    if (!sink_ && !logHeld_) flushLog();
}

bool Runtime::keyPressed(std::string_view name) const {
    return std::find(input_.keys.begin(), input_.keys.end(), name) != input_.keys.end();
}

Vec2 Runtime::windowSize() const {
    if (renderer_) return renderer_->windowSize();
    if (scene_)
        if (SceneObject* cam = scene_->mainCamera()) return cam->camera()->logicalSize;
    return {1280.0f, 720.0f};
}

bool Runtime::onFrame(Vec2 screen) const {
    SceneObject* camObj = scene_ ? scene_->mainCamera() : nullptr;
    return !camObj || inLetterbox(windowSize(), camObj->camera()->logicalSize, screen);
}

Vec3 Runtime::screenToWorld(Vec3 screen) const {
    SceneObject* camObj = scene_ ? scene_->mainCamera() : nullptr;
    if (!camObj) return screen;
    const Camera& cam = *camObj->camera();
    const Letterbox lb = letterbox(windowSize(), cam.logicalSize);
    const float lx = (screen.x - lb.offset.x) / lb.scale;
    const float ly = (screen.y - lb.offset.y) / lb.scale;
    const float unitsPerPixel = 2.0f * cam.orthoHalfHeight / cam.logicalSize.y;
    const Vec3 c = camObj->position();
    return {c.x + (lx - cam.logicalSize.x * 0.5f) * unitsPerPixel,
            c.y - (ly - cam.logicalSize.y * 0.5f) * unitsPerPixel, 0.0f};
}

Vec3 Runtime::worldToScreen(Vec3 world) const {
    SceneObject* camObj = scene_ ? scene_->mainCamera() : nullptr;
    if (!camObj) return world;
    const Camera& cam = *camObj->camera();
    const Letterbox lb = letterbox(windowSize(), cam.logicalSize);
    const float pixelsPerUnit = cam.logicalSize.y / (2.0f * cam.orthoHalfHeight);
    const Vec3 c = camObj->position();
    const float lx = (world.x - c.x) * pixelsPerUnit + cam.logicalSize.x * 0.5f;
    const float ly = cam.logicalSize.y * 0.5f - (world.y - c.y) * pixelsPerUnit;
    return {lx * lb.scale + lb.offset.x, ly * lb.scale + lb.offset.y, 0.0f};
}

void Runtime::setRenderer(FrameRenderer* r) {
    if (r == renderer_) return;
    while (!temporaries_.empty()) releaseTemporaryTarget(temporaries_.back());
    renderer_ = r;
}

RenderTexture* Runtime::getTemporaryTarget(int w, int h, int depthBits) {
    if (!renderer_ || w <= 0 || h <= 0 || w > kMaxTextureSide || h > kMaxTextureSide) return nullptr;
    RenderTexture* t = renderer_->createTarget(w, h, depthBits);
    if (t) temporaries_.push_back(t);
    return t;
}

void Runtime::releaseTemporaryTarget(RenderTexture* t) {
    if (!t) return;
    // A camera still pointing at it would draw into freed memory.
    if (scene_)
        for (const auto& o : scene_->objects())
            if (Camera* c = o->camera(); c && c->targetTexture == t) c->targetTexture = nullptr;
    auto it = std::find(temporaries_.begin(), temporaries_.end(), t);
    if (it == temporaries_.end()) return;   // not ours, or released already
    temporaries_.erase(it);
    if (renderer_) renderer_->releaseTarget(t);
}

bool Runtime::readPixels(RenderTexture* t, Image& out, std::string& why) {
    if (!renderer_) {
        why = "nothing renders in this run";
        return false;
    }
    if (!t) {
        why = "no render target";
        return false;
    }
    return renderer_->readPixels(t, out, why);
}

void Runtime::setSceneList(std::vector<std::string> files) { sceneFiles_ = std::move(files); }

bool Runtime::loadScene(int index) {
    if (index < 0 || index >= sceneCount()) {
        log("scene index " + std::to_string(index) + " is not in the scene list (" +
            std::to_string(sceneCount()) + " scenes); load refused");
        return false;
    }
    pendingLoad_ = index;
    return true;
}

void Runtime::loadSceneNow(int index) {
    auto scene = loadSceneFile(*this, sceneFiles_.at(static_cast<std::size_t>(index)));
    setScene(std::move(scene), index);
}

void Runtime::setScene(std::unique_ptr<Scene> scene, int index) {
    pressedButton_ = nullptr;
    releasedOver_ = nullptr;
    // Looped sounds (the music) belong to their scene; one-shots ring on into the next.
    if (scene_)
        for (const auto& o : scene_->objects())
            if (SoundSource* s = o->sound()) s->stopLoops();
    // A touch held across the load belongs to the old scene; its release is dropped.
    if (pressFrame_ >= 0 && !touchEnded_) ignoredTouch_ = true;
    pressFrame_ = -1;
    settleStart_ = -1.0;
    scene_.reset();   // the old scene goes first, with all its sequences
    while (!temporaries_.empty()) releaseTemporaryTarget(temporaries_.back());
    scene_ = std::move(scene);
    activeIndex_ = index;
    time_ = 0.0;
    if (scene_ && !scene_->awake()) scene_->awaken();
}

SceneObject* Runtime::findWithTag(TagName tag) const {
    return scene_ ? scene_->findWithTag(tag) : nullptr;
}
SceneObject* Runtime::findByName(std::string_view name) const {
    return scene_ ? scene_->findByName(name) : nullptr;
}
SceneObject* Runtime::findById(std::string_view id) const {
    return scene_ ? scene_->findById(id) : nullptr;
}

namespace {

// At most `bytes` of `line`, cut before a UTF-8 sequence, with how much was left out.
std::string cutLine(std::string_view line, std::size_t bytes) {
    if (line.size() <= bytes) return std::string(line);
    std::size_t n = bytes;
    while (n > 0 && (static_cast<unsigned char>(line[n]) & 0xC0) == 0x80) --n;
    return std::string(line.substr(0, n)) + "... (" + std::to_string(line.size() - n) + " more bytes)";
}

// 1234567 as "1,234,567".
std::string grouped(long long n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

void Runtime::log(std::string_view text) {
    std::string line = cutLine(text, kLogLineBytes);
    ++logWritten_;
    if (logPrinting_ && line == logPrinted_) {
        ++logRepeats_;
    } else {
        flushLog();
        printLog(line);
        logPrinted_ = line;
        logPrinting_ = true;
    }
    // Each part takes its whole room at once: then the log's memory changes only with its lines.
    if (logFirst_.size() < kLogFirstLines) {
        if (logFirst_.empty()) logFirst_.reserve(kLogFirstLines);
        logFirst_.push_back(std::move(line));
    } else if (logLast_.size() < kLogLastLines) {
        if (logLast_.empty()) logLast_.reserve(kLogLastLines);
        logLast_.push_back(std::move(line));
    } else {
        logLast_[logLastStart_] = std::move(line);
        logLastStart_ = (logLastStart_ + 1) % logLast_.size();
        ++logDropped_;
    }
}

std::vector<std::string> Runtime::logLines() const {
    std::vector<std::string> out;
    out.reserve(logFirst_.size() + logLast_.size());
    out = logFirst_;
    for (std::size_t i = 0; i < logLast_.size(); ++i) out.push_back(logLast_[(logLastStart_ + i) % logLast_.size()]);
    return out;
}

void Runtime::flushLog() {
    if (logRepeats_ == 0) return;
    // The line is named again: other output may have come between it and its count.
    printLog("(" + grouped(logRepeats_) + (logRepeats_ == 1 ? " more time: " : " more times: ") + logPrinted_ + ")");
    logRepeats_ = 0;
}

void Runtime::setLogSink(std::function<void(const std::string&)> sink) {
    flushLog();
    sink_ = std::move(sink);
    logPrinting_ = false;   // the new destination has seen nothing yet
}

void Runtime::holdPlatformLog(bool hold) {
    logHeld_ = hold;
    if (hold) return;
    std::vector<std::string> waiting;
    waiting.swap(logWaiting_);
    for (const std::string& line : waiting) printLog(line);
}

void Runtime::printLog(const std::string& line) {
    if (logHeld_) {
        if (logWaiting_.size() < kLogFirstLines) logWaiting_.push_back(line);
        return;
    }
    if (sink_) sink_(line);
    else SDL_Log("%s", line.c_str());
}

float Runtime::randomRange(float lo, float hi) {
    // Both bounds included: u runs over [0, 1] inclusive.
    const double u = static_cast<double>(rng_() - std::mt19937::min()) /
                     static_cast<double>(std::mt19937::max() - std::mt19937::min());
    return static_cast<float>(lo + (hi - lo) * u);
}

namespace {

bool hits(const SceneObject& o, Vec2 world) {
    const Button* b = o.button();
    const auto pl = o.placement2D();
    const float hw = 0.5f * b->size.x * pl.scale.x;
    const float hh = 0.5f * b->size.y * pl.scale.y;
    // A button of no size is pressed by its keys only; the exact centre is no hit area.
    return hw > 0.0f && hh > 0.0f && std::abs(world.x - pl.centre.x) <= hw && std::abs(world.y - pl.centre.y) <= hh;
}

int buttonOrder(const SceneObject& o) {
    if (o.sprite()) return o.sprite()->drawOrder;
    if (o.label()) return o.label()->drawOrder;
    return 0;
}

SceneObject* topButtonAt(const Scene& scene, Vec2 world) {
    SceneObject* best = nullptr;
    for (const auto& o : scene.objects()) {
        if (!o->button() || !o->activeInHierarchy() || !hits(*o, world)) continue;
        if (!best || buttonOrder(*o) >= buttonOrder(*best)) best = o.get();
    }
    return best;
}

}  // namespace

void Runtime::dispatchButtons() {
    if (!scene_) return;
    // Keys press the active buttons that list them (Escape or Back for the pause button, say).
    // The buttons are chosen before any is pressed, so a button that a press shows does not
    // take the same key in the same frame.
    for (const std::string& key : input_.keys) {
        keyed_.clear();
        for (const auto& o : scene_->objects()) {
            const Button* b = o->button();
            if (!b || b->keys.empty() || !o->activeInHierarchy()) continue;
            if (std::find(b->keys.begin(), b->keys.end(), key) != b->keys.end()) keyed_.push_back(o.get());
        }
        for (SceneObject* o : keyed_)
            for (const ButtonBinding& binding : o->button()->onPress)
                if (binding.component && binding.handlerInfo) binding.handlerInfo->invoke(*binding.component);
    }
    releasedOver_ = nullptr;
    if (!input_.pressed && !input_.released) return;
    const Vec3 w = screenToWorld({input_.pointer.x, input_.pointer.y, 0.0f});
    SceneObject* under = topButtonAt(*scene_, {w.x, w.y});
    if (input_.pressed) pressedButton_ = under;
    if (input_.released) {
        releasedOver_ = under;
        SceneObject* pressed = pressedButton_;
        pressedButton_ = nullptr;
        if (pressed && pressed == under) {
            // Called straight from the button's list: a handler may load a scene, but loads wait
            // for the end of the frame, so the list outlives the calls.
            for (const ButtonBinding& b : pressed->button()->onPress)
                if (b.component && b.handlerInfo) b.handlerInfo->invoke(*b.component);
        }
    }
}

double Runtime::settled() const {
    if (settleStart_ < 0.0) return 1.0;
    return std::clamp((unscaledTime_ - settleStart_) / kSettleTime, 0.0, 1.0);
}

void Runtime::filterTouch() {
    if (touchEnded_) pressFrame_ = -1;
    touchEnded_ = false;
    // The margins around the frame are scenery: a touch there reaches nothing.
    const bool onFrame = (input_.pressed || input_.released) && this->onFrame(input_.pointer);
    if (input_.pressed) {
        // A scene just loaded takes no press: what the finger meant was on the screen before.
        ignoredTouch_ = !onFrame || (settleStart_ >= 0.0 && unscaledTime_ - unscaledDelta_ - settleStart_ < kSettleTime - 1e-6);
        if (ignoredTouch_) input_.pressed = false;
        else pressFrame_ = frame_;
    }
    if (input_.released) {
        if (ignoredTouch_) {
            input_.released = false;
        } else if (!onFrame) {
            // Let go in the margin: the touch ends there, on no button and no ground.
            input_.released = false;
            pressedButton_ = nullptr;
            touchEnded_ = true;
        } else {
            touchEnded_ = true;
        }
        ignoredTouch_ = false;
    }
}

void Runtime::frame(float realDt, const FrameInput& input) {
    struct InFrame {
        bool& flag;
        explicit InFrame(bool& f) : flag(f) { flag = true; }
        ~InFrame() { flag = false; }
    } inFrame{inFrame_};
    input_ = input;
    unscaledDelta_ = std::clamp(realDt, 0.0f, kMaxFrameTime);
    deltaTime_ = unscaledDelta_ * timeScale_;
    unscaledTime_ += unscaledDelta_;
    time_ += deltaTime_;
    filterTouch();

    if (scene_) {
        dispatchButtons();                              // 1
        scene_->runStarts();                            // 2
        scene_->stepPhysics();                          // 3
        scene_->runFrameCalls();                        // 4
        scene_->resumeSequences(frame_, deltaTime_);    // 5
        scene_->advanceAnimators(deltaTime_);           // 6
        const SceneObject* cam = scene_->mainCamera();
        const bool capture = cam && cam->camera()->targetTexture;
        if (renderer_ && (renderEveryFrame_ || renderRequested_ || capture)) {
            renderer_->render(*scene_);                 // 7
            renderRequested_ = false;
        }
        scene_->runAfterRender();
    }
    applyPendingLoad();                                 // 8
    ++frame_;                                           // 9
}

void Runtime::applyPendingLoad() {
    if (pendingLoad_ < 0) return;
    const int index = pendingLoad_;
    pendingLoad_ = -1;
    loadSceneNow(index);
    settleStart_ = unscaledTime_;
}

}  // namespace vel
