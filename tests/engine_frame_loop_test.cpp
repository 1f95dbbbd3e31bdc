// The window's frame loop: background and return, touch and mouse counted once, keys on buttons.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "engine/frame_loop.hpp"
#include "engine/loader.hpp"
#include "engine_support.hpp"

namespace {

class TestLoopProbe : public vel::ScriptComponent {
    VEL_COMPONENT(TestLoopProbe)
public:
    int frames = 0;
    int releases = 0;
    int presses = 0;
    int steps = 0;   // steps of the running sequence
    void onStart() override { startSequence(ticking()); }
    void onFrame() override {
        ++frames;
        if (runtime().pointerReleased()) ++releases;
    }
    void Press() { ++presses; }
    void Show() { if (other) other->setActive(true); }
    vel::SceneObject* other = nullptr;
    vel::TimedSequence ticking() {
        for (;;) {
            co_await vel::waitSeconds(0.05f);
            ++steps;
        }
    }
};
void TestLoopProbe::describe(vel::ClassBuilder<TestLoopProbe>& b) {
    b.field("other", &TestLoopProbe::other).optional();
    b.handler("Press", &TestLoopProbe::Press);
    b.handler("Show", &TestLoopProbe::Show);
}
VEL_REGISTER_COMPONENT(TestLoopProbe)

SDL_Event appEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}
SDL_Event mouseButton(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event finger(Uint32 type, SDL_TouchID touch, float x, float y, SDL_FingerID id = 0) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event keyDown(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}

constexpr const char* kScene = R"({"objects": [
  {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "camera": {}},
  {"id": "probe", "name": "Probe", "components": [{"class": "TestLoopProbe", "fields": {"other": "second"}}]},
  {"id": "pause", "name": "Pause", "button": {"keys": ["Escape", "AC Back"],
     "onPress": [{"target": "probe", "call": "TestLoopProbe.Show"}, {"target": "probe", "call": "TestLoopProbe.Press"}]}},
  {"id": "second", "name": "Second", "active": false, "button": {"keys": ["Escape"],
     "onPress": [{"target": "probe", "call": "TestLoopProbe.Press"}]}}
]})";

struct LoopWorld {
    vel::Runtime rt{etest::fixtureRoot()};
    vel::FrameLoop loop{rt, nullptr, {}};
    TestLoopProbe* probe = nullptr;
    double now = 0.0;
    LoopWorld() {
        rt.setLogSink([](const std::string&) {});
        rt.setScene(vel::loadSceneText(rt, kScene, "loop-scene"));
        probe = rt.findById("probe")->getComponent<TestLoopProbe>();
    }
    bool step(double dt = 1.0 / 60.0) {
        now += dt;
        return loop.step(now);
    }
};

}  // namespace

TEST(EngineFrameLoop, BackgroundFreezesTimeAndSequencesAndReturnIsAClampedStep) {
    LoopWorld w;
    for (int i = 0; i < 30; ++i) w.step();
    const long long frame = w.rt.frameCount();
    const int steps = w.probe->steps;
    ASSERT_GT(steps, 0);

    w.loop.handle(appEvent(SDL_APP_DIDENTERBACKGROUND));
    EXPECT_TRUE(w.loop.background());
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(w.step(1.0));   // 100 s away
    EXPECT_EQ(w.rt.frameCount(), frame);
    EXPECT_EQ(w.probe->steps, steps);

    w.loop.handle(appEvent(SDL_APP_DIDENTERFOREGROUND));
    EXPECT_TRUE(w.step());
    EXPECT_FLOAT_EQ(w.rt.unscaledDeltaTime(), vel::Runtime::kMaxFrameTime);
    EXPECT_LE(w.probe->steps, steps + 2);   // 0.1 s of play, not 100 s
    EXPECT_TRUE(w.step());
    EXPECT_NEAR(w.rt.unscaledDeltaTime(), 1.0f / 60.0f, 1e-4f);
}

// A headless run steps through the same loop with a fixed frame time, whatever its clock says,
// from the first frame on.
TEST(EngineFrameLoop, AFixedStepIgnoresTheClock) {
    LoopWorld w;
    w.loop.setFixedStep(0.025f);
    for (double now : {0.0, 0.0, 7.0, 7.5, 3.0}) {
        ASSERT_TRUE(w.loop.step(now));
        EXPECT_EQ(w.rt.unscaledDeltaTime(), 0.025f) << now;
    }
    EXPECT_EQ(w.rt.frameCount(), 5);
}

