// The animals of every shipped stage over a headless minute: each one moves, stays inside its
// rectangle while it wanders, and nothing in the scene goes NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ambient/draw_order.hpp"
#include "ambient/make_child.hpp"
#include "ambient/movers.hpp"
#include "ambient/wanderer.hpp"
#include "shell/start_script.hpp"
#include "stage1_fixture.hpp"
#include "stage2_fixture.hpp"
#include "stage3_fixture.hpp"

namespace {

constexpr int kMinute = 60 * 60;
constexpr float kSlack = 1e-4f;

struct Watched {
    vel::SceneObject* obj;
    Wanderer* walk;
    vel::Vec3 start;
    float farthest = 0.0f;
    bool wandered = false;   // has been inside its rectangle while wandering
};

bool finite(vel::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Runs `frames` frames of `play`, watching every object with a wandering component.
template <class Play>
std::vector<Watched> watchAnimals(Play play, vel::Runtime& rt, int frames) {
    std::vector<Watched> seen;
    for (const auto& o : rt.scene()->objects())
        if (auto* w = o->getComponent<Wanderer>()) seen.push_back({o.get(), w, o->position()});
    for (int i = 0; i < frames; ++i) {
        play();
        for (Watched& a : seen) {
            if (!a.obj->activeInHierarchy() || !a.walk->enabled()) continue;
            const vel::Vec3 p = a.obj->position();
            EXPECT_TRUE(finite(p)) << a.obj->id() << " frame " << i;
            const Wanderer& w = *a.walk;
            const bool in = p.x >= w.areaLeft - kSlack && p.x <= w.areaRight + kSlack && p.y >= w.areaBottom - kSlack && p.y <= w.areaTop + kSlack;
            if (!a.wandered) {   // one that starts elsewhere (the dog after its run) walks in first
                a.wandered = in;
                a.start = p;
                continue;
            }
            if (!in) {
                ADD_FAILURE() << a.obj->id() << " left its rectangle at (" << p.x << ", " << p.y << ") on frame " << i;
                return seen;
            }
            a.farthest = std::max(a.farthest, std::hypot(p.x - a.start.x, p.y - a.start.y));
        }
    }
    return seen;
}

void expectNothingNaN(vel::Runtime& rt) {
    for (const auto& o : rt.scene()->objects()) {
        EXPECT_TRUE(finite(o->position())) << o->id();
        EXPECT_TRUE(finite(o->localScale())) << o->id();
    }
}

void expectEveryAnimalWandered(const std::vector<Watched>& seen, std::size_t atLeast) {
    EXPECT_GE(seen.size(), atLeast);
    for (const Watched& a : seen) {
        EXPECT_TRUE(a.wandered) << a.obj->id() << " never wandered";
        EXPECT_GT(a.farthest, 0.5f) << a.obj->id() << " hardly moved";
    }
}

class Stage1Animals : public Stage1Play {};
class Stage2Animals : public Stage2Play {};
class Stage3Animals : public Stage3Play {};

}  // namespace

TEST_F(Stage1Animals, TheHensTheCatAndTheDogWanderInsideTheirPensForAMinute) {
    auto seen = watchAnimals([&] { frame(); }, rt, kMinute);
    expectEveryAnimalWandered(seen, 5);
    expectNothingNaN(rt);
    EXPECT_NE(vel::componentOf(byId("dog"), vel::ClassRef("Randmove")), nullptr);
    EXPECT_NE(vel::componentOf(byId("cat"), vel::ClassRef("Randpmmove")), nullptr);
}

bool tinted(const vel::SceneObject& o) {
    const vel::Rgba t = o.sprite()->tint;
    return t.r != 1.0f || t.g != 1.0f || t.b != 1.0f || t.a != 1.0f;
}

// The crow comes out with the character chosen and splashes a fence, then the two pails, in
// turn: its colours read as paint there. The characters it never touches.
TEST_F(Stage1Animals, TheCrowSplashesTheFenceThenEachPailInTurnAndNeverACharacter) {
    vel::SceneObject& crow = byId("crow");
    ASSERT_TRUE(crow.activeInHierarchy());
    const std::vector<const char*> order{"fence0", "crowPail0", "crowPail1"};
    for (const char* id : order) ASSERT_FALSE(tinted(byId(id))) << id;
    const std::vector<const char*> characters{"player", "player2", "rival", "rival2"};
    for (const char* id : characters)
        for (const char* tag : {"Player", "Finish", "New tag"}) EXPECT_NE(byId(id).tag(), tag) << id;
    const vel::Vec3 start = crow.position();
    std::vector<std::string> seen;
    for (int i = 0; i < kMinute * 2; ++i) {
        frame();
        for (const char* id : order)
            if (tinted(byId(id)) && std::find(seen.begin(), seen.end(), id) == seen.end()) seen.push_back(id);
        ASSERT_TRUE(finite(crow.position()));
    }
    EXPECT_EQ(seen, std::vector<std::string>(order.begin(), order.end()));
    for (const char* id : characters) EXPECT_FALSE(tinted(byId(id))) << id;
    EXPECT_GT(std::hypot(crow.position().x - start.x, crow.position().y - start.y), 5.0f);
}

// The crow is drawn over the second row's trees and flowers it passes, and behind the fence elsewhere.
TEST_F(Stage1Animals, TheCrowIsDrawnOverTheSecondRowOnlyNearIt) {
    vel::SceneObject& crow = byId("crow");
    const NearOrder& order = *crow.getComponent<NearOrder>();
    bool near = false, far = false;
    for (int i = 0; i < kMinute; ++i) {
        frame();
        const vel::Vec3 p = crow.position();
        float nearest = 1e9f;
        for (std::size_t k = 0; k < NearOrder::kReferences; ++k) {
            const vel::Vec3 q = order.references[k]->position();
            nearest = std::min(nearest, std::hypot(p.x - q.x, p.y - q.y));
        }
        if (nearest < order.nearDistance - 0.01f) { EXPECT_EQ(crow.sprite()->drawOrder, 5); near = true; }
        if (nearest > order.nearDistance + 0.01f) { EXPECT_LT(crow.sprite()->drawOrder, byId("fence0").sprite()->drawOrder); far = true; }
    }
    EXPECT_TRUE(near && far);
    EXPECT_EQ(byId("flowerList").getComponent<Flowerssc>()->flowers.size(), 9u);
}

// Below the fence's foot an animal is drawn over the fence, above it behind (give or take its
// feet's box). Checked while it
// walks (a hen switches its collider off for the frame it picks a new spot).
TEST_F(Stage1Animals, AnAnimalIsDrawnOverTheFenceOnlyBelowItsFoot) {
    const int fence = byId("fence0").sprite()->drawOrder;
    vel::SceneObject& zone = byId("zoneAnimals");
    const float foot = zone.position().y + zone.collider()->size.y / 2;
    const std::vector<const char*> ids{"hen0", "hen1", "hen2", "cat"};
    std::vector<vel::Vec3> before, last;
    for (const char* id : ids) before.push_back(byId(id).position());
    last = before;
    bool front = false, back = false;
    for (int i = 0; i < kMinute; ++i) {
        frame();
        for (std::size_t k = 0; k < ids.size(); ++k) {
            vel::SceneObject& a = byId(ids[k]);
            const vel::Vec3 p = a.position();
            const bool walking = p.y != last[k].y && last[k].y != before[k].y;
            before[k] = last[k];
            last[k] = p;
            if (!walking) continue;
            const int order = a.sprite()->drawOrder;
            if (p.y < foot - 0.12f) { EXPECT_GT(order, fence) << ids[k] << " at " << p.y; front = true; }
            if (p.y > foot + 0.12f) { EXPECT_LT(order, fence) << ids[k] << " at " << p.y; back = true; }
        }
    }
    EXPECT_TRUE(front && back);
}

TEST_F(Stage2Animals, TheDogRunsToTheRivalThenWandersInsideItsPen) {
    vel::SceneObject& dog = byId("dog");
    StartScript& run = *dog.getComponent<StartScript>();
    Wanderer& wander = *dog.getComponent<Wanderer>();
    ASSERT_TRUE(run.enabled());
    ASSERT_FALSE(wander.enabled());
    ASSERT_TRUE(runUntil([&] { return wander.enabled(); }, 60 * 30)) << "the dog never reached the rival";
    EXPECT_FALSE(run.enabled());
    const vel::Vec3 d = dog.position(), r = byId("rival").position();
    EXPECT_LT(std::hypot(d.x - r.x, d.y - r.y), 1.0f + 0.05f);
    auto seen = watchAnimals([&] { frame(); }, rt, kMinute);
    expectEveryAnimalWandered(seen, 1);
    expectNothingNaN(rt);
}

TEST_F(Stage2Animals, ThePawCarriesTheDogWithTheCharacterInPlayWhoThenWalksFaster) {
    vel::SceneObject& dog = byId("dog");
    ASSERT_TRUE(runUntil([&] { return dog.getComponent<Wanderer>()->enabled(); }, 60 * 30));
    const float before = walker().walkSpeed;
    EXPECT_FALSE(byId("paw_player2").activeInHierarchy()) << "only the character in play shows its paw";
    const vel::Vec2 paw = byId("paw_player").placement2D().centre;
    click("paw_player");
    EXPECT_EQ(dog.parent(), &byId("player"));
    EXPECT_FALSE(dog.getComponent<Wanderer>()->enabled());
    EXPECT_EQ(walker().walkSpeed, MakeChild::kCarriedSpeed);
    EXPECT_NE(before, walker().walkSpeed);
    EXPECT_EQ(byId("player2").getComponent<TapWalker>()->walkSpeed, before) << "the other character is left alone";
    // The dog comes to heel on the side of the character it stood on, and goes where the
    // character goes, on that side, whichever way the character turns.
    const float side = dog.position().x < byId("player").position().x ? -1.0f : 1.0f;
    const auto offset = [&] {
        const vel::Vec3 d = dog.position(), p = byId("player").position();
        return vel::Vec2{d.x - p.x, d.y - p.y};
    };
    frames(60 * 5);
    EXPECT_NEAR(offset().x, side * 0.7f, 1e-4f);
    EXPECT_NEAR(offset().y, 0.0f, 1e-4f);
    for (const float dx : {-2.5f, 2.5f, -1.0f}) {
        const vel::Vec3 p0 = byId("player").position();
        releaseAt({p0.x + dx, p0.y});
        for (int f = 0; f < 90; ++f) {
            frame();
            ASSERT_NEAR(offset().x, side * 0.7f, 1e-4f) << "walking " << dx << ", frame " << f;
        }
        EXPECT_NE(byId("player").position().x, p0.x);
        EXPECT_EQ(byId("player").placement2D().mirrored, dx > 0);
    }
    EXPECT_EQ(byId("paw_player").placement2D().centre, paw) << "the paw stays on the ground where it stands";
}

// The deer graze across the line where the far zone begins: nearer they are drawn bigger.
TEST_F(Stage3Animals, TheDeerAndTheGeeseWanderInsideTheirStripsAndTheDeerTakeTheSizeOfTheirZone) {
    const float farFrom = byId("scale2").position().y - byId("scale2").collider()->size.y / 2;
    bool near = false, far = false;
    auto seen = watchAnimals(
        [&] {
            frame();
            for (const char* id : {"deer0", "deer1", "deer2"}) {
                vel::SceneObject& d = byId(id);
                const Wanderer& w = *d.getComponent<Wanderer>();
                const float s = d.localScale().y, y = d.position().y;
                // well inside a zone, and standing: it has had time to take the zone's size
                if (y < farFrom - 0.1f && s == w.middleScaleX) near = true;
                if (y > farFrom + 0.1f && s == w.farScaleX) far = true;
                EXPECT_GE(s, w.farScaleX - 1e-5f) << id;
                EXPECT_LE(s, w.nearScaleX + 1e-5f) << id;
            }
        },
        rt, kMinute);
    expectEveryAnimalWandered(seen, 7);   // the deer, the geese and the fawn
    expectNothingNaN(rt);
    EXPECT_TRUE(near && far);
}

// The fawn's walker drives the first "dog"-tagged object's controller: the fawn is that object here.
TEST_F(Stage3Animals, TheFawnWalksAndStandsInItsOwnLook) {
    vel::SceneObject& fawn = byId("fawn");
    ASSERT_NE(vel::componentOf(fawn, vel::ClassRef("DeerBehav")), nullptr);
    EXPECT_EQ(rt.findWithTag(vel::TagName("dog")), &fawn);
    bool walked = false, stood = false;
    for (int i = 0; i < kMinute; ++i) {
        frame();
        walked = walked || fawn.animator()->stateName() == "walk";
        stood = stood || fawn.animator()->stateName() == "idle";
    }
    EXPECT_TRUE(walked && stood);
}

// On the path by the lamps, where it walks first, the character comes to be drawn over the farm.
TEST_F(Stage2Animals, TheCharacterIsDrawnOverTheFarmOnceOnThePathByTheLamps) {
    EXPECT_EQ(byId("player").sprite()->drawOrder, 2);
    settle();
    EXPECT_EQ(byId("player").sprite()->drawOrder, 5);
    releaseAt({-3.0f, 0.6f});
    frames(200);
    EXPECT_EQ(byId("player").sprite()->drawOrder, 5) << "it stays in front";
}

// The crow on the wing flies to each tap, stepped by its wing beat, and on to the next one.
TEST_F(Stage3Animals, TheFlyingCrowFollowsTheTaps) {
    vel::SceneObject& crow = byId("flyingCrow");
    const Move& move = *crow.getComponent<Move>();
    for (const vel::Vec2 tap : {vel::Vec2{-6.0f, 1.6f}, vel::Vec2{1.0f, -0.5f}}) {
        releaseAt(tap);
        const vel::Vec2 to = move.walkTarget();   // the tap, through the screen and back
        EXPECT_NEAR(to.x, tap.x, 1e-3f);
        EXPECT_NEAR(to.y, tap.y, 1e-3f);
        ASSERT_TRUE(runUntil([&] { return crow.position().x == to.x && crow.position().y == to.y; }, 60 * 20))
            << "the crow never reached (" << tap.x << ", " << tap.y << ")";
    }
    expectNothingNaN(rt);
}
