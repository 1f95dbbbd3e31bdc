// Sleep in the zone "tired" for the player's character and the rival, and the lamp that arms it.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game_rival_rig.hpp"

using namespace game_test;

namespace {

// The filter for sleepParams: other parameters of the animator, such as those of the gait, are
// left out of the comparison with kAsleep.
const std::set<std::string> kSleepNames{"an2tsleep", "ansleept2", "an3tsleep", "ansleept3", "an1tsleep", "ansleept1"};

// The sleep booleans in the order in which they were first set.
std::vector<std::pair<std::string, bool>> sleepParams(const vel::Animator& anim) {
    // Keeps the order of params(), so comparing the result with kAsleep checks the order of
    // setting as well as the values.
    std::vector<std::pair<std::string, bool>> out;
    for (const auto& p : anim.params())
        if (kSleepNames.count(p.first)) out.push_back(p);
    return out;
}

// Goes by each object's own active flag, which is what the sleep classes switch on the buttons.
int shown(const std::vector<vel::SceneObject*>& objects) {
    int n = 0;
    for (auto* o : objects) n += o->activeSelf() ? 1 : 0;
    return n;
}

}  // namespace

// Walks into the zone on its way to (6, 0); a tap while asleep; the lamp switched off wakes it.
TEST(GameSleep, PlayerStopsWhereTheContactBeganAndWakesOnTheLamp) {
    for (Variant v : {Variant::Stage1, Variant::Stage2, Variant::Stage3}) {
        SCOPED_TRACE(variantName(v));
        // Stage 1 differs from the other two in what it switches off: there the walker and the
        // painter are disabled during sleep, while on stages 2 and 3 the walker stays enabled with
        // a speed of 0.
        const bool stage1 = v == Variant::Stage1;
        PlayerRig p(v);
        // The zone has to exist before start(), so each test builds it between the rig and the
        // start. It lies across the straight way from the origin to the tap at (6, 0).
        SleepZone z(p, {3.0f, 0.0f}, {1.0f, 1.0f});
        p.start();
        p.frame();
        p.tap({6.0f, 0.0f});
        // runUntil gives -1 when the condition has not come true within the given number of
        // frames. The test stops here in that case, since the position read next would mean
        // nothing.
        ASSERT_NE(p.runUntil([&] { return asleep(*p.hero); }, 200), -1);
        const vel::Vec2 stopped = p.at();
        // A zone one unit wide around x = 3 begins at x = 2.5. The character has a width of its
        // own and touches it a little earlier, hence a stop between 2 and 2.5.
        EXPECT_GT(stopped.x, 2.0f);
        EXPECT_LT(stopped.x, 2.5f) << "stops at the zone's edge, short of its target";
        EXPECT_EQ(sleepParams(*p.hero->animator()), kAsleep);
        EXPECT_EQ(shown(p.buttons), 0);
        EXPECT_EQ(p.walker->walkSpeed, 0.0f);
        EXPECT_EQ(p.walker->enabled(), !stage1);
        if (stage1) {
            EXPECT_FALSE(p.paint->enabled());
        }

        p.tap({-2.0f, 0.0f});   // lost on stage 1, where the walker is off
        p.frames(30);
        EXPECT_EQ(p.at(), stopped);
        // On stages 2 and 3 the enabled walker still has a goal, so it goes on reporting a walk to
        // the animator although a speed of 0 keeps the character in place.
        if (!stage1) {
            expectGait(*p.hero->animator(), kRivalWalking, "asleep, reporting a walk");
        }

        // The lamp is switched off between two frames, and the single frame after it must be
        // enough to end the contact and undo the sleep.
        z.light->DeActive();
        p.frame();
        EXPECT_FALSE(asleep(*p.hero)) << "wakes in the frame the zone goes off";
        expectGait(*p.hero->animator(), kAwake, "awake");
        EXPECT_EQ(shown(p.buttons), 6);
        EXPECT_EQ(p.walker->walkSpeed, 1.2f);
        EXPECT_TRUE(p.walker->enabled());
        if (stage1) {
            EXPECT_TRUE(p.paint->enabled());
        }

        // The goal tells whether the tap made during sleep was heard. Stage 1's walker was off and
        // keeps (6, 0); the walkers of stages 2 and 3 took (-2, 0) as their new goal while
        // standing still.
        const vel::Vec2 goal = stage1 ? vel::Vec2{6.0f, 0.0f} : vel::Vec2{-2.0f, 0.0f};
        const vel::Vec2 from = p.at();
        p.frame();
        // One frame at speed 1.2 covers 1.2 * kDt. The distance is taken without its sign because
        // stage 1 walks right and the others left.
        EXPECT_NEAR(std::hypot(p.at().x - from.x, p.at().y - from.y), 1.2f * kDt, 1e-5f);
        // The goal is compared exactly, so the walker must land on it and not merely come near. On
        // stage 1 the way leads through the zone, which shows that it no longer puts anyone to
        // sleep.
        EXPECT_NE(p.runUntil([&] { return p.at() == goal; }, 600), -1);
    }
}

