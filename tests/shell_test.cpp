// The shell around play: character choice, advertising, screenshots, frame-rate lock.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/ads.hpp"
#include "engine/graphics.hpp"
#include "engine/loader.hpp"
#include "engine/renderer.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "shell/camera_handler.hpp"
#include "shell/frame_lock.hpp"
#include "shell/start_game.hpp"
#include "shell/video_ads.hpp"

namespace fs = std::filesystem;

namespace {

// One step of a 60 Hz clock, so frames(5) advances the runtime by 5/60 of a second.
constexpr float kDt = 1.0f / 60.0f;

// A runtime with shortcuts for loading a scene from text and stepping it. The log sink is replaced
// by an empty one to keep the test output quiet, yet logged() still works because it reads the
// runtime's own logLines() and not the sink.
struct Shell {
    vel::Runtime rt{VELMORA_TEST_ASSETS};
    Shell() { rt.setLogSink([](const std::string&) {}); }
    // Swaps the scene while the runtime stays the same, so settings held by the runtime carry over
    // to the next scene. The frame-rate test depends on this.
    void load(const std::string& text) { rt.setScene(vel::loadSceneText(rt, text, "shell-fixture")); }
    void frame(const vel::FrameInput& in = {}) { rt.frame(kDt, in); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // The id must exist in the loaded scene, because the lookup result is dereferenced unchecked.
    // Inactive objects are found as well, which the choice tests need in order to read the flags
    // of hidden characters.
    vel::SceneObject& obj(const char* id) { return *rt.findById(id); }
    // Matches a whole line, not a part of it. A message that carries a path has to be searched for
    // by hand, as the failed-write test does.
    bool logged(const std::string& line) const {
        for (const auto& l : rt.logLines())
            if (l == line) return true;
        return false;
    }
};

// ---- character choice ---------------------------------------------------------------

std::string choiceScene() {
    // The buttons start as the reverse of what StartGame must set: b0 and b1 inactive, b2 active.
    // A start that did nothing would therefore fail the first choice test.
    std::string objs = R"({"id": "panel", "name": "Choice", "components": [{"class": "StartGame", "fields": {
        "Button": ["b0", "b1", "b2"], "Chr": ["c0","c1","c2","c3","c4","c5","c6","c7","c8","c9"], "dog": "dog"}}]},
      {"id": "b0", "name": "B0", "active": false}, {"id": "b1", "name": "B1", "active": false}, {"id": "b2", "name": "B2"},
      {"id": "dog", "name": "dog", "active": false})";
    // Character k stands at (k, 1, 0) and c2 alone is active. The distinct places show who was
    // moved: c4 must still be at (4, 1, 0) after Open().
    for (int k = 0; k < 10; ++k)
        objs += R"(, {"id": "c)" + std::to_string(k) + R"(", "name": "C", "active": )" + (k == 2 ? "true" : "false") +
                R"(, "position": [)" + std::to_string(k) + ", 1, 0]}";
    return R"({"objects": [)" + objs + "]}";
}

// A snapshot of the active flags by value. Changes made after flagsOf() returns do not show in it,
// so take it after the last handler call.
struct Flags {
    bool c[10];
    bool dog, b0, b1, b2;
};
Flags flagsOf(Shell& s) {
    Flags f{};
    // Reads activeSelf(), the object's own flag, which is what the handlers are expected to set.
    for (int k = 0; k < 10; ++k) f.c[k] = s.obj(("c" + std::to_string(k)).c_str()).activeSelf();
    f.dog = s.obj("dog").activeSelf();
    f.b0 = s.obj("b0").activeSelf();
    f.b1 = s.obj("b1").activeSelf();
    f.b2 = s.obj("b2").activeSelf();
    return f;
}

}  // namespace

TEST(ShellChoice, StartOffersTheChoiceAndLeavesTheCharactersAlone) {
    Shell s;
    s.load(choiceScene());
    s.frame();
    const Flags f = flagsOf(s);
    EXPECT_TRUE(f.b0);
    EXPECT_TRUE(f.b1);
    EXPECT_FALSE(f.b2);
    EXPECT_TRUE(f.c[2]);    // as the scene gave it
    EXPECT_FALSE(f.c[0]);
    EXPECT_FALSE(f.dog);
}

