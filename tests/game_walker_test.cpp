// The player's tap-to-walk controller: moving, facing, taps, walking animation and the
// paint targets' colliders, for every stage's walker.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game_rig.hpp"
#include "player/tap_walker.hpp"

using namespace game_test;

namespace {

// Drives a TapWalker one frame at a time with simulated taps and compares the character's
// position, facing, animator booleans and target colliders with exact values. Most of the tests
// use the Stage1 rig, while the last two build a World by hand to choose the stage table and the
// colliders. In each case the rig is arranged first, then started, then stepped, because the
// walker takes its first target at start. Taken together the tests fix the order of work inside a
// frame: turn and step towards the old target, read the tap, then decide between walking and
// standing.
const std::vector<std::pair<std::string, bool>> kWalking{
    {"an2t3", false}, {"an3t2", true}, {"an1", true}, {"an2", false}, {"an1t2", true}, {"an2t1", false}};
// Differs from kWalking only in an2t3 and an3t2; the other four names hold the same value in both
// tables. Entries are looked up by name, so their order is free.
const std::vector<std::pair<std::string, bool>> kStanding{
    {"an2t3", true}, {"an3t2", false}, {"an2", false}, {"an1", true}, {"an1t2", true}, {"an2t1", false}};

// Uses EXPECT, so one call reports every wrong boolean; `what` tells apart several calls within
// one test.
void expectBooleans(const vel::Animator& anim, const std::vector<std::pair<std::string, bool>>& want,
                    const char* what) {
    for (const auto& [name, value] : want) EXPECT_EQ(anim.get(vel::AnimParam(name)), value) << what << ": " << name;
}

// Counts over the half-open range [from, to). Every object in it must have a collider and `to`
// must not exceed the list's size, as neither is checked.
int collidersOn(const std::vector<vel::SceneObject*>& list, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from; i < to; ++i) n += list[i]->collider()->enabled() ? 1 : 0;
    return n;
}

}  // namespace

TEST(GameWalker, StepsAtSpeedAndLandsExactlyOnTheTappedPoint) {
    Stage1 s({0.0f, 0.0f}, 4.0f);
    // The depth starts off zero so that the z check in the loop proves a step writes 0, instead of
    // finding a zero that was already there.
    s.hero->setLocalPosition({0.0f, 0.0f, 0.7f});
    s.start();
    s.frame();
    s.tap({2.0f, 1.5f});   // 2.5 away
    const vel::Vec2 goal = s.walker->walkTarget();
    ASSERT_EQ(goal, (vel::Vec2{2.0f, 1.5f}));

    const float step = 4.0f * kDt;
    vel::Vec2 last = s.heroAt();
    int moving = 0;
    // The comparison is exact, so the loop ends early only if the last step lands on the goal
    // itself; the cap of 100 stops a walker that overshoots from looping for good.
    while (s.heroAt() != goal && moving < 100) {
        s.frame();
        ++moving;
        const vel::Vec2 now = s.heroAt();
        const float moved = std::hypot(now.x - last.x, now.y - last.y);
        // The small factor allows for float rounding in the subtraction and the hypotenuse, not
        // for a longer step.
        EXPECT_LE(moved, step * 1.0001f) << "frame " << moving;
        EXPECT_EQ(s.hero->position().z, 0.0f);
        last = now;
    }
    // A step is 4/60, about 0.067, and 2.5 / 0.067 is 37.5: 37 full steps leave about 0.033 for
    // the 38th. The tap's own frame adds no step, since the target was still the old one when that
    // frame moved.
    EXPECT_EQ(moving, 38);   // ceil(2.5 / step): the last step is a short one onto the point
    EXPECT_EQ(s.heroAt(), goal);
    s.frames(5);
    EXPECT_EQ(s.heroAt(), goal) << "a standing character stays put";
}

