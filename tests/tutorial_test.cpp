// The tutorial as shipped: the course followed from what the screen shows, the rival's
// demonstration, the corner buttons, and what a child trips over.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "painting/player_paint_tutorial.hpp"
#include "player/tap_walker.hpp"
#include "rival/painting/move_point_tutorial.hpp"
#include "rival/walker/rival_walker.hpp"
#include "scene_layout.hpp"
#include "shell/tip.hpp"
#include "stage_play.hpp"

using layout::Box;

namespace {

constexpr int kMainMenu = 0;
constexpr int kTutorial = 1;
constexpr int kStage1 = 2;

float distanceTo(const Box& b, vel::Vec2 p) {
    const float dx = std::max({b.x0 - p.x, 0.0f, p.x - b.x1});
    const float dy = std::max({b.y0 - p.y, 0.0f, p.y - b.y1});
    return std::hypot(dx, dy);
}

vel::Vec2 flat(vel::Vec3 p) { return {p.x, p.y}; }

class Tutorial : public StagePlay<kTutorial, TapWalker, TutorialCourse> {
protected:
    vel::SceneObject& course(std::size_t i) { return *paint().course[i]; }
    vel::SceneObject& arrow() { return course(TutorialCourse::kArrow); }
    RivalWalker& rivalWalker() { return *byId("rival").getComponent<RivalWalker>(); }

    // Until the character can be steered again and the lesson that held it has ended.
    void waitForLesson() {
        int i = 0;
        for (; i < 60 * 20 && feet() != walker().walkTarget() && walker().enabled(); ++i) frame();
        frames(2);
        for (; i < 60 * 20 && !walker().enabled(); ++i) frame();
        frames(70);   // the last second of a lesson: the hint, then what comes next
    }

    // Until the pointing hand rests by the arrow; false if it never does.
    bool handRests() {
        const vel::SceneObject& hand = byId("tip");
        const vel::SceneObject& spot = byId("tipSpot");
        for (int i = 0; i < 60 * 6; ++i) {
            const vel::Vec2 a = flat(hand.position()), b = flat(spot.position());
            if (std::hypot(a.x - b.x, a.y - b.y) <= Tip::kRest + 1e-4f) return true;
            frame();
        }
        return false;
    }

