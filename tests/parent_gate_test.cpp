// The grown-ups' gate: only a whole hold, on the gate, in real time, opens what is behind it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loader.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "shell/menus.hpp"
#include "shell/parent_gate.hpp"

namespace {

constexpr float kDt = 1.0f / 60.0f;
// Goes with "hold": 3.0 in kScene, so change both together. The press frame counts as the first of
// the 180, which is why the tests hold for kHoldFrames - 1 more.
constexpr int kHoldFrames = 180;   // 3 s at 60 frames a second

// A pause menu whose fourth entry is the gate; behind the gate, a grown-ups' panel.
const char* kScene = R"({"objects": [
  {"id": "camera", "name": "Main Camera", "camera": {"halfHeight": 5, "logicalSize": [1280, 720]}},
  {"id": "menu", "name": "PauseMenu", "components": [{"class": "Menu", "fields": {"Buttons": ["resume", "restart", "home", "gate"]}}]},
  {"id": "pause", "name": "Pause", "position": [-7, -4, 0], "button": {"onPress": [{"target": "menu", "call": "Menu.OpenMenu"}]}},
  {"id": "resume", "name": "Resume", "position": [-3, -1, 0], "button": {"onPress": [{"target": "menu", "call": "Menu.CloseMenu"}]}},
  {"id": "restart", "name": "Restart", "position": [0, -1, 0], "button": {"onPress": []}},
  {"id": "home", "name": "Home", "position": [-3, -2.5, 0], "button": {"onPress": []}},
  {"id": "gate", "name": "Gate", "position": [3, -2.5, 0], "scale": [1.2, 1.2, 1], "button": {"onPress": []},
   "components": [{"class": "ParentGate", "fields": {"hold": 3.0, "stayOpen": 10.0, "ring": ["r0", "r1", "r2", "r3"], "opens": ["grownUps"]}}]},
  {"id": "r0", "name": "Ring", "parent": "gate", "active": false}, {"id": "r1", "name": "Ring", "parent": "gate", "active": false},
  {"id": "r2", "name": "Ring", "parent": "gate", "active": false}, {"id": "r3", "name": "Ring", "parent": "gate", "active": false},
  {"id": "grownUps", "name": "GrownUps", "parent": "gate", "active": false}
]})";

// A runtime with the scene loaded and one finger to drive it frame by frame. Each case builds its
// own, so no hold, open panel or time scale carries over.
struct Gate {
    vel::Runtime rt{VELMORA_TEST_ASSETS};
    bool down = false;
    const char* at = "gate";

    Gate() {
        // Set before load() so that log lines from loading are dropped too.
        rt.setLogSink([](const std::string&) {});
        load();
    }
    void load() { rt.setScene(vel::loadSceneText(rt, kScene, "gate-fixture")); }
    // Looked up by id on each call, so it finds the new objects after load() replaces the scene;
    // the id must be one in kScene.
    vel::SceneObject& obj(const char* id) const { return *rt.findById(id); }
    // The cast is unchecked: the ParentGate has to stay the first component of the gate object.
    ParentGate& gate() const { return *static_cast<ParentGate*>(obj("gate").components()[0].get()); }
    // The panel's own flag, which says nothing of whether the menu above it is showing.
    bool open() const { return obj("grownUps").activeSelf(); }
    int lit() const {
        int n = 0;
        for (const char* id : {"r0", "r1", "r2", "r3"}) n += obj(id).activeSelf();
        return n;
    }
    vel::Vec2 screenAt(const char* id) const {
        const vel::Vec3 s = rt.worldToScreen(obj(id).position());
        return {s.x, s.y};
    }
    // One frame with the finger where it is; `press` and `release` are its edges.
    void frame(bool press = false, bool release = false) {
        // Only the edges are passed: a hold is a press followed by frames with neither edge set,
        // and it lasts until a frame with release.
        vel::FrameInput in;
        in.pressed = press;
        in.released = release;
        in.pointer = at ? screenAt(at) : vel::Vec2{640.0f, 60.0f};   // no id: open sky, no button
        rt.frame(kDt, in);
    }
    // Takes two frames and leaves the finger on this object, so a later press meant for another
    // one must set at first.
    void tap(const char* id) {
        at = id;
        frame(true);
        frame(false, true);
    }
    void openMenu() {
        tap("pause");
        ASSERT_TRUE(obj("gate").activeInHierarchy());
    }
};

enum class Do { Press, Hold, Move, Release, CloseAndReopenMenu, LoadScene, Pause };
// Pause runs no frame, Hold runs its count, CloseAndReopenMenu and LoadScene two, the rest one.
// The finger's place defaults to the gate, so a bare Move brings it back there.
struct Step {
    Do what;
    int frames = 1;          // Hold: how many frames
    const char* at = "gate";  // Press, Move: where the finger is (null: nowhere near a button)
};

}  // namespace

