#include "engine/app.hpp"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <charconv>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <atomic>
#include <climits>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/ads.hpp"
#include "engine/assets.hpp"
#include "engine/dump.hpp"
#include "engine/error_line.hpp"
#include "engine/font_file.hpp"
#include "engine/frame_loop.hpp"
#include "engine/graphics.hpp"
#include "engine/input_script.hpp"
#include "engine/late_libs.hpp"
#include "engine/limits.hpp"
#include "engine/loader.hpp"
#include "engine/rasters.hpp"
#include "engine/renderer.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/sdl_audio.hpp"

namespace vel {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: velmora [--scene N] [--assets DIR] [--data-dir DIR] [--input FILE] [--frames N]\n"
    "       velmora --headless [--frames N] [--dt S] [--seed N] [--scene N] [--input FILE]\n"
    "               [--dump FILE] [--screenshot FILE] [--size WxH] [--assets DIR] [--data-dir DIR]\n"
    "       velmora --check-scenes [--assets DIR]\n";

struct Options {
    bool headless = false;
    bool checkScenes = false;
    bool help = false;
    int scene = 0;
    std::optional<long long> frames;
    double dt = 1.0 / 60.0;
    std::uint32_t seed = 12345u;
    std::string assets, dataDir, input, dump, screenshot;
    std::optional<std::pair<int, int>> size;   // the screen's pixels, when not the frame's own
};

// All of `text` as a number from `lo` to `hi` ("inf", "nan" and denormals fall outside).
template <class T>
T parseNumber(const std::string& opt, const std::string& text, T lo, T hi, const std::string& what) {
    T v{};
    const char* b = text.data();
    const char* e = b + text.size();
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e || !(v >= lo && v <= hi))
        throw UsageError{opt + " expects " + what + ", got \"" + text + "\""};
    return v;
}

// "2400x1080": a screen of whole pixels, each side from kMinScreenSide to the largest texture.
constexpr int kMinScreenSide = 100;
std::pair<int, int> parseSize(const std::string& opt, const std::string& text) {
    const std::string what = "a screen size WxH from " + std::to_string(kMinScreenSide) + "x" + std::to_string(kMinScreenSide) +
                             " to " + std::to_string(kMaxTextureSide) + "x" + std::to_string(kMaxTextureSide);
    const std::size_t x = text.find('x');
    if (x == std::string::npos) throw UsageError{opt + " expects " + what + ", got \"" + text + "\""};
    try {
        return {parseNumber<int>(opt, text.substr(0, x), kMinScreenSide, kMaxTextureSide, what),
                parseNumber<int>(opt, text.substr(x + 1), kMinScreenSide, kMaxTextureSide, what)};
    } catch (const UsageError&) {
        throw UsageError{opt + " expects " + what + ", got \"" + text + "\""};
    }
}

Options parseOptions(int argc, char** argv) {
    Options o;
    auto value = [&](int& i, const std::string& opt) -> std::string {
        if (i + 1 >= argc || argv[i + 1][0] == '\0') throw UsageError{opt + " needs a value"};
        return argv[++i];
    };
    const std::string frames = "a whole number from 0 to " + std::to_string(kMaxFrames);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--headless") o.headless = true;
        else if (a == "--check-scenes") o.checkScenes = true;
        else if (a == "--scene") o.scene = parseNumber<int>(a, value(i, a), 0, INT_MAX, "a scene number from 0");
        else if (a == "--frames") o.frames = parseNumber<long long>(a, value(i, a), 0, kMaxFrames, frames);
        else if (a == "--dt") o.dt = parseNumber<double>(a, value(i, a), 1e-4, 1.0, "a number of seconds from 0.0001 to 1");
        else if (a == "--seed") o.seed = parseNumber<std::uint32_t>(a, value(i, a), 0, UINT32_MAX, "a whole number from 0 to 4294967295");
        else if (a == "--assets") o.assets = value(i, a);
        else if (a == "--data-dir") o.dataDir = value(i, a);
        else if (a == "--input") o.input = value(i, a);
        else if (a == "--dump") o.dump = value(i, a);
        else if (a == "--screenshot") o.screenshot = value(i, a);
        else if (a == "--size") o.size = parseSize(a, value(i, a));
        else if (a == "--help" || a == "-h") o.help = true;
        else throw UsageError{"unknown option \"" + a + "\" (see --help)"};
    }
    return o;
}

// ---- platform ---------------------------------------------------------------