TEST(GameWalker, FacesTheWayItGoesFromTheFrameAfterTheTap) {
    Stage1 s;
    s.start();
    s.frame();
    // The art faces left unturned, and facing right is a half turn about y.
    const vel::Vec3 left{0.0f, 0.0f, 0.0f}, right{0.0f, 180.0f, 0.0f};

    s.tap({3.0f, 0.0f});
    EXPECT_EQ(s.hero->eulerAngles(), left) << "facing is decided before the tap is read";
    s.frame();
    EXPECT_EQ(s.hero->eulerAngles(), right);
    EXPECT_EQ(s.dia->eulerAngles(), left) << "dia is never shown mirrored";

    s.tap({-3.0f, 0.0f});
    EXPECT_EQ(s.hero->eulerAngles(), right);
    s.frame();
    EXPECT_EQ(s.hero->eulerAngles(), left);

    // Sideways to the right, then straight up: no turn on the way up.
    s.tap({2.0f, 0.0f});
    // Waits for x to be exactly 2, so that the next walk has no sideways part at all. Any
    // remainder in x would count as a direction and could turn the character.
    ASSERT_NE(s.runUntil([&] { return s.heroAt() == vel::Vec2{2.0f, 0.0f}; }), -1);
    EXPECT_EQ(s.hero->eulerAngles(), right);
    s.tap({2.0f, 3.0f});
    ASSERT_NE(s.runUntil([&] { return s.heroAt() == vel::Vec2{2.0f, 3.0f}; }), -1);
    EXPECT_EQ(s.hero->eulerAngles(), right) << "kept the facing of the last sideways walk";
}

TEST(GameWalker, ATapRetargetsAtOnceAndCountsOverButtonsToo) {
    Stage1 s;
    s.dt = 1.0f / 64.0f;   // steps of exactly 1/16 world unit
    auto& menuButton = s.button("pause", {5.0f, 4.0f}, *s.walker, "colliderClose");
    (void)menuButton;
    s.start();
    s.frame();
    s.tap({2.0f, 0.0f});
    s.frames(8);
    // Eight steps of 1/16 make 0.5, which binary floats hold exactly, so the equality is fair. The
    // frame that read the tap moved nothing.
    ASSERT_EQ(s.heroAt(), (vel::Vec2{0.5f, 0.0f}));
    EXPECT_EQ(collidersOn(s.targets, 0, 29), 0);

    // A tap on the spot where this frame's step puts the character: it stands in that
    // same frame, since the tap is read before the walking test.
    s.tap({0.5625f, 0.0f});
    // The frame first steps from 0.5 to 0.5625 towards the old target (2, 0), then reads the tap
    // and finds no distance left. Testing for walking before reading the tap would leave the
    // walking booleans set and the colliders off for one frame more.
    ASSERT_EQ(s.heroAt(), (vel::Vec2{0.5625f, 0.0f}));
    expectBooleans(*s.hero->animator(), kStanding, "tap on the spot");
    EXPECT_EQ(collidersOn(s.targets, 0, 29), 29);

    // A release over an on-screen button moves the walk target as well.
    s.press(menuButton);
    EXPECT_EQ(s.walker->walkTarget(), (vel::Vec2{5.0f, 4.0f}));
    s.frame();
    EXPECT_GT(s.heroAt().x, 0.5625f);
}

TEST(GameWalker, BooleansForWalkingAndStanding) {
    {
        Stage1 walking;
        // Has to come before start(), which copies the point's position into the walk target.
        walking.point->setLocalPosition({2.0f, 0.0f, 0.0f});
        walking.start();
        walking.frame();
        expectBooleans(*walking.hero->animator(), kWalking, "walking");
    }
    {
        Stage1 standing;
        standing.start();
        standing.frame();
        expectBooleans(*standing.hero->animator(), kStanding, "standing");

        // The paint pose set by someone else is overwritten on the next frame.
        vel::Animator& anim = *standing.hero->animator();
        // All three values are the opposite of kStanding, and the walk state does not change in
        // between, so this fails if the booleans were written only when walking begins or ends.
        anim.set(vel::AnimParam("an1"), false);
        anim.set(vel::AnimParam("an2"), true);
        anim.set(vel::AnimParam("an2t1"), true);
        standing.frame();
        expectBooleans(anim, kStanding, "after a pose");
    }
}

