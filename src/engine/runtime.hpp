#pragma once
// The running game: clock, pointer, scene list, log, random source and the frame loop.
//
// One frame, always in this order:
//   1. input read, button presses dispatched
//   2. on-start calls
//   3. physics step, contact events delivered
//   4. every-frame calls
//   5. timed sequences resumed
//   6. animation controllers advanced
//   7. render (when something will read the pixels) and after-render calls
//   8. pending scene load
//   9. frame counter + 1

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.hpp"
#include "engine/interned.hpp"
#include "engine/math.hpp"
#include "engine/settings.hpp"

namespace vel {

class Scene;
class SceneObject;
class AssetStore;
class AdProvider;
struct RenderTexture;
struct Image;

// What the platform layer feeds in each frame.
struct FrameInput {
    bool pressed = false;            // primary button went down this frame
    bool released = false;           // primary button came up this frame
    Vec2 pointer{};                  // window pixels, origin top left
    std::vector<std::string> keys;   // keys pressed this frame, by SDL key name
};

// Draws a frame; the platform layer provides one, tests usually none.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void render(Scene& scene) = 0;
    // Window size in pixels, for letterboxing the pointer.
    virtual Vec2 windowSize() const = 0;
    // Off-screen targets; a renderer that has none returns null.
    virtual RenderTexture* createTarget(int /*w*/, int /*h*/, int /*depthBits*/) { return nullptr; }
    virtual void releaseTarget(RenderTexture* /*t*/) {}
    // Reads a whole target back as ARGB.
    virtual bool readPixels(RenderTexture* /*t*/, Image& /*out*/, std::string& why) {
        why = "no renderer";
        return false;
    }
};

struct Letterbox {
    float scale;
    Vec2 offset;   // window pixels of the logical origin
};
// How a logical resolution sits in a window, scaled to fit: centred across a wider window,
// on the bottom edge of a taller one.
Letterbox letterbox(Vec2 window, Vec2 logical);
// Whether a window point lies on the logical frame there (its edges included).
bool inLetterbox(Vec2 window, Vec2 logical, Vec2 point);

class Runtime {
public:
    explicit Runtime(std::string assetsDir);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // --- clock -----------------------------------------------------------
    float deltaTime() const { return deltaTime_; }            // scaled
    float unscaledDeltaTime() const { return unscaledDelta_; }
    double time() const { return time_; }                     // scaled, since scene load
    double unscaledTime() const { return unscaledTime_; }
    long long frameCount() const { return frame_; }           // since application start
    // The frame a wait begun now belongs to: between frames (a scene loaded at start-up) it is
    // the one before, so the next frame's time already counts.
    long long sequenceFrame() const { return inFrame_ ? frame_ : frame_ - 1; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s; }
    static constexpr float kMaxFrameTime = 0.1f;              // longer real frames are clamped

    int vSyncCount() const { return vSync_; }
    void setVSyncCount(int n) { vSync_ = n; }
    int targetFrameRate() const { return targetFps_; }
    void setTargetFrameRate(int fps) { targetFps_ = fps; }

    // --- pointer and keys --------------------------------------------------
    bool pointerReleased() const { return input_.released; }
    bool pointerPressed() const { return input_.pressed; }
    // The frame in which the touch that is held now (or released this frame) went down; -1 when
    // its press was not seen. A touch that went down before this scene was loaded, or in the
    // first kSettleTime seconds of a scene that play loaded, counts for nothing: neither its
    // press nor its release is passed on.
    long long pressFrame() const { return pressFrame_; }
    static constexpr double kSettleTime = 0.3;
    // How far (0 to 1) a scene that play loaded is through the time in which it takes no press;
    // 1 for the others.
    double settled() const;
    // The button under the pointer when it went down, while it is held there (null otherwise).
    const SceneObject* heldButton() const { return pressedButton_; }
    // The topmost active button under the pointer when it came up this frame (null otherwise),
    // whether or not the touch pressed it.
    const SceneObject* buttonUnderRelease() const { return releasedOver_; }
    Vec2 pointerPosition() const { return input_.pointer; }   // window pixels
    bool keyPressed(std::string_view name) const;
    // Screen (window pixels) to world through the scene's main camera.
    Vec3 screenToWorld(Vec3 screen) const;
    Vec3 worldToScreen(Vec3 world) const;
    Vec2 windowSize() const;
    // Whether a window point lies on the main camera's logical frame (edges included); presses
    // and releases in the margins around it reach neither the buttons nor the game.
    bool onFrame(Vec2 screen) const;

    // --- scenes ------------------------------------------------------------
    void setSceneList(std::vector<std::string> files);
    const std::vector<std::string>& sceneList() const { return sceneFiles_; }
    int sceneCount() const { return static_cast<int>(sceneFiles_.size()); }
    int activeSceneIndex() const { return activeIndex_; }
    // Asks for a load at the end of this frame; an index outside the list is refused and logged.
    bool loadScene(int index);
    // Loads at once (start-up and tests). Throws SceneError on a broken scene.
    void loadSceneNow(int index);
    // Installs a scene built elsewhere (tests).
    void setScene(std::unique_ptr<Scene> scene, int index = 0);
    Scene* scene() const { return scene_.get(); }
    SceneObject* findWithTag(TagName tag) const;
    SceneObject* findByName(std::string_view name) const;
    SceneObject* findById(std::string_view id) const;