    // What a child does next, from what the screen shows: step onto the arrow while it can be
    // stepped on; else tap the shown thing it points at. Returns the name of what was tapped.
    std::string nextMove() {
        const vel::Vec2 tip = flat(arrow().position());
        if (arrow().collider()->enabled()) {
            releaseAt(tip);
            return "arrow";
        }
        std::vector<vel::SceneObject*> things(walker().paintTargets.begin(), walker().paintTargets.end());
        things.push_back(&byId("color"));
        vel::SceneObject* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (vel::SceneObject* o : things) {
            if (!o->activeInHierarchy()) continue;
            const float d = distanceTo(o->button() ? layout::spriteBox(*o) : layout::colliderBox(*o), tip);
            if (d < bestDistance) best = o, bestDistance = d;
        }
        if (!best) return "nothing";
        EXPECT_LT(bestDistance, 0.5f) << "the arrow points at nothing near " << best->name();
        if (best->button())
            click(best->id().c_str());
        else
            releaseAt(colliderCentre(*best));
        return best->name();
    }
};

TEST_F(Tutorial, FollowingTheArrowAndTheHandThroughEveryLessonEndsWithTheReward) {
    const auto green = byId("color").sprite()->tint;
    std::vector<std::string> moves;
    std::vector<vel::Vec2> arrowSpots;
    settle();   // the first walk, to the origin
    for (int step = 0; step < 12 && !course(TutorialCourse::kReward).activeSelf(); ++step) {
        SCOPED_TRACE("move " + std::to_string(step));
        ASSERT_TRUE(handRests()) << "the hand shows where to go";
        if (arrow().collider()->enabled()) arrowSpots.push_back(flat(arrow().position()));
        moves.push_back(nextMove());
        // The star flashes where each lesson was learnt.
        bool flashed = false;
        for (int i = 0; i < 60 * 12 && !flashed; ++i, frame()) flashed = course(TutorialCourse::kHint).activeSelf();
        EXPECT_TRUE(flashed) << moves.back();
        waitForLesson();
    }
    const std::vector<std::string> expected{"arrow", "arrow", "arrow", "arrow", "sövale00", "Color", "Tree00"};
    EXPECT_EQ(moves, expected);
    const std::vector<vel::Vec2> spots{{3.0f, -1.0f}, {-3.0f, 0.0f}, {0.0f, 3.0f}, {0.0f, -3.0f}};
    EXPECT_EQ(arrowSpots, spots);
    EXPECT_TRUE(course(TutorialCourse::kReward).activeSelf());
    EXPECT_FALSE(course(TutorialCourse::kCover).activeSelf());
    EXPECT_FALSE(course(TutorialCourse::kCover2).activeSelf());
    EXPECT_EQ(course(TutorialCourse::kTree).sprite()->tint, green);
    EXPECT_TRUE(byId("npc").activeSelf());
    EXPECT_TRUE(byId("sheep").activeSelf());
    EXPECT_FALSE(arrow().collider()->enabled());
}

TEST_F(Tutorial, TheArrowStartsWhereTheFirstWalkingLessonFiresAndTheFirstWalkEndsOnOpenGround) {
    const vel::Vec3 at = arrow().position();
    EXPECT_EQ(at.x, 3.0f);
    EXPECT_NE(at.y, 3.0f);
    EXPECT_NE(at.y, -3.0f);
    EXPECT_EQ(arrow().parent(), nullptr);
    EXPECT_EQ(arrow().name(), "arrow");
    EXPECT_TRUE(arrow().collider()->enabled());
    for (const vel::SceneObject* o : walker().paintTargets) EXPECT_NE(o, &arrow()) << "the walker would switch the arrow's trigger";
    EXPECT_EQ(course(TutorialCourse::kTree).name(), "Tree00");

    settle();
    EXPECT_EQ(feet(), (vel::Vec2{0.0f, 0.0f}));
    frames(120);
    EXPECT_TRUE(walker().enabled()) << "no lesson started at the origin";
    EXPECT_TRUE(course(TutorialCourse::kCover).activeSelf());
    EXPECT_FALSE(course(TutorialCourse::kHint).activeSelf());
    EXPECT_EQ(arrow().position(), at);
}

TEST_F(Tutorial, UntouchedTheRivalPaintsItsEaselAndTreeShowsTheArrowAndWalksToItsPoint) {
    arrow().setActive(false);   // as after the last walking lesson
    vel::SceneObject& easelCopy = byId("rhidden0");
    vel::SceneObject& treeCopy = byId("r_tree0");
    bool arrowWithEasel = false;
    int i = 0;
    for (; i < 60 * 40 && !easelCopy.activeSelf(); ++i) frame();
    ASSERT_TRUE(easelCopy.activeSelf());
    arrowWithEasel = arrow().activeSelf();
    EXPECT_TRUE(arrowWithEasel) << "the rival's easel shows the player's arrow";
    const vel::Vec3 point = byId("rivalFinish").position();
    for (; i < 60 * 90 && flat(byId("rival").position()) != flat(point); ++i) frame();
    EXPECT_TRUE(treeCopy.activeSelf());
    EXPECT_EQ(flat(byId("rival").position()), flat(point));
    EXPECT_EQ(rivalWalker().standPoint(), &byId("rivalFinish"));
    EXPECT_FALSE(byId("rivalBrush").activeSelf());
    EXPECT_EQ(feet(), (vel::Vec2{0.0f, 0.0f})) << "the player's character stayed where it first walked";
}

TEST_F(Tutorial, TheCornerAndRewardButtonsLoadTheirScenes) {
    struct Case {
        const char* button;
        int scene;
    };
    for (const Case c : {Case{"next", kStage1}, Case{"replay", kTutorial}, Case{"exit", kMainMenu}, Case{"rewardNext", kStage1}}) {
        SCOPED_TRACE(c.button);
        rt.loadSceneNow(kTutorial);
        frame();
        if (std::string(c.button) == "rewardNext") course(TutorialCourse::kReward).setActive(true);
        const vel::Scene* before = rt.scene();
        click(c.button);
        frame();
        EXPECT_EQ(rt.activeSceneIndex(), c.scene);
        EXPECT_NE(rt.scene(), before);
        EXPECT_EQ(rt.timeScale(), 1.0f);
    }
}

TEST_F(Tutorial, ButtonsAreBigLabelsFitAndNothingIsTooClose) {
    EXPECT_GE(layout::expectButtonsBigAndInside(*rt.scene()), 5);
    layout::expectLabelsFitPlates(*rt.scene());
    layout::expectTargetsApart(byId("player"), walker().paintTargets, 3);
    layout::expectStandPointsApart(byId("rival"), rivalWalker().standPoints, 2);
    // The first walk and the colour button leave the character touching nothing it paints;
    // the arrow's later spots on the easel and the tree reach them.
    const vel::SceneObject& hero = byId("player");
    auto touches = [&](vel::Vec2 at) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < 3; ++i)
            if (layout::colliderAt(hero, at).overlaps(layout::colliderBox(*walker().paintTargets[i]))) names.push_back(walker().paintTargets[i]->name());
        return names;
    };
    using Names = std::vector<std::string>;
    for (const vel::Vec2 at : {vel::Vec2{0, 0}, vel::Vec2{3, -1}, vel::Vec2{-3, 0}, vel::Vec2{0, 3}, vel::Vec2{0, -3},
                               byId("color").placement2D().centre})
        EXPECT_EQ(touches(at), Names{}) << at.x << ", " << at.y;
    EXPECT_EQ(touches({-5.0f, 1.09f}), Names{"sövale00"});
    EXPECT_EQ(touches({0.82f, 0.05f}), Names{"Tree00"});
}