TEST(GameWalker, StartsTowardsPointWithCollidersOffUntilItArrives) {
    Stage1 s;
    s.point->setLocalPosition({1.1f, 0.0f, 0.0f});
    s.start();
    // Checked before any frame has run: start() itself hides both objects.
    EXPECT_FALSE(s.b1->activeSelf());
    EXPECT_FALSE(s.b2->activeSelf());
    const vel::Vec2 goal{1.1f, 0.0f};
    EXPECT_EQ(s.walker->walkTarget(), goal);
    s.frame();
    expectBooleans(*s.hero->animator(), kWalking, "setting off");
    EXPECT_EQ(collidersOn(s.targets, 0, 29), 0);
    const int frames = s.runUntil([&] { return s.heroAt() == goal; });
    // 1.1 / (4/60) is 16.5 steps, rounded up to 17, and the frame above already took the first.
    ASSERT_EQ(frames, 16);   // 1.1 units at 4/60 per frame: 17 frames in all
    expectBooleans(*s.hero->animator(), kStanding, "arrived");
    EXPECT_EQ(collidersOn(s.targets, 0, 29), 29) << "opened on the first standing frame";
}

TEST(GameWalker, SpeedZeroKeepsWalkingStateUntilTheSpeedComesBack) {
    Stage1 s;
    s.start();
    s.frame();
    s.walker->walkSpeed = 0.0f;
    s.tap({2.0f, 0.0f});
    // Walking is judged by the distance left to the target, not by movement, so at speed 0 the
    // character stands still with walking booleans and closed colliders.
    s.frames(30);
    EXPECT_EQ(s.heroAt(), (vel::Vec2{0.0f, 0.0f}));
    expectBooleans(*s.hero->animator(), kWalking, "speed 0");
    EXPECT_EQ(collidersOn(s.targets, 0, 29), 0);

    s.walker->walkSpeed = 4.0f;
    ASSERT_NE(s.runUntil([&] { return s.heroAt() == vel::Vec2{2.0f, 0.0f}; }, 100), -1);
    expectBooleans(*s.hero->animator(), kStanding, "arrived");
}

TEST(GameWalker, WhileDisabledNothingMovesAndReleasesAreLost) {
    Stage1 s;
    s.start();
    s.frame();
    s.tap({2.0f, 0.0f});
    s.frames(3);
    // Three steps bring it to about 0.2, well short of the target, so the walk is cut off midway.
    const vel::Vec2 stoppedAt = s.heroAt();
    s.walker->setEnabled(false);
    s.tap({-3.0f, 2.0f});
    s.frames(10);
    EXPECT_EQ(s.heroAt(), stoppedAt);
    expectBooleans(*s.hero->animator(), kWalking, "frozen with its last booleans");

    s.walker->setEnabled(true);
    ASSERT_NE(s.runUntil([&] { return s.heroAt() == vel::Vec2{2.0f, 0.0f}; }, 100), -1)
        << "resumes to the old target; the release while disabled was lost";
}

TEST(GameWalker, TimeScaleZeroFreezesTheWalkButTapsStillCount) {
    Stage1 s;
    s.start();
    s.frame();
    s.rt.setTimeScale(0.0f);
    s.tap({2.0f, 0.0f});
    // Frames still run at time scale 0, but the step has no length. The tap, the booleans and the
    // colliders are handled all the same, so the walk sets off once the scale is back at 1.
    s.frames(20);
    EXPECT_EQ(s.heroAt(), (vel::Vec2{0.0f, 0.0f}));
    EXPECT_EQ(s.walker->walkTarget(), (vel::Vec2{2.0f, 0.0f}));
    expectBooleans(*s.hero->animator(), kWalking, "paused");
    EXPECT_EQ(collidersOn(s.targets, 0, 29), 0);

    s.rt.setTimeScale(1.0f);
    s.frame();
    EXPECT_GT(s.heroAt().x, 0.0f);
}

