// Life on the farm: the four wandering animals over one design, the dog joining the player,
// the chasing enemy, the scripted mover, the draw-order helpers and the dog's run in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ambient/draw_order.hpp"
#include "ambient/make_child.hpp"
#include "ambient/movers.hpp"
#include "ambient/wanderer.hpp"
#include "game_rig.hpp"
#include "player/tap_walker.hpp"
#include "shell/start_script.hpp"
#include "shipped_tables.hpp"

using namespace game_test;

namespace {

// An animal with one of the wandering kinds, by its class name and the shipped scene that has it;
// the controller it drives sits on a "dog".
struct Animal : World {
    vel::SceneObject* self = nullptr;
    vel::SceneObject* dog = nullptr;   // tagged "dog", and the deer's `Animal`
    Wanderer* w = nullptr;

    // The wanderer sits on `self`, while the animator it switches belongs to the separate dog
    // object. Checks on walking or idling therefore read the dog, and checks on place, facing or
    // draw order read `self`.
    Animal(const char* kind, const char* sceneFile, vel::Vec2 at = {0, 0}) {
        dog = &object("dogAnim", "DogLook");
        dog->setTag("dog");
        animate(*dog, "anim/dog.json");
        self = &object("animal", "Animal", at);
        self->addSprite().drawOrder = 2;
        self->addCollider().size = {0.4f, 0.4f};
        // The bool is the starting enabled state: the dog's run-in test passes false there and
        // finds the component disabled.
        w = &scene->addComponent<Wanderer>(*self, shippedTable<WanderTable>(sceneFile, kind), true, kind);
        w->animatedBody = dog;
    }
    vel::Vec2 at() const { return walk::flat(self->position()); }
    // Both flags have to agree, so an animator with both set, or with neither, does not count as
    // idle.
    bool idle() const { return dog->animator()->get(vel::AnimParam("Dogtoidle")) && !dog->animator()->get(vel::AnimParam("Idletodog")); }
};

struct WanderCase {
    const char* name;
    const char* scene;
    float rightAngle, leftAngle;
    bool turns, drivesController, switchesCollider;
    const char* zone;
    int front, back;
    float pauseAfterFirst;   // 0: WaitTime (set to 2 s here)
};

const WanderCase kWanderers[] = {
    {"Randmove", "stage1.json", 0, 180, true, true, false, "bbb", 5, 2, 5.0f},
    {"Randpmmove", "stage1.json", 0, 0, false, false, true, "bbb", 5, 1, 5.0f},
    {"DeerBehav", "stage3.json", 180, 0, true, true, false, "bbb", 4, 2, 0.0f},
    {"DeerBehavSt3", "stage3.json", 180, 0, true, true, false, "aaa", 4, 2, 0.0f},
};

}  // namespace