    // --- application -------------------------------------------------------
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Debug log. Each line goes to the platform log (or the sink), where a run of identical
    // lines is printed once and then counted; and it is kept for the dump, within bounds: the
    // first kLogFirstLines and the last kLogLastLines, each cut to kLogLineBytes.
    static constexpr std::size_t kLogFirstLines = 2000;
    static constexpr std::size_t kLogLastLines = 2000;
    static constexpr std::size_t kLogLineBytes = 1024;
    void log(std::string_view line);
    // The kept lines in order; logDropped() more were written between the first and the last.
    std::vector<std::string> logLines() const;
    long long logDropped() const { return logDropped_; }
    long long logWritten() const { return logWritten_; }
    // Prints the count of the run of repeats still pending. The destructor does so on the
    // platform log; a sink is told only here (and when it is replaced), while it surely lives.
    void flushLog();
    void setLogSink(std::function<void(const std::string&)> sink);
    // While held, what would go to the platform log (or the sink) waits, so that a run refused
    // before it starts prints its one error line only. Released, it is printed in order; a
    // runtime that goes while still held prints none of it. The dump keeps every line either way.
    void holdPlatformLog(bool hold);

    // Uniform float in [lo, hi], both included, from one seedable generator.
    float randomRange(float lo, float hi);
    void seed(std::uint32_t s) { rng_.seed(s); }

    const std::string& assetsDir() const { return assetsDir_; }
    AssetStore& assets() { return *assets_; }

    // Off-screen rendering through the renderer; null when there is none.
    RenderTexture* getTemporaryTarget(int w, int h, int depthBits);
    void releaseTemporaryTarget(RenderTexture* t);
    bool readPixels(RenderTexture* t, Image& out, std::string& why);
    // Per-user data folder (SDL's pref path unless set by --data-dir), without a trailing slash.
    const std::string& dataPath() const { return dataPath_; }
    void setDataPath(std::string p) { dataPath_ = std::move(p); }
    // The player's choices that outlive a scene (and, backed by a file, the launch).
    Settings& settings() { return settings_; }

    // Advertising, set by the platform layer (or a test).
    void setAdProvider(AdProvider* p) { ads_ = p; }
    AdProvider* adProvider() const { return ads_; }

    // Sound, set by the platform layer (or a test); silent while none is set. The runtime does
    // not own it: it must outlive the runtime or be set back to null first.
    void setAudio(AudioOutput* a) { audio_ = a ? a : &silent_; }
    AudioOutput& audio() const { return *audio_; }

    // --- the frame ---------------------------------------------------------
    // Replacing the renderer releases the targets the old one made.
    void setRenderer(FrameRenderer* r);
    FrameRenderer* renderer() const { return renderer_; }
    // Headless runs draw only when something will read the pixels.
    void setRenderEveryFrame(bool on) { renderEveryFrame_ = on; }
    void requestRender() { renderRequested_ = true; }
    // Runs one frame with `realDt` seconds of real time.
    void frame(float realDt, const FrameInput& input);

private:
    void applyPendingLoad();
    void dispatchButtons();
    void filterTouch();
    void printLog(const std::string& line);

    std::string assetsDir_;
    std::string dataPath_ = ".";
    Settings settings_;
    std::unique_ptr<AssetStore> assets_;
    std::vector<std::string> sceneFiles_;
    std::unique_ptr<Scene> scene_;
    int activeIndex_ = -1;
    int pendingLoad_ = -1;

    FrameInput input_;
    float deltaTime_ = 0.0f, unscaledDelta_ = 0.0f;
    double time_ = 0.0, unscaledTime_ = 0.0;
    long long frame_ = 0;
    bool inFrame_ = false;
    float timeScale_ = 1.0f;
    int vSync_ = 1;
    int targetFps_ = -1;

    bool quitRequested_ = false;
    std::vector<std::string> logFirst_;
    std::vector<std::string> logLast_;   // a ring once full; its oldest line at logLastStart_
    std::size_t logLastStart_ = 0;
    long long logDropped_ = 0;
    long long logWritten_ = 0;
    bool logPrinting_ = false;   // a line was printed: logPrinted_, which came logRepeats_ more times
    std::string logPrinted_;
    long long logRepeats_ = 0;
    std::function<void(const std::string&)> sink_;
    bool logHeld_ = false;
    std::vector<std::string> logWaiting_;   // while held: what is to be printed, at most kLogFirstLines
    std::mt19937 rng_{12345u};

    FrameRenderer* renderer_ = nullptr;
    bool renderEveryFrame_ = true;
    bool renderRequested_ = false;
    AdProvider* ads_ = nullptr;
    SilentAudio silent_;
    AudioOutput* audio_ = &silent_;
    SceneObject* pressedButton_ = nullptr;
    SceneObject* releasedOver_ = nullptr;
    long long pressFrame_ = -1;
    bool touchEnded_ = false;   // the touch of pressFrame_ was released in the last frame
    bool ignoredTouch_ = false;   // a touch is down whose press did not count
    double settleStart_ = -1.0;   // when play loaded this scene; negative for other scenes
    std::vector<SceneObject*> keyed_;   // buttons a key presses this frame
    std::vector<RenderTexture*> temporaries_;   // released with the scene that asked for them
};

}  // namespace vel