// Every stage's walker, with its shipped table, switches its own number of leading `colls`
// entries; the tutorial's walks to the world origin first.
namespace {

// Builds one stage's walker by hand around its shipped table and walks it once. The character
// starts at (1, 1), which is neither possible goal, so both kinds of stage have a way to go and a
// moment of arrival.
void checkVariant(const char* className, const char* sceneFile, std::size_t switched, bool usesPoint) {
    SCOPED_TRACE(className);
    World w;
    vel::SceneObject& hero = w.object("hero", "Girl", {1.0f, 1.0f});
    hero.addCollider();
    w.animate(hero, "anim/girl.json");
    vel::SceneObject& dia = w.object("dia", "Dialogue");
    vel::SceneObject& point = w.object("point", "Start", {3.0f, 1.0f});
    std::vector<vel::SceneObject*> colls;
    // Makes one target more than the stage switches, for instance c0 to c3 for a count of 3, so
    // the last shows where switching stops. They stand 3 apart around (100, 100), far from the
    // walk, so that no contact interferes.
    for (std::size_t i = 0; i <= switched; ++i) {
        vel::SceneObject& t = w.trigger("c" + std::to_string(i), "Target", {100.0f + 3.0f * i, 100.0f});
        // Starting switched off, the extra target would be found on if the walker opened one entry
        // too many.
        t.collider()->setEnabled(false);
        colls.push_back(&t);
    }
    TapWalker& walker =
        w.scene->addComponent<TapWalker>(hero, shippedTable<WalkerTable>(sceneFile, className), true, className);
    walker.bucket = &w.object("b1", "Bucket");
    walker.palette = &w.object("b2", "Brush");
    walker.startPoint = &point;
    walker.character = &hero;
    walker.nameTag = &dia;
    walker.paintTargets = vel::ObjectList(colls);
    walker.walkSpeed = 6.0f;
    w.start();

    const vel::Vec2 goal = usesPoint ? vel::Vec2{3.0f, 1.0f} : vel::Vec2{0.0f, 0.0f};
    EXPECT_EQ(walker.walkTarget(), goal);
    EXPECT_EQ(walker.stage().switchedColliders, switched);
    w.frame();
    EXPECT_EQ(collidersOn(colls, 0, colls.size()), 0);
    ASSERT_NE(w.runUntil([&] {
        const vel::Vec3 p = hero.position();
        return vel::Vec2{p.x, p.y} == goal;
    }), -1);
    EXPECT_EQ(collidersOn(colls, 0, switched), static_cast<int>(switched));
    EXPECT_FALSE(colls[switched]->collider()->enabled()) << "entries past the stage's count are left alone";

    const vel::ClassInfo* info = walker.classInfo();
    EXPECT_EQ(info->name, className);
    // The class description has to agree with the table: the list's minimum length is the number
    // switched, and a `point` field exists only where the walk starts towards one.
    EXPECT_EQ(info->findField("colls")->minLength, switched);
    EXPECT_EQ(info->findField("point") != nullptr, usesPoint);
}

}  // namespace

TEST(GameWalker, EachStageSwitchesItsOwnLeadingColliders) {
    // The counts are written out and not read from the scenes, so a change to a shipped table has
    // to be made here as well.
    checkVariant("PlayerMove", "stage1.json", 29, true);
    checkVariant("PlayerMoveSt2", "stage2.json", 49, true);
    checkVariant("PlayerMoveSt3", "stage3.json", 44, true);
    checkVariant("PlayerMoveTutorial", "tutorial.json", 3, false);
}

