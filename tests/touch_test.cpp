// Touches that last several frames, as a finger's do: what their press and release count for
// in the tap walker, across scene loads and in the first moments of a scene.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/loader.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "game_rig.hpp"
#include "painting/player_painter.hpp"
#include "player/tap_walker.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The shipped game, played by hand: one frame at a time, the finger down or up.
struct Play {
    vel::Runtime rt{VELMORA_TEST_ASSETS};
    vel::Vec2 at{};

    explicit Play(int scene) {
        rt.setLogSink([](const std::string&) {});
        rt.setSceneList(vel::loadSceneList(rt.assets()));
        rt.loadSceneNow(scene);
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(kFrame, {});
    }
    void aim(vel::Vec2 world) {
        const vel::Vec3 s = rt.worldToScreen({world.x, world.y, 0.0f});
        at = {s.x, s.y};
    }
    void press() {
        vel::FrameInput in;
        in.pressed = true;
        in.pointer = at;
        rt.frame(kFrame, in);
    }
    void release() {
        vel::FrameInput in;
        in.released = true;
        in.pointer = at;
        rt.frame(kFrame, in);
    }
    // A touch held `hold` frames (0: press and release in one frame).
    void touch(vel::Vec2 world, int hold) {
        aim(world);
        if (hold == 0) {
            vel::FrameInput in;
            in.pressed = in.released = true;
            in.pointer = at;
            rt.frame(kFrame, in);
            return;
        }
        press();
        frames(hold - 1);
        release();
    }
    vel::Vec2 centreOf(const char* id) const { return rt.findById(id)->placement2D().centre; }
    const TapWalker& walker(const char* id) const { return *rt.findById(id)->getComponent<TapWalker>(); }
};

}  // namespace

// The card's release picks the character; only a release that its walker saw from the press on
// becomes a walk target (a one-frame tap, the quirk that the card itself is the first target).
TEST(Touch, ACardHeldDownPicksTheCharacterButSendsItNowhere) {
    struct Case {
        const char* card;
        const char* hero;
        int hold;
        bool walksToTheCard;
    };
    const Case cases[] = {
        {"chooseGirl", "player", 0, true},
        {"chooseGirl", "player", 6, false},
        {"chooseBoy", "player2", 2, false},
        {"chooseBoy", "player2", 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.card) + " held " + std::to_string(c.hold));
        Play p(2);
        const vel::Vec2 card = p.centreOf(c.card);
        p.touch(card, c.hold);
        ASSERT_TRUE(p.rt.findById(c.hero)->activeInHierarchy()) << "the card's release picks the character";
        const TapWalker& w = p.walker(c.hero);
        const vel::Vec3 start = w.startPoint->position();
        const vel::Vec2 goal = c.walksToTheCard ? card : vel::Vec2{start.x, start.y};
        EXPECT_NEAR(w.walkTarget().x, goal.x, 1e-4f) << (c.walksToTheCard ? "the card" : "still its start point");
        EXPECT_NEAR(w.walkTarget().y, goal.y, 1e-4f);
        p.frames(60 * 15);
        if (!c.walksToTheCard) {
            for (int slot : p.rt.findById(c.hero)->getComponent<PlayerPainter>()->progress()) EXPECT_EQ(slot, 0);
        }
    }
}

// A touch held across a load belongs to the scene it began in; a scene that play loaded takes
// no press in its first 0.3 s (18 frames at 60 per second), then presses count again.
TEST(Touch, TouchesAcrossALoadAndInTheFirstMomentsOfAScene) {
    struct Case {
        const char* what;
        bool pressBeforeTheLoad;
        int pressAfter;   // frames after the load (when the press is not before it)
        int hold;
        bool counts;
    };
    const Case cases[] = {
        {"pressed before the load, released after it", true, 0, 40, false},
        {"pressed in the first frame", false, 0, 40, false},
        {"pressed in the last frame that takes none", false, 17, 3, false},
        {"a one-frame tap in that time", false, 10, 0, false},
        {"pressed once the scene has settled", false, 18, 3, true},
        {"a one-frame tap then", false, 18, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Play p(1);   // the tutorial: its walker runs from the start, bound for the origin
        const vel::Vec2 ground{-3.0f, -2.5f};
        p.aim(ground);
        if (c.pressBeforeTheLoad) p.press();
        p.rt.loadScene(1);   // as Restart asks; the scene is new from the next frame
        p.frames(1);
        if (c.pressBeforeTheLoad) {
            p.frames(c.hold - 1);
            p.release();
        } else {
            p.frames(c.pressAfter);
            p.touch(ground, c.hold);
        }
        EXPECT_EQ(p.walker("player").walkTarget(), c.counts ? ground : (vel::Vec2{0.0f, 0.0f}));
    }
}

// A double tap on the tutorial's "Next" loads stage 1 with the first tap; the second lands on a
// choice card before stage 1 takes presses and chooses nothing.
TEST(Touch, ADoubleTapOnNextStageChoosesNothingOnTheNextStage) {
    for (const int gap : {6, 12, 17}) {
        SCOPED_TRACE("second tap " + std::to_string(gap) + " frames after the load");
        Play p(1);
        p.frames(30);
        p.touch(p.centreOf("next"), 2);
        ASSERT_EQ(p.rt.activeSceneIndex(), 2);
        p.frames(gap);
        p.touch(p.centreOf("chooseGirl"), 3);
        EXPECT_FALSE(p.rt.findById("player")->activeInHierarchy());
        EXPECT_FALSE(p.rt.findById("player2")->activeInHierarchy());
        EXPECT_TRUE(p.rt.findById("chooseGirl")->activeInHierarchy()) << "the cards still wait";
        p.frames(30);
        p.touch(p.centreOf("chooseGirl"), 3);
        EXPECT_TRUE(p.rt.findById("player")->activeInHierarchy()) << "a later tap chooses";
    }
}

// The paint pose holds the walker: a touch whose press or release falls in it is lost; one
// pressed after the pose counts, however long it is held.
TEST(Touch, TouchesAroundThePaintPose) {
    constexpr vel::Vec2 kSpot{0.0f, 0.0f};
    constexpr int kPoseFrames = 294;   // from the contact until the walker is free again
    struct Case {
        const char* what;
        int pressAt;     // frames after the contact
        int releaseAt;
        bool counts;
    };
    const Case cases[] = {
        {"pressed and released in the pose", 50, 60, false},
        {"pressed in the pose, released after it", 280, 320, false},
        {"pressed after the pose", 300, 330, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game_test::Stage1 s;
        s.start();
        s.frame();
        game_test::Stage1::placeAt(*s.trees[3], kSpot);
        s.frame();
        ASSERT_FALSE(s.walker->enabled());
        const vel::Vec2 away{-4.0f, 2.0f};
        vel::FrameInput down, up;
        down.pressed = true;
        down.pointer = up.pointer = s.screenOf(away);
        up.released = true;
        s.frames(c.pressAt - 1);
        s.frame(down);
        s.frames(c.releaseAt - c.pressAt - 1);
        s.frame(up);
        ASSERT_GT(c.pressAt, c.counts ? kPoseFrames : 0);
        s.frames(400 - c.releaseAt);
        ASSERT_TRUE(s.walker->enabled());
        EXPECT_EQ(s.walker->walkTarget(), c.counts ? away : kSpot);
    }
}