TEST(GameSleep, TheLampArmsTheZoneOverAStandingCharacter) {
    PlayerRig p(Variant::Stage2);
    SleepZone z(p, {0.0f, 0.0f}, {2.0f, 2.0f});
    // Switched off before the start, so that the character stands inside the zone from the first
    // frame without a contact.
    z.zone->collider()->setEnabled(false);
    p.start();
    p.frames(10);
    EXPECT_FALSE(asleep(*p.hero)) << "a zone whose collider is off puts nobody to sleep";
    z.light->Active();
    // Active() turns the collider on at once, which is checked before a frame has run. The sleep
    // itself needs the next frame, in which the contact begins.
    EXPECT_TRUE(z.zone->collider()->enabled());
    p.frame();
    EXPECT_TRUE(asleep(*p.hero));
    EXPECT_EQ(p.walker->walkSpeed, 0.0f);
}

TEST(GameSleep, WakingShowsEverySleepButtonEvenOnesHiddenBefore) {
    PlayerRig p(Variant::Stage3);
    p.buttons[4]->setActive(false);   // hidden by the scene for its own reasons
    SleepZone z(p, {0.0f, 0.0f}, {2.0f, 2.0f});
    p.start();
    p.frame();
    ASSERT_TRUE(asleep(*p.hero));
    EXPECT_EQ(shown(p.buttons), 0);
    z.light->DeActive();
    p.frame();
    // Six and not five: waking shows the whole list and does not restore the state it found, so
    // the button hidden above comes back too.
    EXPECT_EQ(shown(p.buttons), 6);
}

TEST(GameSleep, DeActFromTheSceneGivesTheWalkerBackButTheCharacterSleepsOn) {
    PlayerRig p(Variant::Stage1);
    SleepZone z(p, {0.0f, 0.0f}, {2.0f, 2.0f});
    p.start();
    p.frame();
    ASSERT_TRUE(asleep(*p.hero));
    // Calls the component directly while the contact lasts. It returns the walker, the painter and
    // the speed, but leaves the sleep booleans and the hidden buttons, which change back when the
    // contact ends.
    p.sleeper->resumeOnWaking();
    EXPECT_TRUE(p.walker->enabled());
    EXPECT_TRUE(p.paint->enabled());
    EXPECT_EQ(p.walker->walkSpeed, 1.2f);
    EXPECT_TRUE(asleep(*p.hero));
    EXPECT_EQ(shown(p.buttons), 0);

    // Walking out of the zone ends the contact: awake at last.
    p.tap({4.0f, 0.0f});
    // The zone is still on here, unlike in the tests that use the lamp, so the character's own
    // leaving is what ends the sleep.
    ASSERT_NE(p.runUntil([&] { return !asleep(*p.hero); }, 200), -1);
    EXPECT_EQ(shown(p.buttons), 6);
}