TEST(GameAmbient, EveryWandererWalksPausesFacesAndTakesItsZonesOrder) {
    for (const WanderCase& c : kWanderers) {
        SCOPED_TRACE(c.name);
        Animal a(c.name, c.scene);
        // Parked far off so that it touches nothing until the test moves it onto the animal.
        vel::SceneObject& zone = a.trigger("zone", c.zone, {50, 50}, {1, 1});
        // A rectangle of one point to the right, then one to the left.
        a.w->areaLeft = a.w->areaRight = 2.0f;
        // With left equal to right and bottom equal to top, a random draw has a single possible
        // result, which makes the target predictable.
        a.w->areaBottom = a.w->areaTop = 0.0f;
        a.w->walkSpeed = 4.0f;
        // The running countdown doubles as the first pause, while pauseLength serves the later
        // ones of the kinds whose pauseAfterFirst is 0. Different values, 1 s and 2 s, show which
        // of the two was used.
        a.w->pauseLeft = 1.0f;
        a.w->pauseLength = 2.0f;
        a.start();
        a.frame();
        EXPECT_EQ(a.w->target, (vel::Vec2{2.0f, 0.0f}));
        EXPECT_FLOAT_EQ(a.self->eulerAngles().y, c.turns ? c.rightAngle : 0.0f);
        if (c.drivesController) {
            EXPECT_FALSE(a.idle()) << "walking";
        }
        if (c.switchesCollider) {
            EXPECT_TRUE(a.self->collider()->enabled());
        }
        // With the frame above this makes 30 steps of 4/60, which is 2 units.
        a.frames(29);   // 0.5 s at 4 per second: there
        EXPECT_EQ(a.at(), (vel::Vec2{2.0f, 0.0f}));
        // The animator is checked one frame after the target is reached, since the frame of the
        // last step still belongs to the walk.
        a.frame();
        if (c.drivesController) {
            EXPECT_TRUE(a.idle());
        }

        // The first pause is the authored time, from arrival; then a new target and the pause
        // after it, of its own length.
        a.w->areaLeft = a.w->areaRight = -1.0f;
        // A pause of 1 s is about 60 frames. The cap of 200 ends the loop if no new target is ever
        // drawn, and the count check then fails instead of the test hanging.
        int frames = 0;
        while (a.w->target.x != -1.0f && frames < 200) {
            a.frame();
            ++frames;
        }
        EXPECT_NEAR(frames, 60, 1);
        if (c.switchesCollider) {
            EXPECT_FALSE(a.self->collider()->enabled()) << "off in the frame it draws";
        }
        // Facing, and the collider coming back on, follow the new target one frame after the draw.
        a.frame();
        EXPECT_FLOAT_EQ(a.self->eulerAngles().y, c.turns ? c.leftAngle : 0.0f);
        if (c.switchesCollider) {
            EXPECT_TRUE(a.self->collider()->enabled());
        }
        // The way from 2 to -1 takes 0.75 s, or 45 frames, so the animal is still walking and the
        // new pause has not begun to run down. That is what allows an exact comparison.
        EXPECT_FLOAT_EQ(a.w->pauseLeft, c.pauseAfterFirst > 0 ? c.pauseAfterFirst : 2.0f);

        // The animal covers only 4/60 of a unit in a frame, so it is still inside the one-unit
        // zone when the overlap is handled.
        zone.setPosition(a.self->position());
        a.frame();
        EXPECT_EQ(a.self->sprite()->drawOrder, c.front);
        // Leaving sets the kind's own back order and does not restore the earlier one: Randpmmove
        // began at 2 and ends at 1.
        zone.setPosition({50, 50, 0});
        a.frame();
        EXPECT_EQ(a.self->sprite()->drawOrder, c.back);
    }
}

TEST(GameAmbient, TheDepthDeerGrowsTowardsItsZonesScaleOnlyWhileWalking) {
    Animal a("DeerBehavSt3", "stage3.json");
    Wanderer& deer = *a.w;
    vel::SceneObject& far = a.trigger("far", "Scale2", {50, 50}, {1, 1});
    deer.areaLeft = deer.areaRight = 0.0f;
    deer.areaBottom = deer.areaTop = 0.0f;   // it stands from the start
    deer.nearScaleX = deer.nearScaleY = 1.0f;
    deer.farScaleX = deer.farScaleY = 0.5f;
    deer.scaleRate = 1.0f;
    // Long enough that no new target is drawn during the test, so the deer walks only once the
    // test writes a target itself.
    deer.pauseLeft = 100.0f;
    a.self->setLocalScale({1, 1, 1});
    a.start();
    a.frame();
    far.setPosition(a.self->position());
    a.frame();
    // Entering the zone changes only the goal; the scale itself moves later, during a walk. The
    // goal's z is 0, which is why the walking deer ends with a z scale of 0 below.
    EXPECT_EQ(deer.scaleGoal(), (vel::Vec3{0.5f, 0.5f, 0.0f}));
    a.frames(10);
    EXPECT_EQ(a.self->localScale(), (vel::Vec3{1, 1, 1})) << "standing keeps the scale";
    // Writing the target puts it 3 units away, and the deer walks from the next frame although its
    // pause has not run out.
    deer.target = {3.0f, 0.0f};
    a.frame();
    EXPECT_LT(a.self->localScale().x, 1.0f);
    EXPECT_EQ(a.self->localScale().z, 0.0f);
}