// Runs one or two handlers through member pointers on a fresh scene per row. The two-step rows
// expect the same flags as their last handler alone, so an earlier choice must leave no trace in
// c0 to c3.
TEST(ShellChoice, EachHandlerSetsItsRowOfFlagsAndTimeScaleOne) {
    struct Case {
        const char* name;
        void (StartGame::*first)();
        void (StartGame::*second)();
        bool c0, c1, c2, c3;
    };
    const Case cases[] = {
        {"Chose1", &StartGame::Chose1, nullptr, false, true, true, false},
        {"Chose2", &StartGame::Chose2, nullptr, true, false, false, true},
        {"Chose1 then Chose2", &StartGame::Chose1, &StartGame::Chose2, true, false, false, true},
        {"Chose2 then Chose1", &StartGame::Chose2, &StartGame::Chose1, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        s.load(choiceScene());
        s.frame();
        StartGame& panel = *s.obj("panel").getComponent<StartGame>();
        s.rt.setTimeScale(0.0f);   // the pause menu was open
        (panel.*c.first)();
        // A null second handler marks a row with a single call.
        if (c.second) (panel.*c.second)();
        const Flags f = flagsOf(s);
        EXPECT_EQ(f.c[0], c.c0);
        EXPECT_EQ(f.c[1], c.c1);
        EXPECT_EQ(f.c[2], c.c2);
        EXPECT_EQ(f.c[3], c.c3);
        // c4 to c9 are inactive in the scene text, so finding them active proves that the handler
        // switched them on.
        for (int k = 4; k < 10; ++k) EXPECT_TRUE(f.c[k]) << k;
        EXPECT_TRUE(f.dog);
        EXPECT_FALSE(f.b0);
        EXPECT_FALSE(f.b1);
        EXPECT_TRUE(f.b2);
        EXPECT_EQ(s.rt.timeScale(), 1.0f);
    }
}

TEST(ShellChoice, OpenMovesTheFourCharactersBackWithoutTouchingTheirFlags) {
    Shell s;
    s.load(choiceScene());
    s.frame();
    StartGame& panel = *s.obj("panel").getComponent<StartGame>();
    panel.Chose1();
    // Has to come after Chose1(), which itself sets the time scale to 1; set earlier, the final
    // check would pass without Open() doing anything.
    s.rt.setTimeScale(0.0f);
    panel.Open();
    const Flags f = flagsOf(s);
    EXPECT_FALSE(f.c[0]);   // hidden ones are moved too
    EXPECT_TRUE(f.c[1]);
    EXPECT_TRUE(f.c[2]);
    EXPECT_FALSE(f.c[3]);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(s.obj(("c" + std::to_string(k)).c_str()).position(), (vel::Vec3{-11.0f, 0.0f, 0.0f})) << k;
    EXPECT_EQ(s.obj("c4").position(), (vel::Vec3{4.0f, 1.0f, 0.0f}));
    EXPECT_TRUE(f.b0);
    EXPECT_TRUE(f.b1);
    EXPECT_FALSE(f.b2);
    EXPECT_EQ(s.rt.timeScale(), 1.0f);
}

// ---- advertising ------------------------------------------------------------------------

namespace {

// Stands in for an advertising SDK: records what the game asks.
class FakeAds : public vel::AdProvider {
public:
    std::string gameId;
    int initialised = 0;
    // Starts as true so that the later check for false proves initialize() was really called with
    // test mode off.
    bool testMode = true;
    bool ready = false;
    int shown = 0;
    void initialize(const std::string& id, bool test) override {
        gameId = id;
        testMode = test;
        ++initialised;
    }
    bool isReady(std::string_view placement) const override { return ready && placement == "video"; }
    void show(std::string_view placement) override {
        // Counts the request without looking at `ready`. If VideoAds asked for a show while the
        // provider was not ready, the count would rise and the test would catch it.
        if (placement == "video") ++shown;
    }
};

constexpr const char* kAdScene = R"({"objects": [{"id": "ads", "name": "Ads", "components": [{"class": "VideoAds"}]}]})";

}  // namespace

TEST(ShellAds, InitialisesWithTheBuildsGameIdAndShowsOnlyWhenReady) {
    Shell s;
    FakeAds fake;
    // Set before the scene loads, so that the component already finds a provider when it starts.
    s.rt.setAdProvider(&fake);
    s.load(kAdScene);
    s.frame();
    EXPECT_EQ(fake.initialised, 1);
    EXPECT_EQ(fake.gameId, vel::adGameId());
    // The fake's id starts out empty, so without this check two empty ids would compare equal and
    // prove nothing.
    EXPECT_FALSE(fake.gameId.empty());
    EXPECT_FALSE(fake.testMode);
    VideoAds& ads = *s.obj("ads").getComponent<VideoAds>();
    ads.Show();
    EXPECT_EQ(fake.shown, 0);
    fake.ready = true;
    ads.Show();
    EXPECT_EQ(fake.shown, 1);
    // Besides testing the case without a provider, this drops the runtime's pointer to `fake`,
    // which is destroyed before the Shell declared above it.
    s.rt.setAdProvider(nullptr);
    ads.Show();   // no advertising at all: nothing happens
}

// Time passes for this provider only through update(), so the test walks through loading, showing,
// the lock and reloading without waiting.
TEST(ShellAds, LocalProviderLoadsShowsClosesAndLoadsAgain) {
    vel::LocalAdProvider ads;
    EXPECT_FALSE(ads.isReady("video"));
    ads.initialize(vel::adGameId(), false);
    vel::FrameInput in;
    ads.update(vel::LocalAdProvider::kLoadSeconds * 0.5f, in);
    EXPECT_FALSE(ads.isReady("video"));
    ads.show("video");   // not ready: dropped, not queued
    // Brings the total to 1.5 load times, past the point where the video becomes ready.
    ads.update(vel::LocalAdProvider::kLoadSeconds, in);
    EXPECT_TRUE(ads.isReady("video"));
    EXPECT_FALSE(ads.covering());   // the dropped request did not come back
    EXPECT_EQ(ads.shownCount(), 0);
    EXPECT_FALSE(ads.isReady("banner"));

    ads.show("video");
    EXPECT_TRUE(ads.covering());
    EXPECT_FALSE(ads.isReady("video"));
    // Not const, unlike `in`: update() changes the input it is given, and the test reads
    // `released` back afterwards.
    vel::FrameInput tap;
    tap.pressed = tap.released = true;
    ads.update(1.0f, tap);
    EXPECT_FALSE(tap.released);    // the card takes the pointer from the game
    EXPECT_FALSE(ads.closeVisible());
    // Together with the 1 second above, the card has now been up for longer than the lock time.
    ads.update(vel::LocalAdProvider::kLockSeconds, in);
    EXPECT_TRUE(ads.closeVisible());
    ads.close();
    EXPECT_FALSE(ads.covering());
    EXPECT_FALSE(ads.isReady("video"));
    ads.update(vel::LocalAdProvider::kLoadSeconds, in);
    EXPECT_TRUE(ads.isReady("video"));
    // One show went through; the request dropped during loading is not counted.
    EXPECT_EQ(ads.shownCount(), 1);
}

// ---- frame-rate lock ----------------------------------------------------------------------

TEST(ShellFrameLock, DefaultsAndTheLaterStartWinsAndTheSettingOutlivesTheScene) {
    // `components` is a JSON array spliced into the scene text, and `rate` is the frame rate
    // expected after one frame.
    struct Case {
        const char* components;
        int rate;
    };
    // The last two rows hold the same two components in opposite order. The later one decides: 60
    // with Fps last, 30 with FrameLock last.
    const Case cases[] = {
        {R"([{"class": "FrameLock"}])", 30},
        {R"([{"class": "FrameLock", "fields": {"targetFrameRate": 45}}])", 45},
        {R"([{"class": "Fps"}])", 60},
        {R"([{"class": "FrameLock"}, {"class": "Fps"}])", 60},
        {R"([{"class": "Fps"}, {"class": "FrameLock"}])", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        // A new runtime per row, since the rate outlives a scene and would otherwise leak from one
        // row into the next.
        Shell s;
        s.load(std::string(R"({"objects": [{"id": "lock", "name": "Lock", "components": )") + c.components + "}]}");
        s.frame();
        EXPECT_EQ(s.rt.vSyncCount(), 0);
        EXPECT_EQ(s.rt.targetFrameRate(), c.rate);
        // This scene has no component that sets a rate, so the value read afterwards can only be
        // the one kept by the runtime.
        s.load(R"({"objects": [{"id": "none", "name": "Nothing"}]})");
        s.frame();
        EXPECT_EQ(s.rt.targetFrameRate(), c.rate);
    }
}

// ---- screenshots -------------------------------------------------------------------------

namespace {

// Gives each test a hidden renderer, a data folder of its own and a scene whose camera carries a
// CameraHandler. The video subsystem is started once for the whole suite.
class ScreenshotTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    void SetUp() override {
        // The process id and the test name keep tests running in parallel out of each other's
        // folders.
        dir = fs::temp_directory_path() /
              ("velmora-shot-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers of an earlier run that ended before TearDown(), as they would upset the
        // file counts.
        fs::remove_all(dir);
        fs::create_directories(dir);
        s.rt.setDataPath(dir.string());
        vel::RendererOptions ro;
        ro.hidden = true;
        renderer = std::make_unique<vel::SdlRenderer>(s.rt.assets(), ro);
        s.rt.setRenderer(renderer.get());
        // The tests compare presentCount() across single frames, so a frame() call must not skip
        // its rendering.
        s.rt.setRenderEveryFrame(true);
        // Red sky; a panel in the middle.
        s.load(R"({"objects": [
          {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "camera": {"clear": [1, 0, 0, 1]},
           "components": [{"class": "CameraHandler"}]},
          {"id": "panel", "name": "Panel", "sprite": {"image": "art/ui/panel.svg", "size": [4, 4], "tint": [0, 0, 1, 1]}}
        ]})");
        s.frame();
    }
    void TearDown() override {
        // The runtime holds a plain pointer to the renderer, so it is detached before the renderer
        // is destroyed.
        s.rt.setRenderer(nullptr);
        renderer.reset();
        fs::remove_all(dir);
    }
    fs::path shot() const { return dir / "VelmoraScreenshot.png"; }
    // Counts direct entries only, with a folder counting as one whatever it holds.
    int filesIn(const fs::path& d) const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(d)) (void)e, ++n;
        return n;
    }

    // Declared before `renderer`, which is built on this runtime's assets and so must be destroyed
    // first.
    Shell s;
    std::unique_ptr<vel::SdlRenderer> renderer;
    fs::path dir;
};