TEST(GameWalker, StageThreeScalesOnlyWhileWalkingTowardsTheLastDepthZone) {
    World w;
    vel::SceneObject& hero = w.object("hero", "Girl");
    hero.addCollider().size = {0.2f, 0.2f};
    w.animate(hero, "anim/girl.json");
    std::vector<vel::SceneObject*> colls;
    for (int i = 0; i < 44; ++i) colls.push_back(&w.trigger("c" + std::to_string(i), "T", {100.0f + 3 * i, 100.0f}));
    // Spans x from 2.75 to 3.25. The character's 0.2 wide collider reaches only 2.1 when it stands
    // at x = 2, so the first walk below makes no contact.
    vel::SceneObject& zone1 = w.trigger("z1", "Scale1", {3.0f, 0.0f}, {0.5f, 4.0f});
    auto& walker = w.scene->addComponent<TapWalker>(hero, WalkerTable{44, true, true}, true, "PlayerMoveSt3");
    walker.bucket = &w.object("b1", "Bucket");
    walker.palette = &w.object("b2", "Brush");
    walker.startPoint = &w.object("point", "Start");   // stands at first
    walker.character = &hero;
    walker.nameTag = &w.object("dia", "Dialogue");
    walker.paintTargets = vel::ObjectList(colls);
    walker.walkSpeed = 3.0f;
    walker.scaleRate = 0.5f;
    // The three pairs differ, so the goal alone shows which zone was touched last. Within a pair x
    // and y are equal, which keeps the change on the diagonal.
    walker.nearScaleX = 0.5f, walker.nearScaleY = 0.5f;    // Scale0 and the start
    walker.middleScaleX = 2.0f, walker.middleScaleY = 2.0f;    // Scale1
    walker.farScaleX = 3.0f, walker.farScaleY = 3.0f;    // Scale2
    w.start();
    EXPECT_EQ(walker.scaleGoal(), (vel::Vec3{0.5f, 0.5f, 0.0f}));

    w.frames(10);
    EXPECT_EQ(hero.localScale(), (vel::Vec3{1.0f, 1.0f, 1.0f})) << "standing frames leave the scale";

    w.tap({2.0f, 0.0f});   // short of the zone
    w.frame();
    const vel::Vec3 s1 = hero.localScale();
    // About 0.0059 with these numbers, leaving a scale near 0.994. Only x and y share the step; z
    // goes to the goal's 0 at once and takes no part in the length.
    const float shrink = 0.5f * kDt / std::sqrt(2.0f);   // Speed * dt along the diagonal
    EXPECT_FLOAT_EQ(s1.x, 1.0f - shrink);
    EXPECT_FLOAT_EQ(s1.y, 1.0f - shrink);
    EXPECT_EQ(s1.z, 0.0f);
    ASSERT_NE(w.runUntil([&] { return hero.position().x == 2.0f; }), -1);
    // Some 40 steps at 3/60 shrink the scale to about 0.76, still above the goal of 0.5. That it
    // then holds shows that scaling stops with the walk, not because the goal was reached.
    const vel::Vec3 arrived = hero.localScale();
    w.frames(10);
    EXPECT_EQ(hero.localScale(), arrived);

    // Into the Scale1 zone and out the other side: the goal turns to (c, d).
    walker.setEnabled(false);
    hero.setLocalPosition({3.0f, 0.0f, 0.0f});   // carried into the zone while held
    w.frames(2);
    EXPECT_EQ(walker.scaleGoal(), (vel::Vec3{2.0f, 2.0f, 0.0f})) << "contacts count while disabled";
    EXPECT_EQ(hero.localScale(), arrived);
    walker.setEnabled(true);
    w.tap({6.0f, 0.0f});
    w.frame();
    // Only the direction is checked, because the old target (2, 0) is still set when the walker is
    // enabled, so the frame that reads the tap walks and scales too.
    EXPECT_GT(hero.localScale().x, arrived.x);
    (void)zone1;
}
