// Stage 1 as shipped, with the rival: its whole route with no taps, and the sleep zone.
#include <gtest/gtest.h>

#include <string>

#include "painting/player_painter.hpp"
#include "player/light.hpp"
#include "shell/start_game.hpp"
#include "player/tap_walker.hpp"
#include "rival/painting/rival_painter.hpp"
#include "rival/walker/rival_flag.hpp"
#include "rival/walker/rival_walker.hpp"
#include "stage1_fixture.hpp"

namespace {

constexpr int kRouteLimit = 60 * 60 * 8;   // eight minutes of play

class Stage1Rival : public Stage1Play {
protected:
    RivalWalker& walker() { return *byId("rival").getComponent<RivalWalker>(); }
    Light& lamp() { return *byId("sleepLamp").getComponent<Light>(); }
    bool allCopiesShown() {
        for (const vel::SceneObject* o : walker().copies.items()) if (!o->activeSelf()) return false;
        for (const vel::SceneObject* o : walker().doneFlags.items()) if (!o->activeSelf()) return false;
        return true;
    }
    bool finished() {
        const vel::Vec3 p = byId("rival").position(), f = byId("rivalFinish").position();
        return allCopiesShown() && p == f;
    }
    // Runs until `done` holds; returns the frames it took, or -1.
    template <class F>
    int runUntil(F done, int limit = kRouteLimit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            frame();
        }
        return -1;
    }
    bool asleep(const char* id) { return byId(id).animator()->get(vel::AnimParam("an2tsleep")); }
};

}  // namespace

TEST_F(Stage1Rival, WithNoTapsTheRivalPaintsItsWholeCopyAndEndsAtItsFinalPoint) {
    EXPECT_FALSE(byId("rival2").activeSelf());   // Lily's rival is Tom
    const int frames = runUntil([&] { return finished(); });
    ASSERT_GT(frames, 0) << "the rival never finished";
    // Lively, but beatable: more than three minutes, less than seven.
    EXPECT_GT(frames, 60 * 180);
    EXPECT_LT(frames, 60 * 420);
    EXPECT_FALSE(byId("rivalBrush").activeSelf());
    EXPECT_FLOAT_EQ(walker().walkSpeed, 0.5f);
    EXPECT_FALSE(byId("rival").getComponent<RivalPainter>()->enabled());
    // The easels' pieces come first in the route and take their own colour; the copies the rival's.
    const auto& obj = walker().copies.items();
    for (std::size_t k = 0; k < obj.size(); ++k)
        EXPECT_EQ(obj[k]->sprite()->tint, byId(k < 8 ? "colorsovale" : "colorref").sprite()->tint) << obj[k]->id();
    // Nothing counts the rival's work for the player.
    for (int slot : byId("player").getComponent<PlayerPainter>()->progress()) EXPECT_EQ(slot, 0);
    EXPECT_FALSE(byId("endButton").activeSelf());
}

// Done first, the rival raises its flag up the pole on its sign, and only then; the child
// still paints everything and finishes the stage.
TEST_F(Stage1Rival, DoneFirstTheRivalRaisesItsFlagOnTheSignAndTheChildStillFinishes) {
    vel::SceneObject& flag = byId("rivalFlag");
    const RivalFlag& raiser = *byId("rival").getComponent<RivalFlag>();
    const vel::Vec3 top = flag.localPosition();
    EXPECT_EQ(raiser.top, (vel::Vec2{top.x, top.y}));
    const auto done = [&] { return walker().standPoint() == walker().finalPoint(); };
    for (int i = 0; i < kRouteLimit && !done(); ++i) {
        ASSERT_FALSE(flag.activeSelf()) << "up with stops left, at frame " << i;
        frame();
    }
    ASSERT_TRUE(done()) << "the rival never finished";
    frame();
    ASSERT_TRUE(flag.activeSelf());
    EXPECT_NEAR(flag.localPosition().y, top.y - raiser.rise, 0.02f);
    float last = flag.localPosition().y;
    for (int i = 0; i < static_cast<int>(raiser.seconds * 60) + 2; ++i) {
        frame();
        EXPECT_GE(flag.localPosition().y, last);
        last = flag.localPosition().y;
    }
    EXPECT_EQ(flag.localPosition(), top);
    EXPECT_FALSE(byId("endButton").activeSelf());

    const vel::Rgba brush = byId("playerBrush").sprite()->tint;
    const Painted n = paintTheTable(brush, [](const PaintRow&) {});
    EXPECT_EQ(n.tints + n.easels, 29);
    EXPECT_GE(runUntil([&] { return byId("endButton").activeSelf(); }, 60 * 10), 0) << "no end button";
    EXPECT_TRUE(flag.activeSelf());
    EXPECT_EQ(flag.localPosition(), top);
}

