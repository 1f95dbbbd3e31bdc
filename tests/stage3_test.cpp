// Stage 3 as shipped: the real scene file against the stage's tables, then played headless
// through taps and button presses, with the characters growing and shrinking through the depth
// zones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "character/sleep.hpp"
#include "stage3_fixture.hpp"

namespace {

constexpr std::size_t kTargets = 44;   // also the walker's switched colliders

bool differ(const vel::Rgba& a, const vel::Rgba& b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da >= 9.99999944e-11f;
}

class Stage3 : public Stage3Play {
protected:
    // Every child of `who` is placed where `who`'s position and scale put it, and drawn at a
    // finite size that is not zero.
    void expectChildrenFollow(const vel::SceneObject& who) {
        const vel::Vec3 p = who.position();
        const vel::Vec3 s = who.localScale();
        for (const vel::SceneObject* c : who.children()) {
            SCOPED_TRACE(c->id());
            const auto pl = c->placement2D();
            ASSERT_TRUE(std::isfinite(pl.centre.x) && std::isfinite(pl.centre.y));
            ASSERT_TRUE(std::isfinite(pl.scale.x) && std::isfinite(pl.scale.y));
            EXPECT_GT(std::abs(pl.scale.x), 0.0f);
            EXPECT_GT(std::abs(pl.scale.y), 0.0f);
            const vel::Vec3 l = c->localPosition();
            // mirrored when the character faces left, so only the distance across is fixed
            EXPECT_NEAR(std::abs(pl.centre.x - p.x), std::abs(l.x * s.x), 1e-4f);
            EXPECT_NEAR(pl.centre.y - p.y, l.y * s.y, 1e-4f);
        }
    }
};

}  // namespace

TEST_F(Stage3, EveryRowFindsItsTargetAndAnEaselItsTwoCovers) {
    PlayerPainter& p = paint();
    const vel::ObjectList& colls = walker().paintTargets;
    ASSERT_EQ(colls.size(), kTargets);
    EXPECT_EQ(p.trees.size(), 11u);
    EXPECT_EQ(p.gardenTools.size(), 8u);
    EXPECT_EQ(p.flowers.size(), 14u);
    EXPECT_EQ(p.houseParts.size(), 3u);
    ASSERT_EQ(p.easelCovers.size(), 8u);
    ASSERT_EQ(p.secondCovers.size(), 8u);
    std::set<const vel::SceneObject*> contacts, covers;
    for (const auto& row : paint().stage().rows) {
        SCOPED_TRACE(row.target.text());
        const vel::SceneObject* contact = expectRowFindsItsTarget(row);
        ASSERT_NE(contact, nullptr);
        if (row.kind == PaintKind::Uncover) {
            // two covers of their own over one picture, at one place
            const vel::SceneObject* first = p.easelCovers[row.index];
            const vel::SceneObject* second = p.secondCovers[row.index];
            EXPECT_NE(second, contact);
            EXPECT_TRUE(second->activeSelf());
            EXPECT_TRUE(covers.insert(first).second && covers.insert(second).second) << "a cover shared";
            EXPECT_EQ(first->position(), second->position());
        }
        EXPECT_NE(std::find(colls.begin(), colls.end(), contact), colls.end()) << "not switched by the walker";
        EXPECT_TRUE(contacts.insert(contact).second) << "two rows share a target";
    }
    EXPECT_EQ(contacts.size(), kTargets);
}

TEST_F(Stage3, TheRivalsRouteBeginsWithTheEightEaselsAndEndsOnItsFinalPoint) {
    for (const char* id : {"rival", "rival2"}) {
        SCOPED_TRACE(id);
        const RivalWalker& w = *byId(id).getComponent<RivalWalker>();
        const RivalPainter& mp = *byId(id).getComponent<RivalPainter>();
        // 44 stops and the final point, one copy a stop, the easels' done markers
        ASSERT_TRUE(routeListsAre(w, mp, 45, 44, 8));
        std::set<std::string_view> walked;
        for (std::size_t k = 0; k < w.stage().positions; ++k) {
            SCOPED_TRACE("route position " + std::to_string(k) + " " + w.standPoints[k]->name());
            const RevealRow* stop = expectRouteStop(w, mp, k);
            ASSERT_NE(stop, nullptr);
            EXPECT_TRUE(walked.insert(stop->standPoint.text()).second);
        }
        EXPECT_EQ(walked.size(), 44u);
        // the final point is switched with the stand points, so it has a collider of its own
        EXPECT_EQ(w.standPoints[44]->id(), "rivalFinish");
        EXPECT_NE(w.standPoints[44]->collider(), nullptr);
        // Its brush is unlike the uncovered pieces and the copies, or easels 1 to 7 and every
        // copy would never be done.
        const vel::Rgba brush = w.brush->sprite()->tint;
        EXPECT_TRUE(differ(brush, mp.backgrounds[1]->sprite()->tint));
        EXPECT_TRUE(differ(brush, mp.trees[0]->sprite()->tint));
        EXPECT_TRUE(differ(brush, byId("colorsovale").sprite()->tint));
        EXPECT_TRUE(differ(brush, byId("colorref").sprite()->tint));
    }
}