TEST(GameAmbient, MchildCarriesTheDogStopsItsWalkAndSpeedsThePlayerUp) {
    Animal a("Randmove", "stage2.json", {3, 1});
    vel::SceneObject& hero = a.object("hero", "Girl", {1, 1});
    a.animate(hero, "anim/girl.json");
    // What the loader gives the animator for MakeChild's added booleans.
    hero.animator()->addParam(vel::AnimParam("3tr"));
    hero.animator()->addParam(vel::AnimParam("rt3"));
    // The walker is only written to here; it waits on a hidden object.
    vel::SceneObject& holder = a.object("holder", "Holder");
    holder.setActive(false);
    auto& pm = a.scene->addComponent<TapWalker>(holder, shippedTable<WalkerTable>("stage2.json", "PlayerMoveSt2"), true,
                                                 "PlayerMoveSt2");
    auto& mc = a.scene->addComponent<MakeChild>(a.object("helper", "Helper"));
    mc.dog = a.self;
    mc.character = &hero;
    mc.dogWanderer = a.w;
    mc.walker = &pm;
    a.start();
    a.frame();
    // Read after a frame, because the wanderer may already have moved the dog away from (3, 1).
    const vel::Vec3 before = a.self->position();
    mc.joinCharacter();
    EXPECT_TRUE(hero.animator()->get(vel::AnimParam("3tr")));
    EXPECT_FALSE(hero.animator()->get(vel::AnimParam("rt3")));
    EXPECT_EQ(a.self->parent(), &hero);
    EXPECT_EQ(a.self->position(), before) << "keeps its place";
    // The target is the place where the character stood at the moment of joining. With the
    // wanderer disabled, no later draw replaces it.
    EXPECT_EQ(a.w->target, (vel::Vec2{1, 1}));
    EXPECT_FALSE(a.w->enabled());
    EXPECT_FLOAT_EQ(pm.walkSpeed, 1.5f);
    // The character goes from x = 1 to x = 2, so a child that kept its offset shifts by exactly
    // that one unit.
    hero.setLocalPosition({2, 1, 0});
    EXPECT_NEAR(a.self->position().x, before.x + 1.0f, 1e-5) << "moves with the character";
}

TEST(GameAmbient, TheEnemyTintsPlayerFinishAndNewTagInTurn) {
    World w;
    auto tagged = [&](const char* id, const char* tag, vel::Vec2 at) -> vel::SceneObject& {
        vel::SceneObject& o = w.object(id, id, at);
        o.setTag(tag);
        o.addSprite();
        return o;
    };
    vel::SceneObject& player = tagged("p", "Player", {2, 0});
    vel::SceneObject& finish = tagged("f", "Finish", {2, 3});
    vel::SceneObject& newTag = tagged("n", "New tag", {-2, 3});
    vel::SceneObject& enemy = w.object("e", "Enemy", {0, 0});
    auto& en = w.scene->addComponent<Enenmy>(enemy);
    // The route runs from (0, 0) by (2, 0) and (2, 3) to (-2, 3), about 9 units or 3 s at this
    // speed, so the frame limits below leave ample room.
    en.speed = 3.0f;
    w.start();
    // runUntil gives -1 when the limit passes without the condition holding. The assert then stops
    // the test, as the later stages depend on this one.
    ASSERT_NE(w.runUntil([&] { return !en.playerLeft(); }, 300), -1);
    EXPECT_NEAR(player.sprite()->tint.r, 188.0f / 255.0f, 1e-6);
    EXPECT_NEAR(player.sprite()->tint.a, 225.0f / 255.0f, 1e-6);
    ASSERT_NE(w.runUntil([&] { return !en.finishLeft(); }, 600), -1);
    EXPECT_NEAR(finish.sprite()->tint.r, 225.0f / 255.0f, 1e-6);
    // No flag is read for the third stage, so the change of tint marks its end.
    ASSERT_NE(w.runUntil([&] { return newTag.sprite()->tint.r < 0.5f; }, 900), -1);
    EXPECT_NEAR(newTag.sprite()->tint.g, 83.0f / 255.0f, 1e-6);
    const vel::Vec3 e = enemy.position(), n = newTag.position();
    EXPECT_LT(std::hypot(e.x - n.x, e.y - n.y), 0.3f);
    // In 60 frames the enemy could cover 3 units, so a distance under 0.3 means that it does not
    // move on.
    w.frames(60);
    EXPECT_LT(std::hypot(enemy.position().x - n.x, enemy.position().y - n.y), 0.3f) << "stays by it";
}

TEST(GameAmbient, MovetoStepsToTheLastReleaseLogsHelloAndFaces) {
    World w;
    vel::SceneObject& o = w.object("m", "Mover", {1, 0});
    auto& m = w.scene->addComponent<Move>(o);
    m.speed = 60.0f;   // one unit a frame
    w.start();
    w.frame();
    // Called directly and not by the frame loop, so one call is one step: a single unit from (1,
    // 0) lands exactly on the target.
    m.walkToTap();   // towards (0, 0) before any release
    EXPECT_EQ(walk::flat(o.position()), (vel::Vec2{0, 0}));
    EXPECT_TRUE(w.logged("Hello"));
    EXPECT_FLOAT_EQ(o.eulerAngles().y, 0.0f);
    // "Hello" is already in the log, so searching for it could not reveal a second one; the number
    // of lines can.
    const std::size_t lines = w.rt.logLines().size();
    m.walkToTap();
    EXPECT_EQ(w.rt.logLines().size(), lines) << "no Hello on the spot";
    // A release only counts in a frame in which Moveto runs.
    w.tap({3, 0});
    EXPECT_EQ(m.walkTarget(), (vel::Vec2{0, 0}));
}