// The assets folder: the one beside the executable (or one or two folders up, as in a build
// tree); the source tree's, baked in at build time, only when there is none of those at all. A
// folder that is there but broken is used, and refused with its own error, never passed over.
struct AssetsChoice {
    std::string dir;
    std::string how;   // for --help
};

AssetsChoice chooseAssets(const Options& opt) {
    if (!opt.assets.empty()) return {opt.assets, "given with --assets"};
    std::vector<fs::path> candidates;
    if (char* base = SDL_GetBasePath()) {
        const fs::path b(base);
        SDL_free(base);
        candidates.push_back(b / "assets");
        candidates.push_back(b / ".." / "assets");
        candidates.push_back(b / ".." / ".." / "assets");
    }
    static const char* const kWhere[] = {"beside the program", "one folder above the program", "two folders above the program"};
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        std::error_code ec;
        if (fs::symlink_status(candidates[i], ec).type() != fs::file_type::not_found)   // a dangling link counts too
            return {fs::weakly_canonical(candidates[i], ec).string(), std::string("found ") + kWhere[i]};
    }
#ifdef VELMORA_SOURCE_ASSETS
    return {VELMORA_SOURCE_ASSETS, "the source tree's, as none is beside the program"};
#else
    return {candidates.empty() ? std::string("assets") : candidates.front().string(), "none found beside the program"};
#endif
}

// The data folder (screenshots, the raster cache). Without a home for it, the system's temporary
// folder, said once; never the folder the game was started in.
struct DataChoice {
    std::string dir;
    std::string notice;   // said once when it is the fallback
};

DataChoice chooseDataDir(const Options& opt) {
    if (!opt.dataDir.empty()) return {opt.dataDir, {}};
#ifdef __EMSCRIPTEN__
    // The page mounts the browser's persistent storage there before the game starts (and syncs
    // it after every write, see writeFileAtomically); without it the folder lives in memory.
    std::error_code made;
    fs::create_directories("/data", made);
    return {"/data", {}};
#endif
    if (char* p = SDL_GetPrefPath("Velmora", "Velmora")) {
        std::string s(p);
        SDL_free(p);
        while (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
        return {s, {}};
    }
    const std::string why = oneLine(SDL_GetError());
    std::error_code ec;
    const fs::path tmp = fs::temp_directory_path(ec);
    const fs::path dir = (ec ? fs::path("/tmp") : tmp) / ("velmora-" + std::to_string(::getuid()));
    // Made private; anything else already there under that name (another user's, a link) is refused.
    ::mkdir(dir.c_str(), 0700);
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
        throw UsageError{"no data folder: " + why + "; and \"" + dir.string() +
                         "\" is not a private folder of this user (give one with --data-dir)"};
    return {dir.string(), "no data folder (" + why + "); screenshots and the raster cache go to \"" + dir.string() + "\""};
}

std::string fontPath(const std::string& assets) {
    const fs::path bundled = fs::path(assets) / "fonts" / "DejaVuSans-Bold.ttf";
    std::error_code ec;
    // There, even broken (a dangling link too): never another font in silence.
    if (fs::exists(fs::symlink_status(bundled, ec))) return bundled.string();
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

bool writeText(const std::string& path, const std::string& text, std::string& why) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return writeFileAtomically(path, bytes, why);
}

// The platform's log (stderr, Android's log) as SDL writes it, each message kept to one line.
SDL_LogOutputFunction platformLog = nullptr;
void* platformLogData = nullptr;
void logLine(void*, int category, SDL_LogPriority priority, const char* message) {
    if (platformLog) platformLog(platformLogData, category, priority, oneLine(message ? message : "").c_str());
}

// SDL, SDL_image and SDL_ttf for the life of the program. The scene check needs no video.
struct Platform {
    bool ok = false;
    std::string why;   // when not ok
    Platform(bool headless, bool video) {
        if (!platformLog) SDL_LogGetOutputFunction(&platformLog, &platformLogData);
        SDL_LogSetOutputFunction(logLine, nullptr);
        if (headless) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
            SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");   // the run's own end them (catchStopSignals)
        }
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");   // kept, but filtered below
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        // A headless run starts its video (offscreen) only if something draws.
        const Uint32 flags = video && !headless ? SDL_INIT_VIDEO | SDL_INIT_EVENTS : video ? SDL_INIT_EVENTS : 0;
        std::string said;
        {
            std::optional<StderrCapture> quiet;   // Wayland's probe complains on its own without a session
            if (flags & SDL_INIT_VIDEO) quiet.emplace();
            ok = SDL_Init(flags) == 0;
            if (quiet) said = quiet->lastLine();
        }
        if (!ok) why = std::string("SDL does not start: ") + SDL_GetError() + (said.empty() ? "" : "; " + said);
        // Without a display SDL falls back to drawing nowhere; a window must be seen.
        const char* driver = video && !headless ? SDL_GetCurrentVideoDriver() : nullptr;
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if (ok && driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") &&
            !(asked && std::string_view(asked).find(driver) != std::string_view::npos)) {   // unless asked for
            ok = false;
            why = "no display to open the window on (set DISPLAY or WAYLAND_DISPLAY, or play with --headless)";
        }
    }
    ~Platform() {
        if (late::fontLoaded()) late::font()->quit();
        SDL_Quit();
    }
};

