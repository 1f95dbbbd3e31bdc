// The shipped scenes' grown-ups' corner and end screen: Quit and the advertisement open only
// behind a held gate, the end screen offers its next step alone, Back does nothing over it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/ads.hpp"
#include "engine/loader.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/scene_object.hpp"
#include "shell/parent_gate.hpp"
#include "shell/start_game.hpp"

namespace {

// Plays the shipped scenes without a window, feeding a Runtime made-up pointer and key input and
// reading the outcome from object activity, the scene index, the time scale and the log. Shipped
// loads a scene and gets past the character choice, so that a test begins in play; its helpers
// then turn object ids into taps and holds on the screen. Stage tests press Escape before they use
// the gate, as it sits in the pause menu there.
constexpr float kDt = 1.0f / 60.0f;
// Positions in the shipped scene list, used both to load a scene and to check where a button led,
// so they must follow that list's order.
constexpr int kMainMenu = 0, kTutorial = 1, kStage1 = 2, kStage2 = 3, kStage3 = 4;

// Reports itself ready for any placement and only counts, so a test can tell that an advertisement
// was asked for without one being shown.
struct CountingAds final : vel::AdProvider {
    int shown = 0;
    void initialize(const std::string&, bool) override {}
    bool isReady(std::string_view) const override { return true; }
    void show(std::string_view) override { ++shown; }
};

struct Shipped {
    vel::Runtime rt{VELMORA_TEST_ASSETS};
    CountingAds ads;