// Choosing the other character halfway up: its rival, Tom's Lily, takes the flag on to the top.
TEST_F(Stage1Rival, TheOtherCharactersRivalTakesAHalfRaisedFlagOnUp) {
    vel::SceneObject& flag = byId("rivalFlag");
    const RivalFlag& raiser = *byId("rival").getComponent<RivalFlag>();
    ASSERT_GE(runUntil([&] { return flag.activeSelf(); }), 0) << "never raised";
    frames(static_cast<int>(raiser.seconds * 30));
    const float half = flag.localPosition().y;
    ASSERT_LT(half, raiser.top.y);
    StartGame& choice = *byId("choice").getComponent<StartGame>();
    choice.Open();
    frames(30);
    choice.Chose2();
    ASSERT_TRUE(byId("rival2").activeInHierarchy());
    frames(static_cast<int>(raiser.seconds * 60));
    EXPECT_TRUE(flag.activeSelf());
    EXPECT_FLOAT_EQ(flag.localPosition().y, raiser.top.y);
}

TEST_F(Stage1Rival, AnArmedZoneOnTheRouteHoldsTheRivalUntilItIsDisarmed) {
    lamp().Active();
    ASSERT_GT(runUntil([&] { return asleep("rival"); }), 0) << "the rival never reached the sleep zone";
    EXPECT_FLOAT_EQ(walker().walkSpeed, 0.0f);
    const vel::Vec3 where = byId("rival").position();
    for (int i = 0; i < 60 * 30; ++i) frame();   // half a minute: it stays put
    EXPECT_EQ(byId("rival").position(), where);
    EXPECT_TRUE(asleep("rival"));
    EXPECT_FALSE(finished());

    lamp().DeActive();
    frame();
    EXPECT_FALSE(asleep("rival"));
    EXPECT_FLOAT_EQ(walker().walkSpeed, 1.4f);
    EXPECT_GT(runUntil([&] { return finished(); }), 0);
    EXPECT_FLOAT_EQ(walker().walkSpeed, 0.5f);
}

TEST_F(Stage1Rival, ThePlayerSleepsInTheArmedZoneWithTheLampsHidden) {
    lamp().Active();
    const vel::Vec3 zone = byId("tired").position();
    releaseAt({zone.x - 0.3f, zone.y});
    ASSERT_GT(runUntil([&] { return asleep("player"); }, 60 * 30), 0);
    EXPECT_FALSE(byId("player").getComponent<TapWalker>()->enabled());
    EXPECT_FALSE(byId("player").getComponent<PlayerPainter>()->enabled());
    for (int k = 1; k <= 6; ++k) EXPECT_FALSE(byId(("lamp" + std::to_string(k)).c_str()).activeSelf()) << k;
    const vel::Vec3 where = byId("player").position();
    releaseAt({-5.0f, -3.0f});   // lost: the walker is off
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_EQ(byId("player").position(), where);

    lamp().DeActive();
    frame();
    EXPECT_FALSE(asleep("player"));
    EXPECT_TRUE(byId("player").getComponent<TapWalker>()->enabled());
    EXPECT_FLOAT_EQ(byId("player").getComponent<TapWalker>()->walkSpeed, 1.2f);
    for (int k = 1; k <= 6; ++k) EXPECT_TRUE(byId(("lamp" + std::to_string(k)).c_str()).activeSelf()) << k;
}