bool hasLabels(const Scene& scene) {
    return std::any_of(scene.objects().begin(), scene.objects().end(),
                       [](const auto& o) { return o->label() && !o->label()->text.empty(); });
}

int checkScenes(Runtime& rt, const std::string& font) {
    rt.assets().decodeClips(true);
    std::optional<std::string> fontWhy;   // the label font, checked when a scene first has labels
    bool allOk = true;
    for (const std::string& file : rt.sceneList()) {
        try {
            auto scene = loadSceneFile(rt, file);
            if (hasLabels(*scene)) {
                std::string why;
                if (!fontWhy) fontWhy = checkFont(font, why) ? "" : why;
                if (!fontWhy->empty()) throw SceneError(file + ": label font \"" + font + "\": " + *fontWhy);
            }
            std::printf("ok    %s (%zu objects)\n", oneLine(file).c_str(), scene->objects().size());
        } catch (const SceneError& e) {
            std::printf("FAIL  %s\n", oneLine(e.what()).c_str());
            allOk = false;
        }
    }
    return allOk ? 0 : 2;
}

// The game's renderer, made the first time something draws or reads pixels: a headless run that
// reads none opens no GL context and rasterises no picture. A window makes it at once. If it
// cannot be made, that is said once and the run goes on without pixels.
class OnDemandRenderer final : public FrameRenderer {
public:
    OnDemandRenderer(Runtime& rt, RendererOptions opts, LocalAdProvider& ads, ImagePreload* preload)
        : rt_(rt), opts_(std::move(opts)), ads_(ads), preload_(preload) {}
    ~OnDemandRenderer() override {
        // The runtime and the advertising let go of it first.
        rt_.setRenderer(nullptr);
        ads_.detach();
    }
    OnDemandRenderer(const OnDemandRenderer&) = delete;
    OnDemandRenderer& operator=(const OnDemandRenderer&) = delete;

    SdlRenderer* get() {
        if (made_ || !failure_.empty()) return made_.get();
        if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            failure_ = std::string("no video: ") + SDL_GetError();
            printErrorLine(failure_);
            return nullptr;
        }
        try {
            made_ = std::make_unique<SdlRenderer>(rt_.assets(), opts_);
        } catch (const std::exception& e) {
            failure_ = e.what();
            printErrorLine(failure_);
            return nullptr;
        }
        ads_.attach(*made_);
        if (preload_) made_->adopt(*preload_);
        prepared_ = nullptr;
        prepare();
        return made_.get();
    }
    SdlRenderer* made() const { return made_.get(); }
    const std::string& failure() const { return failure_; }
    // A newly loaded scene has its pictures rasterised before its first frame is drawn.
    void prepare() {
        if (made_ && rt_.scene() && rt_.scene() != prepared_) {
            made_->prepare(*rt_.scene());
            prepared_ = rt_.scene();
#ifdef __GLIBC__
            malloc_trim(0);   // what loading and decoding freed goes back before the first frame
#endif
        }
    }

    void render(Scene& scene) override {
        if (SdlRenderer* r = get()) r->render(scene);
    }
    Vec2 windowSize() const override {
        return made_ ? made_->windowSize() : Vec2{static_cast<float>(opts_.width), static_cast<float>(opts_.height)};
    }
    RenderTexture* createTarget(int w, int h, int depthBits) override {
        SdlRenderer* r = get();
        return r ? r->createTarget(w, h, depthBits) : nullptr;
    }
    void releaseTarget(RenderTexture* t) override {
        if (made_) made_->releaseTarget(t);
    }
    bool readPixels(RenderTexture* t, Image& out, std::string& why) override {
        SdlRenderer* r = get();
        if (!r) {
            why = failure_;
            return false;
        }
        return r->readPixels(t, out, why);
    }