// The rival walks into the zone on its way to its first stand point at (6, 0).
TEST(GameSleep, RivalStopsWhereTheContactBeganAndWakesAtItsOwnSpeed) {
    for (Variant v : {Variant::Stage1, Variant::Stage2, Variant::Stage3}) {
        SCOPED_TRACE(variantName(v));
        const bool stage2 = v == Variant::Stage2;
        // The rig adds the sleep component on request, and the first stand point is moved to (6,
        // 0) so that the rival has to cross the zone.
        RivalRig::Options o;
        o.firstStop = {6.0f, 0.0f};
        o.sleeper = true;
        RivalRig r(v, o);
        SleepZone z(r, {3.0f, 0.0f}, {1.0f, 1.0f});
        r.start();
        ASSERT_NE(r.runUntil([&] { return asleep(*r.rival); }, 200), -1);
        const vel::Vec2 stopped = r.at();
        EXPECT_GT(stopped.x, 2.0f);
        EXPECT_LT(stopped.x, 2.5f);
        EXPECT_EQ(sleepParams(*r.rival->animator()), kAsleep);
        EXPECT_EQ(r.walker->walkSpeed, 0.0f);
        // With the walker enabled on stages 1 and 3, the speed of 0 alone keeps the rival in place
        // there.
        EXPECT_EQ(r.walker->enabled(), !stage2) << "only stage 2 switches the walker off";
        EXPECT_EQ(shown(r.sleepButtons), stage2 ? 0 : 6) << "only stage 2 hides buttons";

        // Its route choices go on while it sleeps.
        r.ref[0]->setActive(true);
        // Choosing with ref[0] active moves the route on to stand point 1. The new goal is stored
        // although the rival cannot walk, and the last check of the loop relies on it.
        r.choose();
        EXPECT_EQ(r.standIndex(), 1);
        r.frames(30);
        EXPECT_EQ(r.at(), stopped);
        expectGait(*r.rival->animator(), kRivalWalking, "asleep");
        EXPECT_FALSE(r.coli->collider()->enabled());

        z.light->DeActive();
        r.frame();
        EXPECT_FALSE(asleep(*r.rival));
        expectGait(*r.rival->animator(), kAwake, "awake");
        EXPECT_EQ(r.walker->walkSpeed, 1.4f);
        EXPECT_TRUE(r.walker->enabled());
        EXPECT_EQ(shown(r.sleepButtons), 6);
        const vel::Vec2 from = r.at();
        r.frame();
        // Compares x alone, with its sign, so it also requires the next step to go straight to the
        // right, towards the stand point chosen in the meantime.
        EXPECT_NEAR(r.at().x - from.x, 1.4f * kDt, 1e-5f);
        EXPECT_NE(r.runUntil([&] { return r.at() == r.posOf(*r.colls[1]); }, 600), -1)
            << "on to the stand point chosen while it slept";
    }
}

TEST(GameSleep, RivalWakesAtOnePointFourAlsoAfterItsRouteIsFinished) {
    for (Variant v : {Variant::Stage1, Variant::Stage2}) {
        SCOPED_TRACE(variantName(v));
        RivalRig::Options o;
        o.sleeper = true;
        RivalRig r(v, o);
        SleepZone z(r, {0.0f, 0.0f}, {2.0f, 2.0f});
        // The zone is kept off until the route is finished, because the speed of 0.5 has to be in
        // place before the sleep begins.
        z.zone->collider()->setEnabled(false);
        r.start();
        r.frame();
        for (auto* f : r.ref) f->setActive(true);
        for (auto* f : r.obj) f->setActive(true);
        r.choose();
        // With all of `ref` and `obj` active, the choice ends the route and slows the rival to
        // 0.5. This is the point of the test: waking sets a fixed 1.4 and does not bring back the
        // speed from before the sleep.
        ASSERT_EQ(r.walker->walkSpeed, 0.5f);
        z.light->Active();
        r.frame();
        ASSERT_TRUE(asleep(*r.rival));
        EXPECT_EQ(r.walker->walkSpeed, 0.0f);
        z.light->DeActive();
        r.frame();
        EXPECT_EQ(r.walker->walkSpeed, 1.4f);
    }
}