// Rows are stored one after another, each pixel as 0xAARRGGBB. In a 320 wide image, pixel (160,
// 90) is at index 90 * 320 + 160 = 28960.
std::uint32_t pixel(const vel::Image& img, int x, int y) {
    return img.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)];
}

}  // namespace

TEST_F(ScreenshotTest, SavesTheRequestedSizeShowingTheSceneAndNotOnTheScreen) {
    const long long shown = renderer->presentCount();
    // This only places the request; the picture is taken during the next frame().
    CameraHandler::takeScreenshot_Static(320, 180);
    s.frame();
    EXPECT_EQ(renderer->presentCount(), shown);   // the capture's frame went to the target only
    EXPECT_TRUE(s.logged("Good Work"));
    vel::Image img;
    std::string why;
    ASSERT_TRUE(vel::decodePng(shot().string(), img, &why)) << why;
    EXPECT_EQ(img.width, 320);
    EXPECT_EQ(img.height, 180);
    EXPECT_EQ(pixel(img, 2, 2), 0xffff0000u);                   // the red sky
    const std::uint32_t mid = pixel(img, 160, 90);
    // Blue is the lowest byte and red sits in bits 16 to 23. The tint is mixed with the panel's
    // own art, so the test compares the two channels instead of expecting an exact colour.
    EXPECT_GT(mid & 0xff, (mid >> 16) & 0xff) << std::hex << mid;   // the blue-tinted panel
    EXPECT_EQ(s.obj("cam").camera()->targetTexture, nullptr);
    s.frame();
    EXPECT_EQ(renderer->presentCount(), shown + 1);   // back on the screen
    EXPECT_EQ(filesIn(dir), 1);
}