TEST_F(Tutorial, TheCoversHideThePictureAndNothingCoversWhatAChildNeeds) {
    const vel::SceneObject& picture = byId("hidden0");
    // Drawn over: a higher draw order, or the same one later in the scene.
    auto over = [](const vel::SceneObject& a, const vel::SceneObject& b) {
        return a.sprite()->drawOrder > b.sprite()->drawOrder || (a.sprite()->drawOrder == b.sprite()->drawOrder && a.index() > b.index());
    };
    for (const std::size_t k : {TutorialCourse::kCover, TutorialCourse::kCover2}) {
        const vel::SceneObject& cover = course(k);
        const Box c = layout::spriteBox(cover);
        const Box solid{c.x0 + 0.05f * c.width(), c.y0 + 0.06f * c.height(), c.x1 - 0.05f * c.width(), c.y1 - 0.06f * c.height()};
        EXPECT_TRUE(layout::spriteBox(picture).inside(solid)) << cover.id();
        EXPECT_TRUE(over(cover, picture)) << cover.id();
    }
    auto within = [](const vel::SceneObject* o, const vel::SceneObject& root) {
        for (; o; o = o->parent())
            if (o == &root) return true;
        return false;
    };
    const vel::SceneObject& reward = course(TutorialCourse::kReward);   // covers all on purpose, at the end
    for (const char* id : {"exit", "replay", "next", "color", "easel0", "tree0", "arrow", "stone"}) {
        const vel::SceneObject& needed = byId(id);
        const Box box = layout::spriteBox(needed);
        const vel::Vec2 mid{(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
        for (const auto& o : rt.scene()->objects()) {
            if (!o->sprite() || !o->sprite()->visible || o.get() == &needed || within(o.get(), needed) || within(o.get(), reward)) continue;
            if (!over(*o, needed)) continue;
            EXPECT_FALSE((Box{mid.x, mid.y, mid.x, mid.y}.inside(layout::spriteBox(*o), 0.0f))) << id << " under " << o->id();
        }
    }
}

}  // namespace

namespace {

TEST(TutorialOrder, ThePlayButtonOpensTheTutorialWhichComesBeforeTheStages) {
    vel::Runtime rt{VELMORA_TEST_ASSETS};
    rt.setLogSink([](const std::string&) {});
    rt.setSceneList(vel::loadSceneList(rt.assets()));
    const std::vector<std::string> first{"scenes/main_menu.json", "scenes/tutorial.json", "scenes/stage1.json", "scenes/stage2.json"};
    ASSERT_GE(rt.sceneList().size(), first.size());
    EXPECT_EQ(std::vector<std::string>(rt.sceneList().begin(), rt.sceneList().begin() + 4), first);
    rt.loadSceneNow(kMainMenu);
    rt.frame(1.0f / 60.0f, {});
    const vel::Vec2 play = rt.findById("play")->placement2D().centre;
    const vel::Vec3 s = rt.worldToScreen({play.x, play.y, 0});
    vel::FrameInput tap;
    tap.pressed = tap.released = true;
    tap.pointer = {s.x, s.y};
    rt.frame(1.0f / 60.0f, tap);
    rt.frame(1.0f / 60.0f, {});
    EXPECT_EQ(rt.activeSceneIndex(), kTutorial);
    ASSERT_NE(rt.findById("player"), nullptr);
    EXPECT_NE(rt.findById("player")->getComponent<TutorialCourse>(), nullptr);
}

}  // namespace
