// A fourth stage that exists only in the tests: its layout module (tests/layout/stage4.py) is
// laid out by the layout tool here, and the stage is played through to its end. It has no C++
// class of its own: the behaviours under their own names, with the tables its module writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/loader.hpp"
#include "painting/player_painter.hpp"
#include "player/tap_walker.hpp"
#include "rival/painting/rival_painter.hpp"
#include "rival/walker/rival_walker.hpp"
#include "run_program.hpp"
#include "stage_play.hpp"

namespace {

class Stage4 : public StagePlay<0, TapWalker, PlayerPainter> {
protected:
    void load() override {
#ifndef VELMORA_PYTHON
        GTEST_SKIP() << "no python3 for the layout tool";
#else
        const auto dir = std::filesystem::temp_directory_path() / ("velmora-stage4-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const std::string source = VELMORA_SOURCE_DIR;
        const velrun::RunResult made =
            velrun::runProgram({VELMORA_PYTHON, source + "/tools/make_scene.py", source + "/tests/layout/stage4.py", "--out",
                                (dir / "stage4.json").string()},
                               {}, dir / "make_scene.log", 60.0);
        text = velrun::slurp(dir / "stage4.json");
        std::filesystem::remove_all(dir);
        ASSERT_EQ(made.status, 0) << made.output;
        rt.setScene(vel::loadSceneText(rt, text, "scenes/stage4.json"));
#endif
    }

    RivalWalker& rivalWalker() { return *byId("rival").getComponent<RivalWalker>(); }
    RivalPainter& rivalPaint() { return *byId("rival").getComponent<RivalPainter>(); }

    std::string text;
};

}  // namespace

TEST_F(Stage4, ItsClassesAreTheBehavioursUnderTheirOwnNames) {
    std::set<std::string> staged;
    for (const auto& obj : rt.scene()->objects())
        for (const auto& c : obj->components())
            if (c->classInfo()->staged()) {
                EXPECT_EQ(c->classInfo()->name, c->classInfo()->behaviour) << obj->id();
                staged.insert(c->classInfo()->name);
            }
    EXPECT_EQ(staged, (std::set<std::string>{"TapWalker", "PlayerPainter", "LampPanel", "RivalWalker", "RivalPainter"}));
    EXPECT_EQ(paint().stage().rows.size(), 3u);
    EXPECT_EQ(paint().stage().gate.text(), "Tulip");
}

TEST_F(Stage4, PlayedThroughTheCharacterPaintsEveryTargetTheEndButtonShowsAndTheRivalFinishes) {
    settle();   // the first walk, to the start point
    click("lamp4");
    const vel::Rgba green = byId("lamp4").sprite()->tint;
    EXPECT_EQ(byId("playerBrush").sprite()->tint, green);
    const Painted n = paintTheTable(green, [](const PaintRow&) {});
    EXPECT_EQ(n.tints, 2);
    EXPECT_EQ(n.easels, 1);
    EXPECT_TRUE(byId("hidden0").activeInHierarchy()) << "the easel's picture is uncovered";

    EXPECT_TRUE(runUntil([&] { return byId("endButton").activeSelf(); }, 600)) << "the completion check shows the end button";
    EXPECT_EQ(paint().lastTotal(), 3);
    EXPECT_EQ(paint().progress()[0], 0) << "the slot the table clears";

    // The rival's copies: the easel first, then the tree; done, it stops painting.
    EXPECT_TRUE(runUntil([&] { return !rivalPaint().enabled(); }, 60 * 60)) << "the rival never finished its route";
    EXPECT_TRUE(byId("rhidden0").activeSelf());
    EXPECT_TRUE(byId("rdone0").activeSelf());
    EXPECT_TRUE(byId("r_tree0").activeSelf());
    EXPECT_EQ(byId("r_tree0").sprite()->tint, byId("colorref").sprite()->tint);
}