TEST_F(ScreenshotTest, EachCaptureReplacesTheFile) {
    CameraHandler::takeScreenshot_Static(64, 36);
    s.frame();
    // The second capture differs in both size and sky colour, so a file left over from the first
    // one would fail either check.
    s.obj("cam").camera()->clearColour = {0, 1, 0, 1};
    CameraHandler::takeScreenshot_Static(96, 54);
    s.frame();
    vel::Image img;
    ASSERT_TRUE(vel::decodePng(shot().string(), img));
    EXPECT_EQ(img.width, 96);
    EXPECT_EQ(pixel(img, 1, 1), 0xff00ff00u);
    EXPECT_EQ(filesIn(dir), 1);   // no temporary file left behind
}

TEST_F(ScreenshotTest, ASecondRequestBeforeTheCaptureWins) {
    CameraHandler::takeScreenshot_Static(64, 36);
    CameraHandler::takeScreenshot_Static(80, 40);
    s.frame();
    vel::Image img;
    ASSERT_TRUE(vel::decodePng(shot().string(), img));
    EXPECT_EQ(img.width, 80);
    EXPECT_EQ(img.height, 40);
}

TEST_F(ScreenshotTest, AFailedWriteIsLoggedKeepsWhatWasThereAndLeavesNoTemporaryFile) {
    // The file's place is taken by a folder with something in it: the rename cannot replace it.
    fs::create_directories(shot());
    std::ofstream(shot() / "keep.txt") << "kept";
    CameraHandler::takeScreenshot_Static(64, 36);
    s.frame();
    EXPECT_FALSE(s.logged("Good Work"));
    bool reported = false;
    for (const auto& l : s.rt.logLines())
        if (l.find("screenshot not saved to") != std::string::npos && l.find(shot().string()) != std::string::npos)
            reported = true;
    EXPECT_TRUE(reported);
    EXPECT_TRUE(fs::exists(shot() / "keep.txt"));
    // The one entry is the folder standing in the file's place; a leftover temporary file would
    // make it two.
    EXPECT_EQ(filesIn(dir), 1);
    EXPECT_EQ(s.obj("cam").camera()->targetTexture, nullptr);
    s.frame();   // the game goes on
}

