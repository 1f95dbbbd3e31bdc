// Stage 3 as shipped, checked for what a child trips over: with depth, a character's size
// depends on where it stands, so each check takes the size of the zone it is in.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "stage3_fixture.hpp"

using layout::Box;

namespace {

class Stage3Layout : public Stage3Play {
protected:
    // The character at its biggest anywhere from y0 to y1: in the zones there, or in the one
    // below while it still shrinks from it (within a quarter unit of that zone).
    float biggestOver(float y0, float y1) {
        float s = 0.0f;
        for (int k = 0; k < 3; ++k)
            if (zone(k).y0 < y1 && y0 - 0.25f < zone(k).y1) s = std::max(s, playerScaleIn(k));
        return s;
    }
    // The character's collider standing at `at` with scale s.
    Box bodyAt(vel::Vec2 at, float s) {
        const vel::SceneObject& hero = byId("player");
        const Box b1 = layout::colliderAt(hero, at);   // at its current scale
        const float k = s / hero.placement2D().scale.y;
        const float cx = at.x + (0.5f * (b1.x0 + b1.x1) - at.x) * k, cy = at.y + (0.5f * (b1.y0 + b1.y1) - at.y) * k;
        return {cx - b1.width() * k / 2, cy - b1.height() * k / 2, cx + b1.width() * k / 2, cy + b1.height() * k / 2};
    }
};

}  // namespace

TEST_F(Stage3Layout, EveryButtonAndLampIsBigEnoughAndInsideTheFrame) {
    EXPECT_GE(layout::expectButtonsBigAndInside(*rt.scene()), 6);
}

TEST_F(Stage3Layout, LabelsOnPlatesAreKeptWithinThem) { layout::expectLabelsFitPlates(*rt.scene()); }

TEST_F(Stage3Layout, TheDepthZonesRunFromNearAtTheBottomToFarAtTheHorizon) {
    // stacked bottom to top, edge to edge, so walking up passes each in turn
    EXPECT_FLOAT_EQ(zone(0).y1, zone(1).y0);
    EXPECT_FLOAT_EQ(zone(1).y1, zone(2).y0);
    EXPECT_LT(zone(0).y0, -5.0f);
    EXPECT_GT(zone(2).y1, 5.0f);
    for (const char* id : {"player", "player2"}) {
        const TapWalker& w = *byId(id).getComponent<TapWalker>();
        EXPECT_GT(w.nearScaleX, w.middleScaleX);
        EXPECT_GT(w.middleScaleX, w.farScaleX);
        EXPECT_EQ(w.nearScaleX, w.nearScaleY);
        EXPECT_EQ(w.middleScaleX, w.middleScaleY);
        EXPECT_EQ(w.farScaleX, w.farScaleY);
        if (!byId(id).activeSelf()) {
            EXPECT_EQ(byId(id).localScale().x, w.nearScaleX);   // drawn at its start pair's size
        }
    }
    for (const char* id : {"rival", "rival2"}) {
        const RivalWalker& w = *byId(id).getComponent<RivalWalker>();
        EXPECT_GT(w.nearScaleX, w.middleScaleX);
        EXPECT_GT(w.middleScaleX, w.farScaleX);
        EXPECT_EQ(byId(id).localScale().x, w.middleScaleX);   // the rival starts toward the middle pair
    }
    // Pictures of one kind are drawn smaller the farther up they stand.
    std::map<std::string, std::vector<const vel::SceneObject*>> kinds;
    for (const auto& row : paint().stage().rows) {
        const vel::SceneObject* t = contactOf(row);
        kinds[t->sprite() ? std::string(t->sprite()->image) : ""].push_back(t);
    }
    int compared = 0;
    for (auto& [img, obs] : kinds) {
        for (const auto* a : obs)
            for (const auto* b : obs) {
                if (a->position().y >= b->position().y) continue;
                EXPECT_GE(a->placement2D().scale.y, b->placement2D().scale.y) << a->name() << " below " << b->name();
                if (a->placement2D().scale.y > b->placement2D().scale.y) ++compared;
            }
    }
    EXPECT_GT(compared, 0);
    // far targets at under half the near size of their kind
    const auto& trees = paint().trees;
    EXPECT_LT(trees[0]->placement2D().scale.y, 0.5f * 0.7f);
}