// Minimised and restored (a desktop), hidden and shown (a browser's page).
TEST(EngineFrameLoop, MinimisingOrHidingTheWindowCountsAsBackground) {
    for (const auto& [away, back] : {std::pair{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
                                     std::pair{SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}}) {
        LoopWorld w;
        w.step();
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(away);
        w.loop.handle(e);
        EXPECT_FALSE(w.step());
        e.window.event = static_cast<Uint8>(back);
        w.loop.handle(e);
        EXPECT_TRUE(w.step());
    }
}

TEST(EngineFrameLoop, ATouchAndTheMouseEventsSdlMakesOfItCountOnce) {
    LoopWorld w;
    w.step();
    const int before = w.probe->releases;
    // A finger tap, with the mouse events SDL synthesises from it.
    w.loop.handle(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    w.loop.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 640, 360));
    w.step();
    w.loop.handle(finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    w.loop.handle(mouseButton(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 640, 360));
    w.step();
    EXPECT_EQ(w.probe->releases, before + 1);
    // A mouse click, with the touch events SDL may synthesise from it.
    w.loop.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 100, 100));
    w.loop.handle(finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0.1f, 0.1f));
    w.step();
    w.loop.handle(mouseButton(SDL_MOUSEBUTTONUP, 0, 100, 100));
    w.loop.handle(finger(SDL_FINGERUP, SDL_MOUSE_TOUCHID, 0.1f, 0.1f));
    w.step();
    EXPECT_EQ(w.probe->releases, before + 2);
    EXPECT_EQ(w.rt.pointerPosition(), (vel::Vec2{100.0f, 100.0f}));
}

// A second finger laid on the screen while the first is down presses and releases nothing: one
// tap, one release, however many fingers; a finger lifted while away does not block the next.
TEST(EngineFrameLoop, OneFingerIsThePointerFromItsPressToItsRelease) {
    LoopWorld w;
    w.step();
    const int before = w.probe->releases;
    w.loop.handle(finger(SDL_FINGERDOWN, 7, 0.2f, 0.2f, 1));
    w.loop.handle(finger(SDL_FINGERDOWN, 7, 0.8f, 0.8f, 2));
    w.step();
    w.loop.handle(finger(SDL_FINGERMOTION, 7, 0.9f, 0.9f, 2));   // the other finger moves nothing
    w.loop.handle(finger(SDL_FINGERUP, 7, 0.9f, 0.9f, 2));
    w.step();
    EXPECT_EQ(w.probe->releases, before) << "the second finger's release";
    w.loop.handle(finger(SDL_FINGERMOTION, 7, 0.25f, 0.3f, 1));
    w.loop.handle(finger(SDL_FINGERUP, 7, 0.25f, 0.3f, 1));
    w.step();
    EXPECT_EQ(w.probe->releases, before + 1);
    EXPECT_FLOAT_EQ(w.rt.pointerPosition().x, 0.25f * w.rt.windowSize().x) << "where the first finger was lifted";

    w.loop.handle(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f, 3));
    w.loop.handle(appEvent(SDL_APP_DIDENTERBACKGROUND));
    w.step();
    w.loop.handle(appEvent(SDL_APP_DIDENTERFOREGROUND));   // its release went to nobody
    w.step();
    w.loop.handle(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f, 4));
    w.step();
    w.loop.handle(finger(SDL_FINGERUP, 7, 0.5f, 0.5f, 4));
    w.step();
    EXPECT_EQ(w.probe->releases, before + 2);
}

TEST(EngineFrameLoop, KeysPressTheActiveButtonsThatListThem) {
    LoopWorld w;
    w.step();
    w.loop.handle(keyDown(SDLK_ESCAPE));
    w.step();
    // "Pause" shows "Second", which also listens to Escape, but not for the same press.
    EXPECT_EQ(w.probe->presses, 1);
    EXPECT_TRUE(w.rt.findById("second")->activeSelf());
    w.loop.handle(keyDown(SDLK_ESCAPE));
    w.step();
    EXPECT_EQ(w.probe->presses, 3);
    w.loop.handle(keyDown(SDLK_AC_BACK));   // the Android back key
    w.step();
    EXPECT_EQ(w.probe->presses, 4);
    SDL_Event repeat = keyDown(SDLK_AC_BACK);
    repeat.key.repeat = 1;   // a held key counts once
    w.loop.handle(repeat);
    w.step();
    EXPECT_EQ(w.probe->presses, 4);
}

// A script's press puts the pointer somewhere; it stays there, as a finger held down would,
// until the next event moves it.
TEST(EngineFrameLoop, AScriptedPressLeavesThePointerWhereItWasPut) {
    LoopWorld w;
    w.step();
    w.loop.step(w.now += 1.0 / 60.0, [](vel::FrameInput& in) {
        in.pointer = {300.0f, 200.0f};
        in.pressed = true;
    });
    for (int i = 0; i < 3; ++i) {
        w.step();
        EXPECT_EQ(w.rt.pointerPosition().x, 300.0f);
        EXPECT_EQ(w.rt.pointerPosition().y, 200.0f);
    }
    w.loop.handle(mouseButton(SDL_MOUSEBUTTONUP, 0, 40, 50));
    w.step();
    EXPECT_EQ(w.rt.pointerPosition().x, 40.0f) << "the platform's next event moves it";
}