TEST_F(ScreenshotTest, AnUnwritableFolderIsLoggedAndTheGameGoesOn) {
    // On Linux, /proc accepts no new folders even from root, so the write fails whichever user
    // runs the test.
    s.rt.setDataPath("/proc/velmora-cannot-write-here");
    CameraHandler::takeScreenshot_Static(64, 36);
    s.frame();
    EXPECT_FALSE(s.logged("Good Work"));
    // The failure has to be the last line logged, and it must name the full path of the file.
    EXPECT_NE(s.rt.logLines().back().find("/proc/velmora-cannot-write-here/VelmoraScreenshot.png"), std::string::npos);
    s.frame();
}

TEST_F(ScreenshotTest, RenderingWithoutARequestTouchesNothing) {
    s.frames(5);
    EXPECT_FALSE(fs::exists(shot()));
    EXPECT_FALSE(s.logged("Good Work"));
    EXPECT_EQ(s.obj("cam").camera()->targetTexture, nullptr);
    EXPECT_EQ(filesIn(dir), 0);
}

TEST_F(ScreenshotTest, ARequestAfterTheSceneIsGoneFindsNoHandler) {
    // Loading this scene removes the old camera along with its CameraHandler, and the new camera
    // has none.
    s.load(R"({"objects": [{"id": "cam", "name": "Main Camera", "camera": {}}]})");
    EXPECT_EQ(CameraHandler::current(), nullptr);
    CameraHandler::takeScreenshot_Static(64, 36);   // nothing to ask; no crash
    s.frame();
    EXPECT_FALSE(fs::exists(shot()));
}

TEST_F(ScreenshotTest, TheAdvertisementCardClosesOnlyFromItsCloseButtonOnceItShows) {
    // A local of the test body, so it is gone before TearDown() destroys the renderer it was
    // given.
    vel::LocalAdProvider ads(*renderer);
    ads.initialize(vel::adGameId(), false);
    vel::FrameInput none;
    ads.update(vel::LocalAdProvider::kLoadSeconds, none);
    ads.show("video");
    ASSERT_TRUE(ads.covering());
    // Presses and releases within one update of zero seconds, so a tap never advances the lock
    // time. It returns the input as update() left it, which shows whether the card took the tap.
    const auto tapAt = [&](float x, float y) {
        vel::FrameInput in;
        in.pressed = in.released = true;
        in.pointer = {x, y};   // the window is 1280x720: logical pixels
        ads.update(0.0f, in);
        return in;
    };
    const float cx = vel::LocalAdProvider::kCloseX + vel::LocalAdProvider::kCloseSize / 2;
    const float cy = vel::LocalAdProvider::kCloseY + vel::LocalAdProvider::kCloseSize / 2;
    tapAt(cx, cy);   // the close button is not there yet
    EXPECT_TRUE(ads.covering());
    ads.update(vel::LocalAdProvider::kLockSeconds, none);
    const vel::FrameInput elsewhere = tapAt(640, 360);
    EXPECT_TRUE(ads.covering());
    EXPECT_FALSE(elsewhere.released);   // and the game never saw it
    tapAt(cx, cy);
    EXPECT_FALSE(ads.covering());
    s.frame();   // the card is drawn no more
}