TEST_F(Stage3Layout, NoPoseReachesTwoStandPointsOrTwoTargets) {
    for (const char* id : {"rival", "rival2"}) {
        SCOPED_TRACE(id);
        const RivalWalker& w = *byId(id).getComponent<RivalWalker>();
        layout::expectStandPointsApart(byId(id), w.standPoints, w.stage().positions);
    }
    const vel::ObjectList& colls = walker().paintTargets;
    for (std::size_t i = 0; i < colls.size(); ++i)
        for (std::size_t j = i + 1; j < colls.size(); ++j) {
            const Box a = layout::colliderBox(*colls[i]), b = layout::colliderBox(*colls[j]);
            const Box body = bodyAt({0, 0}, std::max(biggestOver(a.y0, a.y1), biggestOver(b.y0, b.y1)));
            EXPECT_FALSE(a.grown(body.width(), body.height()).overlaps(b)) << colls[i]->name() << " and " << colls[j]->name();
        }
}

TEST_F(Stage3Layout, EveryTargetCanBeReachedInsideTheFrameAndBothCoversHideTheirPicture) {
    const Box f = layout::frame(*rt.scene());
    for (const auto& row : paint().stage().rows) {
        const vel::SceneObject& t = *contactOf(row);
        EXPECT_TRUE(layout::colliderBox(t).inside(f)) << row.target.text();
        // The wall's middle is behind the door, drawn over it: a tap there paints the door.
        const vel::SceneObject& door = *paint().houseParts[2];
        const bool wall = row.target.text() == "House00";
        EXPECT_TRUE(layout::middleReaches(t, wall ? door : t)) << row.target.text();
        if (wall) {
            EXPECT_GT(door.index(), t.index());
        }
        if (row.kind != PaintKind::Uncover) continue;
        const vel::SceneObject* picture = rt.findById("hidden" + std::to_string(row.index));
        ASSERT_NE(picture, nullptr) << row.target.text();
        for (const vel::SceneObject* cover : {(paint().*row.list)[row.index], paint().secondCovers[row.index]})
            layout::expectCoverHides(*cover, *picture);
    }
}

TEST_F(Stage3Layout, TheFirstWalkAndTapsOnTheControlsEndWhereNothingIsPainted) {
    // at the size of the zone it ends in
    for (const vel::Vec2 at : controlSpots()) {
        const Box body = bodyAt(at, biggestOver(at.y, at.y));
        for (std::size_t i = 0; i < walker().paintTargets.size(); ++i)
            EXPECT_FALSE(body.overlaps(layout::colliderBox(*walker().paintTargets[i]))) << at.x << ", " << at.y << ": " << walker().paintTargets[i]->name();
    }
}

TEST_F(Stage3Layout, ATapOnAnyControlLeavesTheCharacterSeenAndOnTheGround) {
    // 2.4: the far edge of the field (the layout module's HORIZON); at the size of the zone it ends in
    const auto scaleAt = [&](vel::Vec2 at) { return biggestOver(at.y, at.y); };
    EXPECT_GE(layout::expectControlsLeaveTheCharacterSeenOnTheGround(*rt.scene(), byId("player"), 2.4f, scaleAt), 11);
}

// Far up the field the character is drawn small, but a child still finds it: on a 720-pixel
// screen (72 pixels a unit) its figure, 93% of its picture's height, keeps 48 pixels.
TEST_F(Stage3Layout, AtTheBackTheCharacterIsStill48PixelsTall) {
    ASSERT_TRUE(runUntil([&] { return feet() == walker().walkTarget(); }, 60 * 30));
    const vel::Vec2 back{-2.9f, 1.36f};   // between the cherry trees and the long trees
    ASSERT_GT(back.y, zone(2).y0);
    releaseAt(back);
    ASSERT_NEAR(walker().walkTarget().y, back.y, 1e-3f);
    ASSERT_TRUE(runUntil([&] { return feet() == walker().walkTarget(); }, 60 * 60)) << "she never stood at the back";
    ASSERT_EQ(byId("player").localScale().y, walker().farScaleY) << "at her far size";
    const float figure = byId("player").sprite()->size.y * byId("player").localScale().y * 72.0f * 0.93f;
    EXPECT_GE(figure, 48.0f);
}