TEST(GameAmbient, NearOrderHelpersAndTheLayordZone) {
    World w;
    std::vector<vel::SceneObject*> refs;
    // Nine references in a row from (10, 10) to (18, 10), one unit apart.
    for (int k = 0; k < 9; ++k) refs.push_back(&w.object("r" + std::to_string(k), "Ball", {10.0f + k, 10}));
    vel::SceneObject& a = w.object("a", "A", {0, 0});
    a.addSprite();
    vel::SceneObject& b = w.object("b", "B", {0, 0});
    b.addSprite();
    auto& lo = w.scene->addComponent<NearOrder>(a, NearOrderTable{"Balls", "c", ""}, true, "LOrder");
    lo.references = vel::ObjectList(refs);
    lo.nearDistance = 1.0f;
    auto& lo1 = w.scene->addComponent<NearOrder>(b, NearOrderTable{"Ball", "b", "c"}, true, "LOrder1");
    lo1.references = vel::ObjectList(refs);
    lo1.nearDistance = 1.0f;
    // Only b is given a far order by hand; a has to show 2 without one.
    lo1.farOrder = 7;
    vel::SceneObject& hero = w.trigger("hero", "Girl", {30, 30}, {0.5f, 0.5f});
    hero.addSprite().drawOrder = 2;
    auto& lay = w.scene->addComponent<Layerorder>(hero);
    lay.character = &hero;
    vel::SceneObject& zone = w.trigger("z", "Layord0", {60, 60});
    w.start();
    w.frame();
    EXPECT_EQ(a.sprite()->drawOrder, 2);
    EXPECT_EQ(b.sprite()->drawOrder, 7);
    // This is 0.5 from (18, 10) but 1.5 from (17, 10), so the search has to reach the end of the
    // list to find it.
    a.setLocalPosition({18.5f, 10, 0});   // within 1 of the ninth
    b.setLocalPosition({10.0f, 11, 0});   // exactly 1 from the first: far
    w.frame();
    EXPECT_EQ(a.sprite()->drawOrder, 5);
    EXPECT_EQ(b.sprite()->drawOrder, 7);

    zone.setPosition({30, 30, 0});
    w.frame();
    EXPECT_EQ(hero.sprite()->drawOrder, 5);
    EXPECT_TRUE(w.logged("Ok! This is working"));
    EXPECT_TRUE(w.logged("Yes it is"));
    // The zone still covers the character and no frame follows, so the call alone takes the order
    // from 5 to 0.
    lay.drawBehind();
    EXPECT_EQ(hero.sprite()->drawOrder, 0);
}

TEST(GameAmbient, TheDogRunsToTheEnemyThenWandersAndItsRunSwitchesOff) {
    World w;
    vel::SceneObject& enemy = w.object("enemy", "Rival", {4, 0});
    enemy.setTag("Enemy");
    vel::SceneObject& dog = w.object("dog", "Dog", {0, 0});
    dog.setTag("dog");
    dog.addSprite();
    w.animate(dog, "anim/dog.json");
    auto& run = w.scene->addComponent<StartScript>(dog);
    run.speed = 60.0f;   // one unit a frame
    auto& wander = w.scene->addComponent<Wanderer>(dog, shippedTable<WanderTable>("stage2.json", "Randmove"), false, "Randmove");
    // A range of a single x value makes the drawn target recognisable: -5 can only come from this
    // area.
    wander.areaLeft = wander.areaRight = -5.0f;
    w.start();
    // The dog starts 4 units away and runs one unit a frame, so three frames leave a distance of
    // 1. The handover needs less than that and comes in the fourth.
    w.frames(3);
    EXPECT_FALSE(wander.enabled()) << "at exactly 1.0 it has not handed over";
    EXPECT_TRUE(run.enabled());
    w.frame();
    EXPECT_TRUE(wander.enabled());
    EXPECT_FALSE(run.enabled());
    w.frames(2);
    EXPECT_EQ(wander.target.x, -5.0f) << "its start ran when it was first enabled";
}
