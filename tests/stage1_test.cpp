// Stage 1 as shipped: the real scene file, played headless through taps and button presses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "painting/player_painter.hpp"
#include "player/tap_walker.hpp"
#include "shell/menus.hpp"
#include "scene_layout.hpp"
#include "stage1_fixture.hpp"

namespace {

class Stage1 : public Stage1Play {};

}  // namespace

TEST_F(Stage1, TargetsSitAtTheirTableIndicesAndNeverOverlap) {
    const PlayerPainter& p = paint();
    std::vector<const vel::SceneObject*> targets;
    for (const auto& row : paint().stage().rows) {
        const vel::ObjectList& list = p.*row.list;
        ASSERT_GT(list.size(), row.index) << row.target.text();
        const vel::SceneObject* acted = list[row.index];
        if (row.kind == PaintKind::Tint) {
            EXPECT_EQ(acted->name(), row.target.text());   // the tinted object is the contact's object
            targets.push_back(acted);
        } else {
            const vel::SceneObject* easel = rt.findByName(row.target.text());
            ASSERT_NE(easel, nullptr) << row.target.text();
            targets.push_back(easel);
        }
    }
    // The walker switches exactly these colliders.
    const TapWalker& w = walker();
    ASSERT_GE(w.paintTargets.size(), 29u);
    for (const vel::SceneObject* t : targets)
        EXPECT_NE(std::find(w.paintTargets.begin(), w.paintTargets.begin() + 29, t), w.paintTargets.begin() + 29) << t->name();

    for (std::size_t i = 0; i < targets.size(); ++i)
        for (std::size_t j = i + 1; j < targets.size(); ++j) {
            EXPECT_FALSE(layout::colliderBox(*targets[i]).overlaps(layout::colliderBox(*targets[j])))
                << targets[i]->name() << " and " << targets[j]->name();
        }
}

TEST_F(Stage1, CharacterWalksToPointFirstWithTargetsClosed) {
    const vel::Vec3 point = byId("point").position();
    EXPECT_EQ(walker().walkTarget(), (vel::Vec2{point.x, point.y}));
    frame();
    EXPECT_FALSE(byId("tree0").collider()->enabled());
    EXPECT_TRUE(byId("player").animator()->get(vel::AnimParam("an3t2")));
    settle();
    EXPECT_EQ(feet(), (vel::Vec2{point.x, point.y}));
    EXPECT_TRUE(byId("tree0").collider()->enabled());
    EXPECT_TRUE(byId("player").animator()->get(vel::AnimParam("an2t3")));
    EXPECT_FALSE(byId("playerBucket").activeSelf());
    EXPECT_FALSE(byId("playerPalette").activeSelf());
}

TEST_F(Stage1, PaintingEveryTargetShowsTheEndButtonThatLeadsOn) {
    settle();
    // A colour other than the starting one, so that every target takes it.
    click("lamp4");
    const vel::Rgba green = byId("lamp4").sprite()->tint;
    EXPECT_EQ(byId("playerBrush").sprite()->tint, green);

    for (const auto& row : paint().stage().rows) {
        const vel::SceneObject* t = row.kind == PaintKind::Tint ? (paint().*row.list)[row.index] : rt.findByName(row.target.text());
        releaseAt(colliderCentre(*t));
        settle();
        EXPECT_EQ(paint().progress()[row.slot], 1) << row.target.text();
    }
    for (const auto& row : paint().stage().rows) {
        const vel::SceneObject* acted = (paint().*row.list)[row.index];
        if (row.kind == PaintKind::Tint) EXPECT_EQ(acted->sprite()->tint, green) << row.target.text();
        else EXPECT_FALSE(acted->activeSelf()) << row.target.text();   // the cover is gone
    }
    // The end button waits for the next check frame (every 500th), then shows.
    EXPECT_FALSE(byId("endButton").activeSelf());
    int waited = 0;
    for (; waited <= 500 && !byId("endButton").activeSelf(); ++waited) frame();
    EXPECT_TRUE(byId("endButton").activeSelf());
    EXPECT_LE(waited, 500);
    EXPECT_EQ(paint().progress()[10], 0);   // the slot-10 reset after showing

    // "Next stage" leads on to stage 2.
    click("endButton");
    EXPECT_EQ(rt.activeSceneIndex(), kStage1 + 1);
    EXPECT_NE(rt.findByName("housepart09"), nullptr);
    EXPECT_EQ(rt.timeScale(), 1.0f);
}

