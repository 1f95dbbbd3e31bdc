#include "engine/app.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <charconv>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ads.hpp"
#include "engine/assets.hpp"
#include "engine/audio.hpp"
#include "engine/dump.hpp"
#include "engine/frame_loop.hpp"
#include "engine/graphics.hpp"
#include "engine/loader.hpp"
#include "engine/renderer.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"

namespace vel {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kUsage =
    "usage: velmora [--scene N] [--assets DIR] [--data-dir DIR] [--input FILE] [--frames N]\n"
    "       velmora --headless [--frames N] [--dt S] [--seed N] [--scene N] [--input FILE]\n"
    "               [--dump FILE] [--screenshot FILE] [--assets DIR] [--data-dir DIR]\n"
    "       velmora --check-scenes [--assets DIR]\n";

// A bad command line, input script or scene: one line, exit status 2.
struct UsageError {
    std::string message;
};

struct Options {
    bool headless = false;
    bool checkScenes = false;
    int scene = 0;
    std::optional<long long> frames;
    double dt = 1.0 / 60.0;
    std::uint32_t seed = 12345u;
    std::string assets, dataDir, input, dump, screenshot;
};

template <class T>
T parseNumber(const std::string& opt, const std::string& text) {
    T v{};
    const char* b = text.data();
    const char* e = b + text.size();
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e) throw UsageError{opt + " expects a number, got \"" + text + "\""};
    return v;
}

Options parseOptions(int argc, char** argv) {
    Options o;
    auto value = [&](int& i, const std::string& opt) -> std::string {
        if (i + 1 >= argc) throw UsageError{opt + " needs a value"};
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--headless") o.headless = true;
        else if (a == "--check-scenes") o.checkScenes = true;
        else if (a == "--scene") o.scene = parseNumber<int>(a, value(i, a));
        else if (a == "--frames") {
            o.frames = parseNumber<long long>(a, value(i, a));
            if (*o.frames < 0) throw UsageError{"--frames must not be negative"};
        } else if (a == "--dt") {
            o.dt = parseNumber<double>(a, value(i, a));
            if (!(o.dt > 0.0)) throw UsageError{"--dt must be a positive number of seconds"};
        } else if (a == "--seed") o.seed = parseNumber<std::uint32_t>(a, value(i, a));
        else if (a == "--assets") o.assets = value(i, a);
        else if (a == "--data-dir") o.dataDir = value(i, a);
        else if (a == "--input") o.input = value(i, a);
        else if (a == "--dump") o.dump = value(i, a);
        else if (a == "--screenshot") o.screenshot = value(i, a);
        else if (a == "--help" || a == "-h") throw UsageError{""};
        else throw UsageError{"unknown option \"" + a + "\" (see --help)"};
    }
    return o;
}

// ---- input scripts ----------------------------------------------------------

struct ScriptEvent {
    enum Kind { Tap, TapScreen, Click, ClickId, Key } kind;
    Vec2 point{};
    std::string text;
    bool pointer() const { return kind != Key; }
};

std::map<long long, std::vector<ScriptEvent>> readInputScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UsageError{"cannot read the input script \"" + path + "\""};
    Json j;
    try {
        j = Json::parse(in);
    } catch (const Json::exception& e) {
        throw UsageError{"input script \"" + path + "\" is not valid JSON: " + e.what()};
    }
    if (!j.is_array()) throw UsageError{"input script \"" + path + "\": expected an array of events"};
    std::map<long long, std::vector<ScriptEvent>> out;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        const std::string at = "input script \"" + path + "\": event " + std::to_string(i) + ": ";
        if (!e.is_object() || !e.contains("frame") || !e["frame"].is_number_integer() || e["frame"].get<long long>() < 0)
            throw UsageError{at + "needs \"frame\", a whole number from 0"};
        int kinds = 0;
        ScriptEvent ev{ScriptEvent::Key, {}, {}};
        auto point = [&](const char* key) {
            const Json& p = e[key];
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                throw UsageError{at + "\"" + key + "\" expects [x, y]"};
            return Vec2{p[0].get<float>(), p[1].get<float>()};
        };
        auto text = [&](const char* key) {
            if (!e[key].is_string() || e[key].get<std::string>().empty())
                throw UsageError{at + "\"" + key + "\" expects a non-empty string"};
            return e[key].get<std::string>();
        };
        for (auto it = e.begin(); it != e.end(); ++it) {
            const std::string& k = it.key();
            if (k == "frame") continue;
            ++kinds;
            if (k == "tap") ev = {ScriptEvent::Tap, point("tap"), {}};
            else if (k == "tap_screen") ev = {ScriptEvent::TapScreen, point("tap_screen"), {}};
            else if (k == "click") ev = {ScriptEvent::Click, {}, text("click")};
            else if (k == "click_id") ev = {ScriptEvent::ClickId, {}, text("click_id")};
            else if (k == "key") ev = {ScriptEvent::Key, {}, text("key")};
            else throw UsageError{at + "unknown field \"" + k + "\" (tap, tap_screen, click, click_id, key)"};
        }
        if (kinds != 1) throw UsageError{at + "needs exactly one of tap, tap_screen, click, click_id, key"};
        out[e["frame"].get<long long>()].push_back(std::move(ev));
    }
    return out;
}