private:
    Runtime& rt_;
    RendererOptions opts_;
    LocalAdProvider& ads_;
    ImagePreload* preload_;
    std::unique_ptr<SdlRenderer> made_;
    std::string failure_;
    const Scene* prepared_ = nullptr;
};

RendererOptions rendererOptions(const Options& opt, const std::string& assets, const std::string& dataDir) {
    RendererOptions ro;
    ro.hidden = opt.headless;
    if (opt.size) std::tie(ro.width, ro.height) = *opt.size;
    ro.fontPath = fontPath(assets);
    ro.rasterCache = dataDir + "/raster-cache";
    ro.shippedRasters = shippedRastersDir();
    return ro;
}

// Starts decoding the first scene's pictures, when its file can be named; anything wrong is
// left for the run to report.
[[maybe_unused]] void startPreload(const Options& opt, const std::string& assets, const std::string& dataDir,
                  std::optional<ImagePreload>& preload) {
    AssetStore store(assets);
    std::vector<std::string> scenes;
    try {
        scenes = loadSceneList(store);
    } catch (const SceneError&) {
        return;
    }
    if (opt.scene < 0 || static_cast<std::size_t>(opt.scene) >= scenes.size()) return;
    preload.emplace(assets, checkedArtList(shippedRastersDir()), scenes[static_cast<std::size_t>(opt.scene)],
                    rendererOptions(opt, assets, dataDir));
}

// SIGINT and SIGTERM end a headless run at the end of the frame they arrive in; a second one
// ends it at once. (A window hears them as SDL's quit event.)
std::atomic<int> gStopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onStopSignal(int sig) {
    if (gStopSignal.exchange(sig) != 0) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
}

void catchStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
}

const char* signalName(int sig) { return sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "a signal"; }

// A file the run will write: refused before anything runs when it cannot be one.
void checkOutputPath(const std::string& opt, const std::string& path) {
    if (path.empty()) return;
    std::error_code ec;
    if (path.back() == '/' || fs::is_directory(path, ec))
        throw UsageError{opt + " \"" + path + "\" names a folder; give a file name"};
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty() && !fs::is_directory(parent, ec))
        throw UsageError{opt + " \"" + path + "\": the folder \"" + parent.string() + "\" does not exist"};
}

// One run of the game: everything it holds, in the order it is made (and so let go of in
// reverse). A window's loop and a browser's animation frames step it one pass at a time.
struct Game {
    const Options opt;
    std::optional<ScriptPlayer> script;
    std::string assets;
    DataChoice data;
    std::optional<ImagePreload> preload;
    std::optional<Platform> platform;
    struct StopPreload {   // before the platform goes
        std::optional<ImagePreload>& p;
        ~StopPreload() { p.reset(); }
    } stopPreload{preload};
    SdlAudio audio;   // closed after the runtime goes, before the platform does
    std::optional<Runtime> rt;
    LocalAdProvider ads;
    struct DetachAds {   // the runtime must let go of the advertising before it goes
        std::optional<Runtime>& rt;
        ~DetachAds() {
            if (rt) rt->setAdProvider(nullptr);
        }
    } detachAds{rt};
    std::optional<OnDemandRenderer> renderer;
    std::optional<FrameLoop> loop;
    // The window's pacing.
    int appliedVSync = -1;
    int displayRate = 60;
    long long windowFrames = 0;   // stepped by the window's loop
    double lastStart = -1.0;
    int status = 0;   // a scene error in play

    explicit Game(const Options& o) : opt(o) {}

    void prepareNewScene() { renderer->prepare(); }
    static double seconds() {
        static const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        return static_cast<double>(SDL_GetPerformanceCounter()) / freq;
    }

    // ---- setup ------------------------------------------------------------------