TEST(ParentGate, OnlyAWholeHoldBegunOnTheGateOpensIt) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool open;   // the grown-ups' panel is shown after the steps
        int lit;     // ring pieces shown after the steps
    };
    // A press and 89 held frames make 90, or 1.5 s of 3, which lights 2 of the 4 pieces. In the
    // pressed-again case the second hold is 1 + 150 = 151 frames, about 2.5 s, so 3 pieces; had
    // the first hold counted too, the gate would have opened.
    const Case cases[] = {
        {"held three seconds", {{Do::Press}, {Do::Hold, kHoldFrames - 1}}, true, 4},
        {"and let go: it stays open, the ring empties", {{Do::Press}, {Do::Hold, kHoldFrames}, {Do::Release}}, true, 0},
        {"let go a frame early", {{Do::Press}, {Do::Hold, kHoldFrames - 2}, {Do::Release}}, false, 0},
        {"halfway: half the ring", {{Do::Press}, {Do::Hold, kHoldFrames / 2 - 1}}, false, 2},
        {"let go early, pressed again: it starts over",
         {{Do::Press}, {Do::Hold, kHoldFrames - 30}, {Do::Release}, {Do::Press}, {Do::Hold, kHoldFrames - 30}}, false, 3},
        {"pressed beside it, moved on", {{Do::Press, 1, "restart"}, {Do::Move}, {Do::Hold, 2 * kHoldFrames}}, false, 0},
        {"pressed on nothing, moved on", {{Do::Press, 1, nullptr}, {Do::Move}, {Do::Hold, 2 * kHoldFrames}}, false, 0},
        {"slid off and back", {{Do::Press}, {Do::Hold, 60}, {Do::Move, 1, "restart"}, {Do::Move}, {Do::Hold, 2 * kHoldFrames}}, false, 0},
        {"the menu closed and opened under the finger",
         {{Do::Press}, {Do::Hold, 60}, {Do::CloseAndReopenMenu}, {Do::Hold, 2 * kHoldFrames}}, false, 0},
        {"held across a scene load", {{Do::Press}, {Do::Hold, 60}, {Do::LoadScene}, {Do::Hold, 2 * kHoldFrames}}, false, 0},
        {"the game's clock stopped", {{Do::Pause}, {Do::Press}, {Do::Hold, kHoldFrames - 1}}, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gate g;
        g.frame();
        g.openMenu();
        ASSERT_EQ(g.rt.timeScale(), 0.0f) << "the gate works inside the open pause menu";
        g.rt.setTimeScale(1.0f);   // counts in real time whatever the scale; Pause sets it back to 0
        for (const Step& s : c.steps) {
            switch (s.what) {
                case Do::Press: g.at = s.at; g.frame(true); break;
                case Do::Hold: for (int i = 0; i < s.frames; ++i) g.frame(); break;
                case Do::Move: g.at = s.at; g.frame(); break;
                case Do::Release: g.frame(false, true); break;
                case Do::CloseAndReopenMenu: {
                    // Back pressed twice while the finger stays on the gate
                    Menu& menu = *static_cast<Menu*>(g.obj("menu").components()[0].get());
                    // OpenMenu closes a menu that is open, so the second call opens it again. The
                    // frame between runs with the gate hidden, and no release is sent, so the 360
                    // held frames that follow have no fresh press behind them.
                    menu.OpenMenu();
                    g.frame();
                    menu.OpenMenu();
                    g.frame();
                    break;
                }
                case Do::LoadScene: {
                    g.load();
                    g.frame();
                    // Fetched after the load, to get the new scene's Menu. It is opened by a
                    // direct call, as a tap would move the finger and send a new press and
                    // release.
                    Menu& menu = *static_cast<Menu*>(g.obj("menu").components()[0].get());
                    menu.OpenMenu();
                    g.frame();
                    break;
                }
                case Do::Pause: g.rt.setTimeScale(0.0f); break;
            }
        }
        EXPECT_EQ(g.open(), c.open);
        EXPECT_EQ(g.gate().isOpen(), c.open);
        EXPECT_EQ(g.lit(), c.lit);
    }
}

TEST(ParentGate, WhatItOpenedClosesAfterAWhileOrWhenTheMenuCloses) {
    Gate g;
    g.frame();
    g.openMenu();
    g.at = "gate";
    g.frame(true);
    // Starts at 1 because the press above was the first frame: 1 + 179 = 180.
    for (int i = 1; i < kHoldFrames; ++i) g.frame();
    g.frame(false, true);
    ASSERT_TRUE(g.open());
    for (int i = 0; i < 9 * 60; ++i) g.frame();
    EXPECT_TRUE(g.open()) << "nine seconds later";
    // 540 + 62 = 602 frames after the release, 10.03 s, just past the scene's "stayOpen" of 10.
    for (int i = 0; i < 62; ++i) g.frame();
    EXPECT_FALSE(g.open()) << "ten seconds later";

    // Opened again, then the menu is closed: the next opening of the menu finds it shut.
    g.frame(true);
    for (int i = 1; i < kHoldFrames; ++i) g.frame();
    g.frame(false, true);
    ASSERT_TRUE(g.open());
    g.tap("resume");
    EXPECT_FALSE(g.obj("grownUps").activeInHierarchy());
    g.openMenu();
    // Reads the panel's own flag, so a panel merely hidden along with the menu would fail here.
    EXPECT_FALSE(g.open());
    EXPECT_EQ(g.lit(), 0);
}