// Turns the script's events for one frame into what the pointer and keyboard did.
// One tap per frame: further pointer events of the same frame move to the next frames.
class ScriptPlayer {
public:
    explicit ScriptPlayer(std::map<long long, std::vector<ScriptEvent>> events) : events_(std::move(events)) {}

    bool pending() const { return !events_.empty() || !carried_.empty(); }

    void fill(Runtime& rt, long long frame, FrameInput& in) {
        if (auto it = events_.find(frame); it != events_.end()) {
            for (auto& e : it->second) carried_.push_back(std::move(e));
            events_.erase(it);
        }
        bool pointerUsed = false;
        for (auto it = carried_.begin(); it != carried_.end();) {
            if (!it->pointer()) {
                in.keys.push_back(it->text);
                it = carried_.erase(it);
            } else if (!pointerUsed) {
                if (auto p = aim(rt, *it)) {
                    in.pointer = *p;
                    in.pressed = in.released = true;
                } else {
                    std::fprintf(stderr, "velmora: input at frame %lld: no active button \"%s\"; skipped\n", frame,
                                 it->text.c_str());
                }
                pointerUsed = true;
                it = carried_.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    static std::optional<Vec2> aim(Runtime& rt, const ScriptEvent& e) {
        switch (e.kind) {
            case ScriptEvent::Tap: {
                const Vec3 s = rt.worldToScreen({e.point.x, e.point.y, 0.0f});
                return Vec2{s.x, s.y};
            }
            case ScriptEvent::TapScreen: {
                const SceneObject* cam = rt.scene() ? rt.scene()->mainCamera() : nullptr;
                const Vec2 logical = cam ? cam->camera()->logicalSize : Vec2{1280.0f, 720.0f};
                const Letterbox lb = letterbox(rt.windowSize(), logical);
                return Vec2{lb.offset.x + e.point.x * lb.scale, lb.offset.y + e.point.y * lb.scale};
            }
            case ScriptEvent::Click:
            case ScriptEvent::ClickId: {
                if (!rt.scene()) return std::nullopt;
                for (const auto& o : rt.scene()->objects()) {
                    if (!o->button() || !o->activeInHierarchy()) continue;
                    if ((e.kind == ScriptEvent::Click ? o->name() : o->id()) != e.text) continue;
                    const Vec2 c = o->placement2D().centre;
                    const Vec3 s = rt.worldToScreen({c.x, c.y, 0.0f});
                    return Vec2{s.x, s.y};
                }
                return std::nullopt;
            }
            case ScriptEvent::Key: break;
        }
        return std::nullopt;
    }

    std::map<long long, std::vector<ScriptEvent>> events_;
    std::deque<ScriptEvent> carried_;
};

// ---- platform ---------------------------------------------------------------

std::string defaultAssets() {
    std::vector<fs::path> candidates;
    if (char* base = SDL_GetBasePath()) {
        const fs::path b(base);
        SDL_free(base);
        candidates.push_back(b / "assets");
        candidates.push_back(b / ".." / "assets");
        candidates.push_back(b / ".." / ".." / "assets");
    }
#ifdef VELMORA_SOURCE_ASSETS
    candidates.emplace_back(VELMORA_SOURCE_ASSETS);
#endif
    for (const auto& c : candidates) {
        std::error_code ec;
        if (fs::exists(c / "scenes" / "scenes.json", ec)) return fs::weakly_canonical(c, ec).string();
    }
    return candidates.empty() ? std::string("assets") : candidates.back().string();
}

std::string defaultDataDir() {
    if (char* p = SDL_GetPrefPath("Velmora", "Velmora")) {
        std::string s(p);
        SDL_free(p);
        while (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
        return s;
    }
    return ".";
}

std::string fontPath(const std::string& assets) {
    const fs::path bundled = fs::path(assets) / "fonts" / "DejaVuSans-Bold.ttf";
    std::error_code ec;
    if (fs::exists(bundled, ec)) return bundled.string();
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

bool writeText(const std::string& path, const std::string& text, std::string& why) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return writeFileAtomically(path, bytes, why);
}

// SDL, SDL_image and SDL_ttf for the life of the program.
struct Platform {
    bool ok = false;
    explicit Platform(bool headless) {
        if (headless) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        }
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");   // kept, but filtered below
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
        if (ok) {
            IMG_Init(IMG_INIT_PNG);
            TTF_Init();
        }
    }
    ~Platform() {
        Audio::close();
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
};

int checkScenes(Runtime& rt) {
    bool allOk = true;
    for (const std::string& file : rt.sceneList()) {
        try {
            auto scene = loadSceneFile(rt, file);
            std::printf("ok    %s (%zu objects)\n", file.c_str(), scene->objects().size());
        } catch (const SceneError& e) {
            std::printf("FAIL  %s\n", e.what());
            allOk = false;
        }
    }
    return allOk ? 0 : 2;
}

int run(const Options& opt) {
    Platform platform(opt.headless);
    if (!platform.ok) {
        std::fprintf(stderr, "velmora: SDL does not start: %s\n", SDL_GetError());
        return 1;
    }
    const std::string assets = opt.assets.empty() ? defaultAssets() : opt.assets;
    if (!fs::is_directory(assets)) throw UsageError{"the assets folder \"" + assets + "\" does not exist"};

    Runtime rt(assets);
    rt.seed(opt.seed);
    try {
        rt.setSceneList(loadSceneList(rt.assets()));
    } catch (const SceneError& e) {
        throw UsageError{e.what()};
    }
    if (opt.checkScenes) return checkScenes(rt);

    std::string dataDir = opt.dataDir.empty() ? defaultDataDir() : opt.dataDir;
    if (!opt.dataDir.empty()) {
        std::error_code ec;
        fs::create_directories(dataDir, ec);
        if (!fs::is_directory(dataDir)) throw UsageError{"the data folder \"" + dataDir + "\" cannot be made"};
    }
    rt.setDataPath(dataDir);

    std::optional<ScriptPlayer> script;
    if (!opt.input.empty()) script.emplace(readInputScript(opt.input));
    if (opt.scene < 0 || opt.scene >= rt.sceneCount())
        throw UsageError{"--scene " + std::to_string(opt.scene) + " is not in the scene list (" +
                         std::to_string(rt.sceneCount()) + " scenes)"};

    Audio::open(rt, !opt.headless);

    std::unique_ptr<SdlRenderer> renderer;
    try {
        RendererOptions ro;
        ro.hidden = opt.headless;
        ro.fontPath = fontPath(assets);
        ro.rasterCache = dataDir + "/raster-cache";
        renderer = std::make_unique<SdlRenderer>(rt.assets(), ro);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora: %s\n", e.what());
        return 1;
    }
    rt.setRenderer(renderer.get());
    rt.setRenderEveryFrame(!opt.headless);
    LocalAdProvider ads(*renderer);
    rt.setAdProvider(&ads);

    struct Detach {   // the runtime must let go of the renderer before it goes
        Runtime& rt;
        ~Detach() {
            rt.setAdProvider(nullptr);
            rt.setRenderer(nullptr);
        }
    } detach{rt};

    // A newly loaded scene has its pictures rasterised before its first frame is drawn.
    const Scene* lastScene = nullptr;
    auto prepareNewScene = [&] {
        if (rt.scene() && rt.scene() != lastScene) {
            renderer->prepare(*rt.scene());
            lastScene = rt.scene();
        }
    };
    try {
        rt.loadSceneNow(opt.scene);
        prepareNewScene();

        if (opt.headless) {
            const long long frames = opt.frames.value_or(1);
            for (long long f = 0; f < frames && !rt.quitRequested(); ++f) {
                FrameInput in;
                if (script) script->fill(rt, f, in);
                const bool covered = ads.covering();
                ads.update(static_cast<float>(opt.dt), in);
                if (covered) continue;   // the advertisement has the screen; the game waits
                rt.frame(static_cast<float>(opt.dt), in);
                prepareNewScene();
            }
        } else {
            FrameLoop loop(rt, &ads, [&] {
                if (rt.scene()) renderer->render(*rt.scene());
            });
            const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
            auto seconds = [&] { return static_cast<double>(SDL_GetPerformanceCounter()) / freq; };
            int appliedVSync = -1;
            int displayRate = 60;
            SDL_DisplayMode mode{};
            if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) displayRate = mode.refresh_rate;
            long long f = 0;
            while (!loop.quit() && !rt.quitRequested() && (!opt.frames || f < *opt.frames)) {
                SDL_Event ev;
                while (SDL_PollEvent(&ev)) loop.handle(ev);
                if (loop.background()) {
                    // Frozen while away: wait for the app to come back, without spinning.
                    loop.step(seconds());
                    if (SDL_WaitEvent(&ev)) loop.handle(ev);
                    continue;
                }
                const double start = seconds();
                const bool stepped = loop.step(start, [&](FrameInput& in) {
                    if (script) script->fill(rt, f, in);
                });
                if (stepped) {
                    ++f;
                    prepareNewScene();
                }

                if (rt.vSyncCount() != appliedVSync) {
                    appliedVSync = rt.vSyncCount();
                    renderer->setVSync(appliedVSync > 0);
                }
                // Pacing: to the target frame rate with vertical sync off; with it on, to the
                // display's rate, in case the driver does not really wait (virtual displays).
                // The guard sits a little above the display's rate so that a real wait is never doubled.
                const double cap = rt.vSyncCount() > 0 ? displayRate * 1.1 / rt.vSyncCount() : rt.targetFrameRate();
                if (cap > 0) {
                    const double frameSeconds = 1.0 / cap;
                    for (;;) {
                        const double left = frameSeconds - (seconds() - start);
                        if (left <= 0.0) break;
                        if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.0015) * 1000.0));
                    }
                }
            }
        }
    } catch (const SceneError& e) {
        std::fprintf(stderr, "velmora: %s\n", e.what());
        return 2;
    }