    // Everything up to the first scene, in this order (a refused run says the first thing wrong).
    // Returns the exit status of a run that ends here, or -1.
    int start() {
        readCommandLine();
#ifndef __EMSCRIPTEN__
        // A window decodes the first scene's pictures while SDL and the window start.
        if (!opt.headless && !opt.checkScenes) startPreload(opt, assets, data.dir, preload);
#endif
        if (!startPlatform()) return 1;
        if (!opt.headless && !opt.checkScenes) startAudio();   // side by side with the window
        openRuntime();
        if (opt.checkScenes) {
            std::printf("checking the scenes in %s\n", oneLine(assets).c_str());
            return checkScenes(*rt, fontPath(assets));
        }
        trustShippedArt();
        useDataFolder();
        checkStartScene();
        if (!makeRenderer()) return 1;
        openAudio();
        rt->setRenderer(&*renderer);
        rt->setRenderEveryFrame(!opt.headless);
        rt->setAdProvider(&ads);
        if (!loadFirstScene()) return 2;
        makeLoop();
        return -1;
    }

    // The files and folders the command line names, refused before anything starts.
    void readCommandLine() {
        if (!opt.input.empty()) script.emplace(readInputScript(opt.input));
        checkOutputPath("--dump", opt.dump);
        checkOutputPath("--screenshot", opt.screenshot);
        assets = chooseAssets(opt).dir;
        if (!opt.checkScenes) data = chooseDataDir(opt);
        if (opt.headless) catchStopSignals();
    }

    bool startPlatform() {
        platform.emplace(opt.headless, !opt.checkScenes);
        if (!platform->ok) printErrorLine(platform->why);
        return platform->ok;
    }

    // Sound is set up here only: the device starts opening beside the window, and the run waits
    // for it (or finds it silent) just before the first scene.
    void startAudio() { audio.startOpening(); }
    void openAudio() {
        const bool audible = audio.open(*rt, !opt.headless);   // headless: silent, said in the log
        rt->assets().decodeClips(audible);   // a run that plays sound decodes what it checks
        if (audible) rt->setAudio(&audio);   // otherwise the runtime stays silent
    }

    // The runtime over the assets folder, with its scene list.
    void openRuntime() {
        if (std::error_code ec; !fs::is_directory(assets, ec))
            throw UsageError{"the assets folder \"" + assets + "\" does not exist or is not a folder"};
        rt.emplace(assets);
        rt->holdPlatformLog(true);   // until the first scene is up: a refused run prints its one line only
        rt->seed(opt.seed);
        try {
            rt->setSceneList(loadSceneList(rt->assets()));
        } catch (const SceneError& e) {
            throw UsageError{e.what()};
        }
    }

    // The art the build rasterised has loaded once already; the scene check trusts nothing.
    void trustShippedArt() {
        const std::string shipped = shippedRastersDir();
        if (std::string why, list = checkedArtList(shipped); rt->assets().trustCheckedArt(list, why) == 0 && !why.empty())
            printErrorLine("the list of checked art \"" + list + "\" cannot be used (" + why + "); every picture is checked");
    }

    void useDataFolder() {
        const std::string& dataDir = data.dir;
        if (!data.notice.empty()) printErrorLine(data.notice);
        if (!opt.dataDir.empty()) {
            std::error_code ec;
            fs::create_directories(dataDir, ec);
            if (!fs::is_directory(dataDir)) throw UsageError{"the data folder \"" + dataDir + "\" cannot be made"};
        }
        rt->setDataPath(dataDir);
        // A headless run reads no choices of earlier runs unless it is given its data folder, so
        // the same scene, seed and script give the same dump.
        if (!opt.headless || !opt.dataDir.empty()) rt->settings().useFile(dataDir + Settings::kFileName);
    }

    void checkStartScene() const {
        if (opt.scene < 0 || opt.scene >= rt->sceneCount())
            throw UsageError{"--scene " + std::to_string(opt.scene) + " is not in the scene list (" +
                             std::to_string(rt->sceneCount()) + " scenes)"};
    }

    // Made at once for a window, which cannot do without it; headless, when something draws.
    bool makeRenderer() {
        renderer.emplace(*rt, rendererOptions(opt, assets, data.dir), ads, preload ? &*preload : nullptr);
        ads.setScreen(&*renderer);
        return opt.headless || renderer->get();
    }

    bool loadFirstScene() {
        try {
            rt->loadSceneNow(opt.scene);
            rt->holdPlatformLog(false);
            prepareNewScene();
        } catch (const SceneError& e) {
            printErrorLine(e.what());
            return false;
        }
        return true;
    }

