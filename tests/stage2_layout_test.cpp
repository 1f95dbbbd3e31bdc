// Stage 2 as shipped, checked for what a child trips over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene_layout.hpp"
#include "stage2_fixture.hpp"

using layout::Box;

namespace {
class Stage2Layout : public Stage2Play {};
}  // namespace

TEST_F(Stage2Layout, EveryButtonAndLampIsBigEnoughAndInsideTheFrame) {
    EXPECT_GE(layout::expectButtonsBigAndInside(*rt.scene()), 6);   // at least the lamps
}

TEST_F(Stage2Layout, LabelsOnPlatesAreKeptWithinThem) { layout::expectLabelsFitPlates(*rt.scene()); }

TEST_F(Stage2Layout, NoPoseReachesTwoStandPointsOrTwoTargets) {
    for (const char* id : {"rival", "rival2"}) {
        SCOPED_TRACE(id);
        const RivalWalker& w = *byId(id).getComponent<RivalWalker>();
        layout::expectStandPointsApart(byId(id), w.standPoints, w.stage().positions);
    }
    for (const char* id : {"player", "player2"}) {
        SCOPED_TRACE(id);
        layout::expectTargetsApart(byId(id), byId(id).getComponent<TapWalker>()->paintTargets, 49);
    }
}

TEST_F(Stage2Layout, EveryTargetCanBeReachedInsideTheFrameAndCoversHideTheirPictures) {
    const Box f = layout::frame(*rt.scene());
    for (const auto& row : paint().stage().rows) {
        const vel::SceneObject& t = *contactOf(row);
        EXPECT_TRUE(layout::colliderBox(t).inside(f)) << row.target.text();
        EXPECT_TRUE(layout::middleReaches(t, t)) << row.target.text();
        if (row.kind != PaintKind::Uncover) continue;
        const vel::SceneObject& cover = *(paint().*row.list)[row.index];
        const vel::SceneObject* picture = rt.findById("hidden" + std::to_string(row.index));
        ASSERT_NE(picture, nullptr) << row.target.text();
        layout::expectCoverHides(cover, *picture);
    }
}

TEST_F(Stage2Layout, TheFirstWalkAndTapsOnTheControlsEndWhereNothingIsPainted) {
    // Every release also sets the walk target: the first walk, the lamps, the sleep switches, the
    // row of controls, the paw and the choice cards send the character to open ground.
    const vel::SceneObject& hero = byId("player");
    std::vector<vel::Vec2> spots = controlSpots();
    spots.push_back(byId("paw_player").placement2D().centre);   // the dog's paw, on the ground
    for (const vel::Vec2 at : spots) {
        const Box body = layout::colliderAt(hero, at);
        for (std::size_t i = 0; i < 49; ++i)
            EXPECT_FALSE(body.overlaps(layout::colliderBox(*walker().paintTargets[i]))) << at.x << ", " << at.y << ": " << walker().paintTargets[i]->name();
    }
}

TEST_F(Stage2Layout, ATapOnAnyControlLeavesTheCharacterSeenAndOnTheGround) {
    // 2.2: where the fields meet the hills (the layout module's HORIZON); the lamps, the row and the paw
    EXPECT_GE(layout::expectControlsLeaveTheCharacterSeenOnTheGround(*rt.scene(), byId("player"), 2.2f), 12);
}
