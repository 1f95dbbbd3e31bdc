// Stage 1 as shipped, checked for what a child trips over: controls too small to hit or outside
// the 16:9 frame, labels that could outgrow their plates, and stand points or targets so close
// that one pose reaches two of them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "painting/player_painter.hpp"
#include "player/tap_walker.hpp"
#include "rival/walker/rival_walker.hpp"
#include "scene_layout.hpp"
#include "stage1_fixture.hpp"

using layout::Box;

namespace {
class Stage1Layout : public Stage1Play {
protected:
    vel::Vec2 halfFrame() {
        const Box f = layout::frame(*rt.scene());
        return {f.x1, f.y1};
    }
};
}  // namespace

TEST_F(Stage1Layout, EveryButtonAndLampIsBigEnoughAndInsideTheFrame) {
    EXPECT_GE(layout::expectButtonsBigAndInside(*rt.scene()), 6);   // at least the lamps: the check saw the scene's buttons
}

TEST_F(Stage1Layout, LabelsOnPlatesAreKeptWithinThem) { layout::expectLabelsFitPlates(*rt.scene()); }

TEST_F(Stage1Layout, NoPoseReachesTwoStandPointsOrTwoTargets) {
    for (const char* id : {"rival", "rival2"}) {
        SCOPED_TRACE(id);
        const RivalWalker& walker = *byId(id).getComponent<RivalWalker>();
        layout::expectStandPointsApart(byId(id), walker.standPoints, walker.copies.size());
    }
    for (const char* id : {"player", "player2"}) {
        SCOPED_TRACE(id);
        layout::expectTargetsApart(byId(id), byId(id).getComponent<TapWalker>()->paintTargets,
                                   byId(id).getComponent<PlayerPainter>()->stage().slots);
    }
}

namespace {
Box tagBox(const vel::SceneObject& tag) { return layout::labelBox(tag); }
}  // namespace

TEST_F(Stage1Layout, TheNameTagsStayApartAndOnScreen) {
    const vel::Vec2 half = halfFrame();
    const vel::SceneObject& you = byId("playerTag");
    const vel::SceneObject& rival = byId("rivalTag");
    auto onScreen = [&](const Box& b) { return b.x0 >= -half.x && b.x1 <= half.x && b.y0 >= -half.y && b.y1 <= half.y; };
    int close = 0;
    // Chase the rival for a minute, and check every frame (a tag may be off screen only while
    // its character still is, walking in).
    for (int f = 0; f < 60 * 60; ++f) {
        if (f % 45 == 0) {
            const vel::Vec3 r = byId("rival").position();
            releaseAt({r.x, r.y});
        } else {
            frame();
        }
        const Box a = tagBox(you), b = tagBox(rival);
        const vel::Vec3 r = byId("rival").position();
        if (std::fabs(r.x) <= half.x) {
            ASSERT_TRUE(onScreen(b)) << "frame " << f;
        }
        if (std::fabs(byId("player").position().x) <= half.x) {
            ASSERT_TRUE(onScreen(a)) << "frame " << f;
        }
        ASSERT_FALSE(a.overlaps(b)) << "frame " << f;
        close += std::fabs(byId("player").position().x - r.x) < 1.0f ? 1 : 0;
    }
    EXPECT_GT(close, 60);   // the chase did bring the two together
    // Walked into the top left corner, the tag stays inside.
    releaseAt({-half.x + 0.05f, 3.0f});
    frames(60 * 15);
    EXPECT_TRUE(onScreen(tagBox(you)));
}

TEST_F(Stage1Layout, ATapOnAnyControlLeavesTheCharacterSeenAndOnTheGround) {
    // 1.6: where the hills meet the sky (the layout module's HORIZON)
    EXPECT_GE(layout::expectControlsLeaveTheCharacterSeenOnTheGround(*rt.scene(), byId("player"), 1.6f), 11);
}