    void makeLoop() {
        if (opt.headless) {
            // Fixed frame time; the script's frames count on while an advertisement has the
            // screen and the game waits.
            loop.emplace(*rt, &ads, std::function<void()>{});
            loop->setFixedStep(static_cast<float>(opt.dt));
        } else {
            loop.emplace(*rt, &ads, [this] {
                if (rt->scene()) renderer->render(*rt->scene());
            });
            SDL_DisplayMode mode{};
            if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) displayRate = mode.refresh_rate;
        }
    }

    // ---- the two loops ----------------------------------------------------------

    void playHeadless() {
        const long long frames = opt.frames.value_or(1);
        try {
            for (long long k = 0; k < frames && !rt->quitRequested() && gStopSignal.load() == 0; ++k) {
                if (loop->step(0.0, [&](FrameInput& in) {
                        if (script) script->fill(*rt, k, in);
                    }))
                    prepareNewScene();
            }
        } catch (const SceneError& e) {
            printErrorLine(e.what());
            status = 2;
        }
    }

    bool windowOver() const { return loop->quit() || rt->quitRequested() || (opt.frames && windowFrames >= *opt.frames) || status != 0; }

    // One pass of the window's loop: events, a frame, the uploads the frame left time for.
    // `wait` paces it here (a desktop window); a browser's animation frames pace it themselves.
    // Returns whether the loop goes on.
    bool windowPass(bool wait) {
        try {
            SDL_Event ev;
            while (SDL_PollEvent(&ev)) loop->handle(ev);
            if (loop->background()) return waitInBackground(wait);
            const double start = seconds();
            const double cap = frameCap();
            if (!wait && tooSoon(start, cap)) return true;
            lastStart = start;
            const bool stepped = loop->step(start, [&](FrameInput& in) {
                if (script) script->fill(*rt, windowFrames, in);
            });
            if (stepped) {
                ++windowFrames;
                prepareNewScene();
            }
            if (windowOver()) return false;   // the last frame needs no wait after it
            if (wait) followVSync();
            uploadInSpareTime(start, cap);
            if (wait) waitForFrameEnd(start, cap);
        } catch (const SceneError& e) {
            printErrorLine(e.what());
            status = 2;
            return false;
        }
        return true;
    }

    // ---- pacing -----------------------------------------------------------------

    // Frozen while away: waits for the app to come back, without spinning.
    bool waitInBackground(bool wait) {
        loop->step(seconds());
        if (SDL_Event ev; wait && SDL_WaitEvent(&ev)) loop->handle(ev);
        return !windowOver();
    }

    // The frame rate the window keeps to: with vertical sync, the display's (a little above, so
    // that a real wait is never doubled); without it, the game's target.
    double frameCap() const { return rt->vSyncCount() > 0 ? displayRate * 1.1 / rt->vSyncCount() : rt->targetFrameRate(); }

    // An animation frame that comes sooner than the frame rate lock allows is let pass.
    bool tooSoon(double start, double cap) const { return cap > 0 && lastStart >= 0 && start - lastStart < 1.0 / cap - 0.004; }

    void followVSync() {
        if (rt->vSyncCount() == appliedVSync) return;
        appliedVSync = rt->vSyncCount();
        renderer->made()->setVSync(appliedVSync > 0);
    }

    // What the scene's first frames did not draw is uploaded in the time they leave.
    void uploadInSpareTime(double start, double cap) {
        if (SdlRenderer* r = renderer->made(); r && r->pendingUploads() > 0) {
            const double left = cap > 0 ? 1.0 / cap - (seconds() - start) : 0.002;
            if (left > 0.001) r->uploadPending(std::min(0.004, left - 0.001));
        }
    }

    void waitForFrameEnd(double start, double cap) const {
        if (cap <= 0) return;
        const double frameSeconds = 1.0 / cap;
        for (;;) {
            const double left = frameSeconds - (seconds() - start);
            if (left <= 0.0) break;
            if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.0015) * 1000.0));
        }
    }

    // ---- output -----------------------------------------------------------------

    // The dump, the screenshot and the exit status at the end of the run.
    int finish() {
        if (status != 0) return status;
        const int stoppedBy = gStopSignal.load();
        if (stoppedBy != 0) {
            printErrorLine(std::string("stopped by ") + signalName(stoppedBy) + " after frame " + std::to_string(rt->frameCount()) +
                           (opt.dump.empty() ? "" : "; the dump is marked as interrupted"));
            status = 128 + stoppedBy;
        }
        if (!opt.dump.empty()) writeDump(stoppedBy);
        if (!opt.screenshot.empty() && rt->scene() && stoppedBy == 0) writeScreenshot();
        // A font or a clip that failed in play has been said once; the run is no success.
        if (audio.clipFailed() || (renderer->made() && renderer->made()->labelsLost())) status = std::max(status, 1);
        return status;
    }

    void writeDump(int stoppedBy) {
        if (std::string why; !writeText(opt.dump, dumpState(*rt, stoppedBy ? signalName(stoppedBy) : "") + "\n", why)) {
            printErrorLine("cannot write the dump to \"" + opt.dump + "\": " + why);
            status = 1;
        }
    }

    // The last frame at the camera's logical size, or as a screen of --size shows it.
    void writeScreenshot() {
        const SceneObject* cam = rt->scene()->mainCamera();
        const Vec2 size = opt.size ? Vec2{float(opt.size->first), float(opt.size->second)}
                          : cam   ? cam->camera()->logicalSize
                                  : Vec2{1280.0f, 720.0f};
        Image img;
        std::vector<std::uint8_t> png;
        std::string why;
        SdlRenderer* r = renderer->get();
        if (!r) why = renderer->failure();
        if (!r || !r->renderToImage(*rt->scene(), int(size.x), int(size.y), img, why) ||
            (png = encodePng(img, &why)).empty() || !writeFileAtomically(opt.screenshot, png, why)) {
            printErrorLine("cannot write the screenshot to \"" + opt.screenshot + "\": " + why);
            status = 1;
        } else if (SdlRenderer::undrawnPictures() > 0) {
            status = 1;   // written, but without what could not be drawn (said when it failed)
        }
    }
};