    explicit Shipped(int scene) {
        // Keeps the runs quiet; the lines can still be read back through logLines(), which the F12
        // test relies on.
        rt.setLogSink([](const std::string&) {});
        rt.setAdProvider(&ads);
        rt.setSceneList(vel::loadSceneList(rt.assets()));
        rt.loadSceneNow(scene);
        frame();
        // A scene without such an object is left as loaded. The frame after the choice lets it
        // take effect before the test looks at anything.
        if (vel::SceneObject* choice = rt.findById("choice")) {
            choice->getComponent<StartGame>()->Chose1();
            frame();
        }
    }
    // `ads` is declared after `rt` and so is destroyed first; without this the runtime would hold
    // a dangling provider during its own destruction.
    ~Shipped() { rt.setAdProvider(nullptr); }
    void frame(const vel::FrameInput& in = {}) { rt.frame(kDt, in); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    vel::SceneObject& byId(const char* id) const {
        vel::SceneObject* o = rt.findById(id);
        // A mistyped or renamed id fails the test with its name instead of crashing on a null
        // pointer.
        if (!o) throw std::runtime_error(std::string("no object ") + id);
        return *o;
    }
    vel::Vec2 screen(const char* id) const {
        const vel::Vec2 c = byId(id).placement2D().centre;
        const vel::Vec3 s = rt.worldToScreen({c.x, c.y, 0.0f});
        return {s.x, s.y};
    }
    // A finger on the object's middle for `frames` frames, then lifted.
    void hold(const char* id, int frames) {
        vel::FrameInput in;
        // Worked out once, so the finger stays at the same screen point even if the object moves
        // during the hold.
        in.pointer = screen(id);
        in.pressed = true;
        frame(in);
        // `pressed` and `released` each mark a single frame; a finger that stays down is a frame
        // with neither. A hold of n therefore runs n + 1 frames, the last being the lift, and a
        // tap is two.
        in.pressed = false;
        for (int i = 1; i < frames; ++i) frame(in);
        in.released = true;
        frame(in);
    }
    void tap(const char* id) { hold(id, 1); }
    void key(const char* name) {
        vel::FrameInput in;
        in.keys = {name};
        frame(in);
    }
};

}  // namespace

TEST(GrownUps, QuitAndTheAdvertisementOpenOnlyBehindAHeldGate) {
    struct Case {
        int scene;
        bool pauseFirst;        // the gate is in the pause menu
        const char* behind[2];  // what the gate keeps
    };
    const Case cases[] = {
        {kMainMenu, false, {"quit", nullptr}},
        {kStage1, true, {"quit", "adButton"}},
        {kStage2, true, {"quit", "adButton"}},
        {kStage3, true, {"quit", "adButton"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        Shipped s(c.scene);
        if (c.pauseFirst) {
            s.key("Escape");
            // Scaled time stands still from here on, so the hold below can open the gate only if
            // it is timed by unscaled time.
            ASSERT_EQ(s.rt.timeScale(), 0.0f);
        }
        ASSERT_TRUE(s.byId("gate").activeInHierarchy());
        for (const char* id : c.behind)
            if (id) EXPECT_FALSE(s.byId(id).activeInHierarchy()) << id;

        s.tap("gate");
        // 90 frames are 1.5 seconds, half of the hold that opens the gate further down.
        s.hold("gate", 90);
        for (const char* id : c.behind)
            if (id) EXPECT_FALSE(s.byId(id).activeInHierarchy()) << id << " after a tap and a short hold";

        s.hold("gate", 180);
        for (const char* id : c.behind)
            if (id) EXPECT_TRUE(s.byId(id).activeInHierarchy()) << id << " after three seconds";
        if (c.behind[1]) {
            s.tap("adButton");
            EXPECT_EQ(s.ads.shown, 1);
        }
        s.tap("quit");
        EXPECT_TRUE(s.rt.quitRequested());
    }
}

TEST(GrownUps, TheEndScreenOffersTheNextStepAloneAndSaysWhereItGoes) {
    struct Case {
        int scene;
        const char* text;
        int leadsTo;
    };
    const Case cases[] = {{kStage1, "Next stage", kStage2}, {kStage2, "Next stage", kStage3}, {kStage3, "Home", kMainMenu}};
    for (const Case& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        Shipped s(c.scene);
        vel::SceneObject& end = s.byId("endButton");
        // Switched on directly instead of playing the stage to its end; the frame after it gives
        // the label time to receive its text.
        end.setActive(true);
        s.frame();
        EXPECT_EQ(end.label()->text, c.text);
        int buttons = 0;
        for (const auto& o : s.rt.scene()->objects())
            if (o->button() && o->activeInHierarchy() && o->button()->size.x > 0.0f) {
                // Climbs from the button towards the root and stops at the end screen or at null,
                // so the end screen's own button counts as well as any button below it. Buttons of
                // zero width are left out.
                const vel::SceneObject* p = o.get();
                while (p && p != &end) p = p->parent();
                buttons += p == &end;
            }
        EXPECT_EQ(buttons, 1) << "the end screen's one button";
        s.tap("endButton");
        EXPECT_EQ(s.rt.activeSceneIndex(), c.leadsTo);
    }
}

TEST(GrownUps, BackDoesNothingOverTheCelebration) {
    for (bool menuOpen : {false, true}) {
        SCOPED_TRACE(menuOpen ? "the menu was open when the end came" : "playing");
        Shipped s(kStage1);
        if (menuOpen) s.key("Escape");
        s.byId("chooseAgain").setActive(true);   // shown once a character is chosen
        s.byId("endButton").setActive(true);
        s.frame();
        EXPECT_FALSE(s.byId("resume").activeInHierarchy()) << "no pause panel under the banner";
        EXPECT_FALSE(s.byId("chooseAgain").activeInHierarchy()) << "no new choice over the celebration";
        // Activity is checked after every press, since a Back that toggled the menu would open it
        // on one press and close it on the next, and a single check at the end could miss it.
        for (const char* back : {"Escape", "AC Back", "Escape"}) {
            s.key(back);
            EXPECT_FALSE(s.byId("resume").activeInHierarchy()) << back;
            EXPECT_FALSE(s.byId("pause").activeInHierarchy()) << back;
        }
        EXPECT_TRUE(s.byId("endButton").activeInHierarchy());
        s.tap("endButton");
        EXPECT_EQ(s.rt.activeSceneIndex(), kStage2);
        // Matters when the menu was open: Escape had stopped time, and the next stage must not
        // begin paused.
        EXPECT_EQ(s.rt.timeScale(), 1.0f);
    }
}

// Every release also moves the walk target, so the pause menu's buttons sit on the ground, in
// the lower part of the frame, and closing it never sends the character into the sky.
TEST(GrownUps, ThePauseMenusButtonsSitLow) {
    for (int scene : {kStage1, kStage2, kStage3}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        Shipped s(scene);
        s.key("Escape");
        // The video and quit buttons are inactive until the gate has been held, and would be
        // missing from the count.
        s.hold("gate", 180);
        int seen = 0;
        for (const auto& o : s.rt.scene()->objects()) {
            // Climbs to the nearest of the four named ancestors. Buttons nested under one of them
            // are included that way, and everything else ends at null and is skipped.
            const vel::SceneObject* p = o.get();
            while (p && p->id() != "resume" && p->id() != "restart" && p->id() != "toMenu" && p->id() != "gate") p = p->parent();
            if (!p || !o->button() || !o->activeInHierarchy()) continue;
            ++seen;
            EXPECT_LT(o->placement2D().centre.y, 1.5f) << o->id();
        }
        // Without an exact count the height check would pass even if no button had been found.
        EXPECT_EQ(seen, 7) << "resume, restart, main menu, camera, gate, video, quit";
    }
}

TEST(GrownUps, F12TakesAPictureInTheTutorialToo) {
    Shipped s(kTutorial);
    s.key("F12");
    bool asked = false;   // no renderer here: the camera's handler says why it took none
    for (const auto& line : s.rt.logLines())
        if (line.find("screenshot not taken") != std::string::npos) asked = true;
    EXPECT_TRUE(asked);
}