TEST_F(Stage1, PauseFreezesTheWalkAndResumeLetsItGoOn) {
    settle();
    const vel::Vec2 before = feet();
    click("pause");
    EXPECT_EQ(rt.timeScale(), 0.0f);
    EXPECT_TRUE(byId("resume").activeSelf());
    releaseAt({-4.0f, 1.4f});   // a tap on the menu between its buttons still sets the walk target
    frames(30);
    EXPECT_EQ(feet(), before);
    click("resume");
    EXPECT_EQ(rt.timeScale(), 1.0f);
    EXPECT_FALSE(byId("resume").activeSelf());
    frames(30);
    EXPECT_NE(feet(), before);
}

TEST_F(Stage1, RestartDiscardsProgress) {
    settle();
    releaseAt(colliderCentre(byId("tree0")));
    settle();
    ASSERT_EQ(paint().progress()[0], 1);
    click("pause");
    click("restart");
    EXPECT_EQ(rt.activeSceneIndex(), kStage1);
    EXPECT_EQ(rt.timeScale(), 1.0f);
    frame();
    EXPECT_EQ(paint().progress()[0], 0);
    EXPECT_EQ(byId("tree0").sprite()->tint, (vel::Rgba{1, 1, 1, 1}));
}

TEST_F(Stage1, PauseInTheMiddleOfASequenceHoldsItWhereItStood) {
    settle();
    click("lamp2");
    const vel::Rgba orange = byId("lamp2").sprite()->tint;
    releaseAt(colliderCentre(byId("flower0")));
    for (int i = 0; i < 600 && walker().enabled(); ++i) frame();   // walk there; the sequence starts
    ASSERT_FALSE(walker().enabled());
    frames(60);                                                     // half a second into the pose
    ASSERT_TRUE(byId("playerBucket").activeSelf());
    click("pause");
    frames(600);                                                    // ten seconds paused: nothing moves on
    EXPECT_TRUE(byId("playerBucket").activeSelf());
    EXPECT_NE(byId("flower0").sprite()->tint, orange);
    EXPECT_EQ(paint().progress()[10], 0);
    click("resume");
    // The rest of the 4.9 s: the stroke comes 2.3 s of play later, the walker 1.6 s after that.
    frames(130);
    EXPECT_NE(byId("flower0").sprite()->tint, orange);
    frames(10);
    EXPECT_EQ(byId("flower0").sprite()->tint, orange);
    EXPECT_FALSE(byId("playerBucket").activeSelf());
    frames(100);
    EXPECT_TRUE(walker().enabled());
    EXPECT_EQ(paint().progress()[10], 1);
}

TEST_F(Stage1, EscapeTogglesThePauseMenuAndF12AsksTheCameraForAPicture) {
    settle();
    vel::FrameInput esc;
    esc.keys = {"Escape"};
    frame(esc);
    EXPECT_EQ(rt.timeScale(), 0.0f);
    EXPECT_TRUE(byId("resume").activeSelf());
    vel::FrameInput back;
    back.keys = {"AC Back"};   // Android's back key
    frame(back);
    EXPECT_EQ(rt.timeScale(), 1.0f);
    EXPECT_FALSE(byId("resume").activeSelf());

    // No renderer in this run: the camera's handler gets the request and says why it cannot.
    vel::FrameInput f12;
    f12.keys = {"F12"};
    frame(f12);
    bool asked = false;
    for (const auto& line : rt.logLines())
        if (line.find("screenshot not taken") != std::string::npos) asked = true;
    EXPECT_TRUE(asked);
}

TEST(Stage1Choice, TheTapThatPicksACharacterPaintsNothing) {
    // The release over a card also becomes the character's first walk target.
    vel::Runtime rt{VELMORA_TEST_ASSETS};
    rt.setLogSink([](const std::string&) {});
    rt.setSceneList(vel::loadSceneList(rt.assets()));
    rt.loadSceneNow(2);
    for (const char* card : {"chooseGirl", "chooseBoy"}) {
        SCOPED_TRACE(card);
        rt.loadSceneNow(2);
        rt.frame(1.0f / 60.0f, {});
        const vel::Vec2 c = rt.findById(card)->placement2D().centre;
        const vel::Vec3 s = rt.worldToScreen({c.x, c.y, 0});
        vel::FrameInput tap;
        tap.pressed = tap.released = true;
        tap.pointer = {s.x, s.y};
        rt.frame(1.0f / 60.0f, tap);
        for (int i = 0; i < 60 * 15; ++i) rt.frame(1.0f / 60.0f, {});
        for (const char* who : {"player", "player2"})
            for (int slot : rt.findById(who)->getComponent<PlayerPainter>()->progress()) EXPECT_EQ(slot, 0) << who;
    }
}