TEST_F(Stage3, ACoursePlannedFromTheSceneFinishesTheStageAndTheCharacterChangesSize) {
    settle();
    click("lamp4");
    const vel::Rgba green = byId("lamp4").sprite()->tint;
    float smallest = 10.0f, biggest = 0.0f;
    const Painted n = paintTheTable(green, [&](const PaintRow& row) {
        const float sx = byId("player").localScale().x;
        smallest = std::min(smallest, sx);
        biggest = std::max(biggest, sx);
        if (row.kind == PaintKind::Uncover) {
            // the second cover is gone too, the picture shown
            EXPECT_FALSE(paint().secondCovers[row.index]->activeSelf()) << row.target.text();
            EXPECT_TRUE(byId(("hidden" + std::to_string(row.index)).c_str()).activeInHierarchy()) << row.target.text();
        }
    });
    EXPECT_EQ(n.tints, 36);
    EXPECT_EQ(n.easels, 8);
    // painted far up the picture at the far zone's size, near the bottom at the near one's
    EXPECT_FLOAT_EQ(smallest, playerScaleIn(2));
    EXPECT_FLOAT_EQ(biggest, playerScaleIn(0));
    expectEndButtonWith("aT = 44");
    click("endButton");
    EXPECT_EQ(rt.activeSceneIndex(), 0) << "the last stage leads back to the main menu";
}

TEST_F(Stage3, LeftAloneTheRivalWalksItsWholeRouteToTheFinalPoint) {
    RivalWalker& w = rivalWalker();
    const vel::SceneObject& rival = byId("rival");
    bool chickens = false;
    // 44 stops of some 14 s each
    ASSERT_TRUE(runUntil([&] {
        chickens = chickens || byId("chicken0").activeSelf();
        return w.standPoint() == w.standPoints[44] && rival.position() == w.standPoints[44]->position();
    }, 60 * 60 * 20));
    expectEveryStopDone(w);
    EXPECT_TRUE(chickens);
    EXPECT_TRUE(rivalPaint().enabled());   // this stage's finished route leaves its painting on
    EXPECT_FALSE(byId("rivalBrush").activeSelf());
    EXPECT_EQ(byId("rival").localScale().z, 0.0f);
    expectChildrenFollow(byId("rival"));
    EXPECT_FALSE(byId("endButton").activeSelf());
}

TEST_F(Stage3, WalkingUpThePictureShrinksTheCharacterAndWalkingDownGrowsIt) {
    settle();   // at the first walk target, by the lamps: near
    vel::SceneObject& hero = byId("player");
    EXPECT_FLOAT_EQ(hero.localScale().x, playerScaleIn(0));
    const layout::Box far = zone(2), near = zone(0);
    ASSERT_GT(far.y0, near.y1);
    // Straight up the right edge of the farm, clear of every target, to the far zone and back.
    const float x = std::min(far.x1, near.x1) - 0.1f;
    struct Leg { float y; int zone; bool shrinks; };
    for (const Leg leg : {Leg{far.y0 + 1.2f, 2, true}, Leg{near.y1 - 1.0f, 0, false}}) {
        SCOPED_TRACE(leg.shrinks ? "up" : "down");
        releaseAt({x, leg.y});
        float last = hero.localScale().x;
        int changes = 0;
        for (int i = 0; i < 60 * 20 && feet() != walker().walkTarget(); ++i) {
            frame();
            const vel::Vec3 s = hero.localScale();
            if (leg.shrinks) EXPECT_LE(s.x, last + 1e-6f);
            else EXPECT_GE(s.x, last - 1e-6f);
            if (s.x != last) {
                ++changes;
                EXPECT_EQ(s.z, 0.0f);
                EXPECT_FLOAT_EQ(s.x, s.y);
                expectChildrenFollow(hero);
            }
            last = s.x;
        }
        ASSERT_EQ(feet(), walker().walkTarget());
        EXPECT_GT(changes, 5);   // step by step, not at once
        EXPECT_FLOAT_EQ(hero.localScale().x, playerScaleIn(leg.zone));
        // standing still keeps the size
        frames(30);
        EXPECT_FLOAT_EQ(hero.localScale().x, playerScaleIn(leg.zone));
    }
    for (std::size_t k = 0; k < kTargets; ++k) EXPECT_FALSE(paint().progress()[k]) << "the walk painted slot " << k;
}

TEST_F(Stage3, TheArmedHayBedCatchesTheRivalOnItsWayInAndThePlayerToo) {
    click("sleepOn");
    RivalWalker& w = rivalWalker();
    ASSERT_TRUE(runUntil([&] { return w.walkSpeed == 0.0f; }, 60 * 60)) << "the rival never reached the bed";
    const vel::Vec3 caught = byId("rival").position();
    EXPECT_TRUE(w.enabled());   // on this stage only its speed stops it
    frames(600);
    EXPECT_EQ(byId("rival").position(), caught);
    expectDrawnOnTheBed("rival");
    expectPlayerSleepsOnTheBed();
    // both wake when the lamp goes off
    click("sleepOff");
    frame();
    EXPECT_EQ(w.walkSpeed, 1.4f);
    EXPECT_EQ(walker().walkSpeed, 1.2f);
    frames(60);
    EXPECT_NE(byId("rival").position(), caught);
}