#ifdef __EMSCRIPTEN__
// The game the page runs, for the page's own questions (velmora_dump).
Game* gBrowserGame = nullptr;

// One frame in the page; false once the game has ended (and is gone).
bool browserPass(Game* g) {
    if (g->windowPass(false)) {
        g->audio.openDueDevice(*g->rt);   // once the page may sound
        return true;
    }
    const int status = g->finish();
    gBrowserGame = nullptr;
    delete g;
    std::printf("velmora: ended with status %d\n", status);
    return false;
}

// The browser calls this once an animation frame; the game stays alive between calls.
void browserFrame(void* arg) {
    if (!browserPass(static_cast<Game*>(arg))) emscripten_cancel_main_loop();
}
#endif

int run(const Options& opt) {
    auto game = std::make_unique<Game>(opt);
    if (const int status = game->start(); status >= 0) return status;
    if (opt.headless) {
        game->playHeadless();
        return game->finish();
    }
#ifdef __EMSCRIPTEN__
    // The first frame is drawn before main returns, so the page shows the game as soon as it
    // says it is ready; then a frame each animation frame, and the page keeps running.
    Game* g = game.release();
    gBrowserGame = g;
    if (browserPass(g)) emscripten_set_main_loop_arg(browserFrame, g, 0, 0);
    return 0;
#else
    while (game->windowPass(true)) {
    }
    return game->finish();
#endif
}

}  // namespace

int runApp(int argc, char** argv) {
#ifdef __GLIBC__
    // Big short-lived buffers (decoded pictures) go back to the system when freed, and the
    // threads that decode them share the heap instead of each keeping an arena of its own.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    mallopt(M_ARENA_MAX, 2);
#endif
    try {
        const Options opt = parseOptions(argc, argv);
        if (opt.help) {
            const AssetsChoice assets = chooseAssets(opt);
            std::printf("%sassets: %s (%s)\n", kUsage, oneLine(assets.dir).c_str(), assets.how.c_str());
            return 0;
        }
        return run(opt);
    } catch (const UsageError& e) {
        printErrorLine(e.message);
        return 2;
    } catch (const std::exception& e) {   // nothing should get here; if it does, still one line
        printErrorLine(std::string("stopped: ") + e.what());
        return 1;
    }
}

}  // namespace vel

#ifdef __EMSCRIPTEN__
// The running game's whole state as the desktop's --dump writes it, for the page and its tests;
// empty before the game starts and after it ends. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* velmora_dump() {
    static std::string text;
    text = vel::gBrowserGame && vel::gBrowserGame->rt ? vel::dumpState(*vel::gBrowserGame->rt) : std::string();
    return text.c_str();
}
#endif

#ifdef __ANDROID__
// SDL's Android activity calls SDL_main.
extern "C" int SDL_main(int argc, char** argv) { return vel::runApp(argc, argv); }
#endif
