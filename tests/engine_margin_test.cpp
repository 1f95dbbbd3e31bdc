// Touches in the margins around the 16:9 frame reach nothing: no button, no release for the
// game. The mouse and the finger alike, through the window's event loop.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "engine/frame_loop.hpp"
#include "engine/loader.hpp"
#include "engine_support.hpp"

using vel::Vec2;

namespace {

class TestMarginProbe : public vel::ScriptComponent {
    VEL_COMPONENT(TestMarginProbe)
public:
    int releases = 0;
    int presses = 0;
    void onFrame() override {
        if (runtime().pointerReleased()) ++releases;
    }
    void Press() { ++presses; }
};
void TestMarginProbe::describe(vel::ClassBuilder<TestMarginProbe>& b) { b.handler("Press", &TestMarginProbe::Press); }
VEL_REGISTER_COMPONENT(TestMarginProbe)

class FakeWindow final : public vel::FrameRenderer {
public:
    explicit FakeWindow(Vec2 size) : size_(size) {}
    void render(vel::Scene&) override {}
    Vec2 windowSize() const override { return size_; }

private:
    Vec2 size_;
};

// A button far wider and taller than the frame: whatever a touch reaches, it presses.
constexpr const char* kScene = R"({"objects": [
  {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "camera": {"halfHeight": 5, "logicalSize": [1280, 720]}},
  {"id": "probe", "name": "Probe", "components": [{"class": "TestMarginProbe"}]},
  {"id": "all", "name": "Everywhere", "button": {"size": [100, 60], "onPress": [{"target": "probe", "call": "TestMarginProbe.Press"}]}}
]})";

enum class Pointer { Mouse, Finger };

struct MarginWorld {
    vel::Runtime rt{etest::fixtureRoot()};
    FakeWindow window;
    vel::FrameLoop loop{rt, nullptr, {}};
    TestMarginProbe* probe = nullptr;
    double now = 0.0;
    explicit MarginWorld(Vec2 size) : window(size) {
        rt.setLogSink([](const std::string&) {});
        rt.setRenderer(&window);
        rt.setScene(vel::loadSceneText(rt, kScene, "margin-scene"));
        probe = rt.findById("probe")->getComponent<TestMarginProbe>();
        step();
    }
    ~MarginWorld() { rt.setRenderer(nullptr); }
    void step() {
        now += 1.0 / 60.0;
        loop.step(now);
    }
    // A press or a release at a window pixel, by the mouse or a finger.
    void put(Pointer by, bool down, Vec2 at) {
        SDL_Event e{};
        if (by == Pointer::Mouse) {
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.which = 0;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(at.x);
            e.button.y = static_cast<int>(at.y);
        } else {
            e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
            e.tfinger.touchId = 3;
            e.tfinger.x = at.x / window.windowSize().x;
            e.tfinger.y = at.y / window.windowSize().y;
        }
        loop.handle(e);
    }
    // Pressed at `from`, held a few frames, released at `to`.
    void touch(Pointer by, Vec2 from, Vec2 to) {
        put(by, true, from);
        step();
        step();
        put(by, false, to);
        step();
        step();
    }
};

struct TouchCase {
    const char* where;
    Vec2 window;
    Vec2 at;       // window pixels
    bool reaches;  // the game: the button pressed and the release seen
};

// 2400x1080: the frame from x 240 to 2160. 1280x1280: from y 560 to the bottom, 1280.
const TouchCase kTouches[] = {
    {"wide, the middle", {2400, 1080}, {1200, 540}, true},
    {"wide, the left margin", {2400, 1080}, {100, 540}, false},
    {"wide, the right margin", {2400, 1080}, {2300, 900}, false},
    {"wide, the frame's left edge", {2400, 1080}, {240, 540}, true},
    {"wide, the frame's right edge", {2400, 1080}, {2160, 1080}, true},
    {"wide, a pixel left of the frame", {2400, 1080}, {239, 540}, false},
    {"wide, a pixel right of the frame", {2400, 1080}, {2161, 10}, false},
    {"tall, the margin above", {1280, 1280}, {640, 200}, false},
    {"tall, a pixel above the frame", {1280, 1280}, {640, 559}, false},
    {"tall, the frame's top edge", {1280, 1280}, {640, 560}, true},
    {"tall, the bottom corner", {1280, 1280}, {0, 1280}, true},
    {"16:9, the corner", {1280, 720}, {1280, 0}, true},
};

}  // namespace

TEST(EngineMargins, ATouchReachesTheGameOnlyOnTheFrame) {
    for (const TouchCase& c : kTouches) {
        for (Pointer by : {Pointer::Mouse, Pointer::Finger}) {
            SCOPED_TRACE(std::string(c.where) + (by == Pointer::Mouse ? ", mouse" : ", finger"));
            MarginWorld w(c.window);
            EXPECT_EQ(w.rt.onFrame(c.at), c.reaches);
            w.touch(by, c.at, c.at);
            EXPECT_EQ(w.probe->presses, c.reaches ? 1 : 0) << "the button";
            EXPECT_EQ(w.probe->releases, c.reaches ? 1 : 0) << "the release the walkers read";
        }
    }
}

// A touch that crosses the frame's edge counts only when it began and ended on the frame.
TEST(EngineMargins, ATouchLetGoOrBegunInTheMarginCountsForNothing) {
    struct Crossing {
        const char* what;
        Vec2 from, to;
    };
    const Crossing crossings[] = {
        {"pressed on the frame, let go in the margin", {1200, 540}, {100, 540}},
        {"pressed in the margin, let go on the frame", {100, 540}, {1200, 540}},
    };
    for (const Crossing& c : crossings) {
        for (Pointer by : {Pointer::Mouse, Pointer::Finger}) {
            SCOPED_TRACE(std::string(c.what) + (by == Pointer::Mouse ? ", mouse" : ", finger"));
            MarginWorld w({2400, 1080});
            w.put(by, true, c.from);
            w.step();
            w.put(by, false, c.to);
            w.step();
            w.step();
            EXPECT_EQ(w.probe->presses, 0);
            EXPECT_EQ(w.probe->releases, 0);
            EXPECT_EQ(w.rt.heldButton(), nullptr) << "nothing stays held";
            EXPECT_EQ(w.rt.pressFrame(), -1) << "the touch is over";
            // The next touch on the frame counts as ever.
            w.touch(by, {1200, 540}, {1200, 540});
            EXPECT_EQ(w.probe->presses, 1);
            EXPECT_EQ(w.probe->releases, 1);
        }
    }
}