// Two things hold the rival here by different means: the reveal disables its walker, while stage
// 1's sleep sets the speed to 0. The end of one must not undo the other.
TEST(GameSleep, RevealEndingWhileTheStageOneRivalSleepsLeavesItStill) {
    RivalRig::Options o;
    o.painter = true;
    o.sleeper = true;
    RivalRig r(Variant::Stage1, o);
    SleepZone z(r, {0.0f, 0.0f}, {2.0f, 2.0f});
    z.zone->collider()->setEnabled(false);
    vel::SceneObject& tree = r.probe("Tree2");
    r.start();
    r.frame();
    r.touch(tree);
    r.frame();
    ASSERT_FALSE(r.walker->enabled()) << "the reveal holds the walker";
    z.light->Active();
    r.frame();
    ASSERT_TRUE(asleep(*r.rival));
    const vel::Vec2 still = r.at();
    // Long enough for the reveal to run out, as the shown tree and the enabled walker confirm
    // right after.
    r.frames(300);
    EXPECT_TRUE(r.trees[2]->activeSelf());
    EXPECT_TRUE(r.walker->enabled()) << "the reveal's end frees the walker";
    EXPECT_EQ(r.walker->walkSpeed, 0.0f);
    EXPECT_EQ(r.at(), still);
    expectGait(*r.rival->animator(), kRivalWalking, "freed but asleep");
    z.light->DeActive();
    // Two frames, because the first one wakes the rival and the step follows in the next.
    r.frames(2);
    EXPECT_NE(r.at(), still);
}

// What the scene author sets on each sleep class, as its shipped table declares it, and on the lamp.
TEST(GameSleep, DeclaredFieldsAndHandlers) {
    // The expected declaration of one field. A `min` of 0 means that no minimum length is
    // declared, and an empty `carries` means that no particular class is asked for.
    struct Field {
        std::string name;
        std::size_t min;
        bool optional;
        std::string carries;   // the walker's class a reference must be
    };
    struct Case {
        const char* cls;
        const char* scene;   // the shipped scene whose table declares it; "" for a class of its own
        std::vector<Field> fields;
        std::vector<std::string> handlers;
    };
    const std::vector<std::string> act{"Act", "DeAct"};
    // The rival's three classes treat `Button` differently: stage 1 has no such field, stage 2
    // requires six entries and stage 3 makes it optional. This fits the rival test above, where
    // stage 2 alone hides buttons.
    const Case cases[] = {
        {"TiredSt1", "stage1.json", {{"Button", 6, false, ""}, {"Pm", 0, false, "PlayerMove"}}, act},
        {"Tired", "stage2.json", {{"Button", 6, false, ""}, {"Pmst2", 0, false, "PlayerMoveSt2"}}, act},
        {"TiredSt3", "stage3.json", {{"Button", 6, false, ""}, {"Pmst2", 0, false, "PlayerMoveSt3"}}, act},
        {"TiredAiSt1", "stage1.json", {{"ch", 0, false, "ChMove"}}, act},
        {"TiredAi", "stage2.json", {{"ch", 0, false, "ChMoveSt2"}, {"Button", 6, false, ""}}, act},
        {"TiredAiSt3", "stage3.json", {{"ch", 0, false, "ChMoveSt3"}, {"Button", 0, true, ""}}, act},
        {"Light", "", {{"Tired", 0, false, ""}}, {"Active", "DeActive"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        // A class with a shipped table is read from a component of that scene. An empty scene
        // name, as for Light, leads to the registry instead, where the class is found by its name.
        const vel::ClassInfo* info =
            *c.scene ? shippedComponent<vel::ScriptComponent>(c.scene, c.cls).classInfo() : vel::ComponentRegistry::instance().find(c.cls);
        ASSERT_NE(info, nullptr);
        // Must stop the test on a mismatch, because the loop indexes the class's fields by the
        // length of the expected list.
        ASSERT_EQ(info->fields.size(), c.fields.size());
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            EXPECT_EQ(info->fields[i].name, c.fields[i].name);
            EXPECT_EQ(info->fields[i].minLength, c.fields[i].min);
            EXPECT_EQ(info->fields[i].optional, c.fields[i].optional);
            EXPECT_EQ(info->fields[i].carries, c.fields[i].carries);
        }
        // The names are gathered into a vector so that a single comparison covers their number and
        // order too.
        std::vector<std::string> handlers;
        for (const auto& h : info->handlers) handlers.push_back(h.name);
        EXPECT_EQ(handlers, c.handlers);
    }
}