    int status = 0;
    std::string why;
    if (!opt.dump.empty() && !writeText(opt.dump, dumpState(rt) + "\n", why)) {
        std::fprintf(stderr, "velmora: cannot write the dump to \"%s\": %s\n", opt.dump.c_str(), why.c_str());
        status = 1;
    }
    if (!opt.screenshot.empty() && rt.scene()) {
        const SceneObject* cam = rt.scene()->mainCamera();
        const Vec2 size = cam ? cam->camera()->logicalSize : Vec2{1280.0f, 720.0f};
        Image img;
        std::vector<std::uint8_t> png;
        if (!renderer->renderToImage(*rt.scene(), int(size.x), int(size.y), img, why) ||
            (png = encodePng(img, &why)).empty() || !writeFileAtomically(opt.screenshot, png, why)) {
            std::fprintf(stderr, "velmora: cannot write the screenshot to \"%s\": %s\n", opt.screenshot.c_str(),
                         why.c_str());
            status = 1;
        }
    }
    return status;
}

}  // namespace

int runApp(int argc, char** argv) {
    try {
        const Options opt = parseOptions(argc, argv);
        return run(opt);
    } catch (const UsageError& e) {
        if (e.message.empty()) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        std::fprintf(stderr, "velmora: %s\n", e.message.c_str());
        return 2;
    }
}

}  // namespace vel

#ifdef __ANDROID__
// SDL's Android activity calls SDL_main.
extern "C" int SDL_main(int argc, char** argv) { return vel::runApp(argc, argv); }
#endif
