// Stage 1 as shipped, tried the way a restless player would: changing the character in the
// middle of a paint pose, and waking the character with the button that switches the lamp off.
#include <gtest/gtest.h>

#include "painting/player_painter.hpp"
#include "player/tap_walker.hpp"
#include "stage1_fixture.hpp"

namespace {

class Stage1Lifecycle : public Stage1Play {
protected:
    vel::SceneObject& lily() { return byId("player"); }
    TapWalker& walker() { return *lily().getComponent<TapWalker>(); }
    PlayerPainter& paint() { return *lily().getComponent<PlayerPainter>(); }
    vel::Vec2 feet() {
        const vel::Vec3 p = lily().position();
        return {p.x, p.y};
    }
    vel::SceneObject& named(const char* name) {
        vel::SceneObject* o = rt.findByName(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    // Frames until `done` holds; -1 when it never did.
    template <class F>
    int until(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            frame();
        }
        return done() ? limit : -1;
    }
};

}  // namespace

TEST_F(Stage1Lifecycle, ChangingTheCharacterMidPoseGivesBackWhatThePaintSequenceHeld) {
    ASSERT_NE(until([&] { return feet() == walker().walkTarget(); }, 600), -1);
    vel::SceneObject& tree = named("Tree00");
    releaseAt(tree.placement2D().centre);
    ASSERT_NE(until([&] { return paint().bucket->activeSelf(); }, 600), -1) << "the paint pose never began";
    ASSERT_FALSE(walker().enabled());

    // Lily's object goes inactive in the middle of the pose: her sequence stops.
    for (const char* id : {"chooseAgain", "chooseBoy", "chooseAgain", "chooseGirl"}) {
        click(id);
        frame();
    }
    ASSERT_TRUE(lily().activeInHierarchy());
    EXPECT_TRUE(walker().enabled()) << "the stopped sequence gave the walker back";
    EXPECT_FALSE(paint().bucket->activeSelf());
    EXPECT_FALSE(paint().palette->activeSelf());
    EXPECT_FALSE(lily().animator()->get(vel::AnimParam("an2"))) << "the paint pose is left";
    EXPECT_EQ(paint().progress()[0], 0) << "a stopped sequence marks nothing";

    // And she walks again (to a point on the frame: she stands at the start, left of it).
    const vel::Vec2 from = feet();
    releaseAt({from.x + 4.0f, from.y});
    frames(10);
    EXPECT_NE(feet(), from);
    EXPECT_EQ(walker().walkTarget().x, from.x + 4.0f);
}

TEST_F(Stage1Lifecycle, ThePressThatWakesTheCharacterIsNotAWalkTarget) {
    ASSERT_NE(until([&] { return feet() == walker().walkTarget(); }, 600), -1);
    click("sleepOn");
    ASSERT_TRUE(named("tired").collider()->enabled());

    // A walk across the armed hay bed, to a point beyond it.
    const vel::Vec2 bed = named("tired").placement2D().centre;
    const vel::Vec2 beyond{bed.x + 3.0f, bed.y};
    releaseAt(beyond);
    const vel::Vec2 goal = walker().walkTarget();
    ASSERT_NE(until([&] { return !walker().enabled(); }, 60 * 20), -1) << "she never fell asleep";
    const vel::Vec2 asleepAt = feet();
    ASSERT_NE(asleepAt, goal);
    frame();
    expectDrawnOnTheBed("player");   // stopped at the bed's edge, she is drawn lying on it

    click("sleepOff");
    EXPECT_TRUE(walker().enabled()) << "switching the lamp off wakes her in the same frame";
    EXPECT_EQ(walker().walkTarget(), goal) << "the waking press is lost, not a walk target";
    ASSERT_NE(until([&] { return feet() == goal; }, 60 * 20), -1) << "she goes on to her old target";
    // awake, she is drawn where she stands again
    const layout::Box drawn = layout::spriteBox(lily());
    EXPECT_NEAR(0.5f * (drawn.x0 + drawn.x1), goal.x, 1e-4f);
    EXPECT_NEAR(drawn.y0 + 0.03f * drawn.height(), goal.y, 1e-4f);
    EXPECT_TRUE(byId("playerBrush").sprite()->visible);
}

TEST_F(Stage1Lifecycle, ChangingTheCharacterWhileSheSleepsLeavesHerAbleToWalk) {
    ASSERT_NE(until([&] { return feet() == walker().walkTarget(); }, 600), -1);
    click("sleepOn");
    const vel::Vec2 bed = named("tired").placement2D().centre;
    releaseAt(bed);
    ASSERT_NE(until([&] { return !walker().enabled(); }, 60 * 20), -1) << "she never fell asleep";
    for (const char* id : {"chooseAgain", "chooseBoy", "chooseAgain", "chooseGirl"}) {
        click(id);
        frame();
    }
    frames(2);
    ASSERT_TRUE(lily().activeInHierarchy());
    EXPECT_TRUE(walker().enabled());
    EXPECT_GT(walker().walkSpeed, 0.0f);
    EXPECT_FALSE(lily().animator()->get(vel::AnimParam("an2tsleep"))) << "hidden, she left the hay bed and woke";
}
