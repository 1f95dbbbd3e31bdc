// The tutorial as shipped: the course followed from what the screen shows, the rival's
// demonstration, the corner buttons, and what a child trips over.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "painting/player_paint_tutorial.hpp"
#include "player/tap_walker.hpp"
#include "rival/painting/move_point_tutorial.hpp"
#include "rival/walker/rival_walker.hpp"
#include "scene_layout.hpp"
#include "stage_play.hpp"

using layout::Box;

namespace {

constexpr int kMainMenu = 0;
constexpr int kTutorial = 1;
constexpr int kStage1 = 2;

vel::Vec2 flat(vel::Vec3 p) { return {p.x, p.y}; }

// Whether a tap at `p` presses an active button bound to `handler`.
bool pressesAt(const vel::Scene& scene, vel::Vec2 p, const std::string& handler) {
    for (const auto& o : scene.objects()) {
        const vel::Button* b = o->button();
        if (!b || !o->activeInHierarchy()) continue;
        const auto pl = o->placement2D();
        if (std::abs(p.x - pl.centre.x) > 0.5f * b->size.x * pl.scale.x || std::abs(p.y - pl.centre.y) > 0.5f * b->size.y * pl.scale.y) continue;
        for (const vel::ButtonBinding& call : b->onPress)
            if (call.handler == handler) return true;
    }
    return false;
}

// A point of the arrow's picture or of its hand's, as fractions of its drawn box from the bottom
// left; each lies on what is drawn there.
struct OnArrow {
    const char* where;
    bool hand;
    float fx, fy;
};
constexpr OnArrow kOnArrow[] = {{"the tail", false, 0.5f, 0.9f},     {"the tip", false, 0.5f, 0.12f},
                                {"the left wing", false, 0.22f, 0.45f}, {"the hand", true, 0.6f, 0.6f},
                                {"the middle", false, 0.5f, 0.5f},      {"the right wing", false, 0.78f, 0.45f},
                                {"the tail's top left", false, 0.36f, 0.93f}};

class Tutorial : public StagePlay<kTutorial, TapWalker, TutorialCourse> {
protected:
    vel::SceneObject& course(std::size_t i) { return *paint().course[i]; }
    vel::SceneObject& arrow() { return course(TutorialCourse::kArrow); }
    vel::SceneObject& hand() { return byId("tip"); }
    RivalWalker& rivalWalker() { return *byId("rival").getComponent<RivalWalker>(); }
    double seconds() { return rt.time(); }

    vel::Vec2 pointOn(const OnArrow& p) {
        const Box b = layout::spriteBox(p.hand ? hand() : arrow());
        return {b.x0 + p.fx * b.width(), b.y0 + p.fy * b.height()};
    }
    // A child's touch: down, held for a few frames, up at the same point.
    void touch(vel::Vec2 world, int held = 6) {
        const vel::Vec3 s = rt.worldToScreen({world.x, world.y, 0});
        vel::FrameInput down;
        down.pressed = true;
        down.pointer = {s.x, s.y};
        frame(down);
        frames(held);
        vel::FrameInput up;
        up.released = true;
        up.pointer = {s.x, s.y};
        frame(up);
    }

    // Until the character can be steered again and the lesson that held it has ended.
    void waitForLesson() {
        int i = 0;
        for (; i < 60 * 20 && feet() != walker().walkTarget() && walker().enabled(); ++i) frame();
        frames(2);
        for (; i < 60 * 20 && !walker().enabled(); ++i) frame();
        frames(70);   // the last second of a lesson: the hint, then what comes next
    }
    // Until the arrow shows, at most `limit` seconds; whether it does.
    bool arrowShows(double limit) {
        return runUntil([&] { return arrow().activeInHierarchy(); }, static_cast<int>(limit * 60));
    }
    // The hand shows with the arrow and its fingertip is on the arrow's picture.
    void expectHandOnArrow() {
        ASSERT_TRUE(hand().activeInHierarchy()) << "the hand shows where to go";
        const vel::Vec3 finger = hand().position();
        EXPECT_TRUE((Box{finger.x, finger.y, finger.x, finger.y}.inside(layout::spriteBox(arrow()), 0.0f)));
    }
    // A child at `pace`: waits `pace` seconds after the arrow shows, then touches it at `on`,
    // and again every `pace` seconds while the arrow is still there. Returns when the arrow goes.
    void followArrow(double pace, const OnArrow& on) {
        ASSERT_TRUE(arrowShows(60));
        const vel::Vec3 at = arrow().position();
        for (int tries = 0; tries < 10 && arrow().activeInHierarchy() && arrow().position() == at; ++tries) {
            runUntil([] { return false; }, static_cast<int>(pace * 60));
            if (!arrow().activeInHierarchy() || arrow().position() != at) break;
            touch(pointOn(on));
            runUntil([&] { return !arrow().activeInHierarchy(); }, static_cast<int>(pace * 60));
        }
        EXPECT_FALSE(arrow().activeInHierarchy() && arrow().position() == at) << "the touches on " << on.where << " started nothing";
    }
};

TEST_F(Tutorial, AChildWhoTapsOnlyTheArrowAnywhereOnItFinishesTheCourse) {
    const auto green = byId("color").sprite()->tint;
    settle();   // the first walk, to the origin
    // What each touch on the arrow leads to: where the arrow goes next, or what is done.
    struct Lesson {
        const char* what;
        std::function<bool()> done;
    };
    const vel::Vec3 easelSpot{-5.0f, 1.09f, 0.0f};
    const Lesson lessons[] = {
        {"right", [this] { return arrow().position() == vel::Vec3{-3, 0, 0}; }},
        {"left", [this] { return arrow().position() == vel::Vec3{0, 3, 0}; }},
        {"up", [this] { return arrow().position() == vel::Vec3{0, -3, 0}; }},
        {"down", [this] { return byId("npc").activeSelf() && byId("sheep").activeSelf(); }},
        {"the easel", [this] { return !course(TutorialCourse::kCover).activeSelf() && !course(TutorialCourse::kCover2).activeSelf(); }},
        {"the colour", [&] { return byId("playerBrush").sprite()->tint == green; }},
        {"the tree", [&] { return course(TutorialCourse::kTree).sprite()->tint == green; }},
    };
    std::size_t k = 0;
    for (const Lesson& lesson : lessons) {
        SCOPED_TRACE(lesson.what);
        ASSERT_TRUE(arrowShows(40));
        if (std::string(lesson.what) == "the easel") {
            EXPECT_EQ(arrow().position(), easelSpot);
        }
        expectHandOnArrow();
        const OnArrow& on = kOnArrow[k++ % std::size(kOnArrow)];
        SCOPED_TRACE(on.where);
        touch(pointOn(on));
        // The star flashes where each lesson was learnt.
        EXPECT_TRUE(runUntil([&] { return course(TutorialCourse::kHint).activeSelf(); }, 60 * 12));
        EXPECT_TRUE(runUntil(lesson.done, 60 * 12));
        waitForLesson();
    }
    EXPECT_TRUE(runUntil([&] { return course(TutorialCourse::kReward).activeSelf(); }, 60 * 3));
    EXPECT_FALSE(arrow().collider()->enabled());
    EXPECT_FALSE(arrow().activeInHierarchy());
    EXPECT_FALSE(hand().activeInHierarchy()) << "the hand is gone after the course";
    // Were the rival to show the arrow now, the hand stays gone.
    arrow().setActive(true);
    frames(2);
    EXPECT_FALSE(hand().activeInHierarchy());
}

TEST_F(Tutorial, AFastAnOrdinaryAndASlowChildFindTheArrowAtTheEaselAfterTheWalkingLessons) {
    struct Child {
        const char* who;
        double pace;   // seconds from the arrow showing to a touch, and between touches
    };
    for (const Child c : {Child{"fast", 0.2}, Child{"ordinary", 2.0}, Child{"slow", 5.0}}) {
        SCOPED_TRACE(c.who);
        rt.loadSceneNow(kTutorial);
        frame();
        for (int lesson = 0; lesson < 4; ++lesson) followArrow(c.pace, kOnArrow[lesson]);
        ASSERT_TRUE(runUntil([&] { return byId("npc").activeSelf(); }, 60 * 3)) << "the walking lessons are done";
        const double friends = seconds();
        EXPECT_FALSE(byId("rhidden0").activeSelf()) << "the rival waited at its easel";
        ASSERT_TRUE(arrowShows(5));
        EXPECT_NEAR(seconds() - friends, 3.3, 0.05) << "the rival's easel shows the arrow";
        EXPECT_TRUE(byId("rhidden0").activeSelf());
        EXPECT_EQ(arrow().position(), (vel::Vec3{-5.0f, 1.09f, 0.0f}));
        expectHandOnArrow();
        frames(60 * 10);
        EXPECT_TRUE(arrow().activeInHierarchy()) << "the arrow waits for the child";
        touch(pointOn(kOnArrow[0]));   // the tail
        EXPECT_TRUE(runUntil([&] { return !course(TutorialCourse::kCover).activeSelf(); }, 60 * 12)) << "the easel lesson";
    }
}

TEST_F(Tutorial, ATouchAnywhereOnTheArrowStartsItsLessonOrReachesWhatItPoints) {
    // Every point of the arrow's and the hand's pictures, wherever the course puts the arrow:
    // the character sent there touches the arrow's trigger on a walking spot, and the easel or
    // the tree where the arrow points at one; nothing else it paints. Over the colour button a
    // tap on the arrow presses the button.
    const CourseTable& table = paint().stage();
    struct Spot {
        vel::Vec2 at;
        const vel::SceneObject* reaches;   // null: the arrow's trigger itself
    };
    std::vector<Spot> spots{{{3.0f, -1.0f}, nullptr}};
    for (std::size_t k = 0; k + 1 < table.lessons.size(); ++k) spots.push_back({table.lessons[k].arrowTo, nullptr});
    spots.push_back({table.lessons.back().arrowTo, walker().paintTargets[0]});
    spots.push_back({table.arrowOnTree, walker().paintTargets[1]});
    const vel::SceneObject& hero = byId("player");
    vel::SceneObject& colour = byId("color");
    const vel::Vec2 c = flat(colour.position());
    const vel::Vec2 overColour{c.x + table.arrowOverColour.x, c.y + table.arrowOverColour.y};
    spots.push_back({overColour, nullptr});
    colour.setActive(true);
    for (const Spot& spot : spots) {
        arrow().setPosition({spot.at.x, spot.at.y, 0.0f});
        frame();
        for (const vel::SceneObject* part : {&arrow(), &hand()}) {
            const Box b = layout::spriteBox(*part);
            for (int i = 0; i <= 8; ++i)
                for (int j = 0; j <= 8; ++j) {
                    const vel::Vec2 p{b.x0 + b.width() * i / 8, b.y0 + b.height() * j / 8};
                    SCOPED_TRACE(part->id() + " at " + std::to_string(p.x) + ", " + std::to_string(p.y));
                    const Box body = layout::colliderAt(hero, p);
                    const bool over = spot.at == overColour;
                    if (over) {
                        EXPECT_TRUE(pressesAt(*rt.scene(), p, "Color")) << "presses the colour button";
                    } else if (!spot.reaches) {
                        EXPECT_TRUE(body.overlaps(layout::colliderBox(arrow()))) << "touches the arrow";
                    }
                    for (const vel::SceneObject* t : walker().paintTargets)
                        EXPECT_EQ(body.overlaps(layout::colliderBox(*t)), t == spot.reaches) << t->name();
                }
        }
    }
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

TEST_F(Tutorial, TheRivalWaitsAtItsEaselUntilTheFriendsComeOutThenPaintsBothShowsTheArrowAndWalksOff) {
    vel::SceneObject& easelCopy = byId("rhidden0");
    vel::SceneObject& treeCopy = byId("r_tree0");
    const vel::SceneObject& stand = *rivalWalker().standPoints[0];
    frames(60 * 40);
    EXPECT_EQ(flat(byId("rival").position()), flat(stand.position())) << "it walked in to its easel";
    EXPECT_FALSE(easelCopy.activeSelf());
    EXPECT_FALSE(treeCopy.activeSelf());
    EXPECT_EQ(arrow().position(), (vel::Vec3{3.0f, -1.0f, 0.0f}));

    // As the last walking lesson ends: the arrow hidden, the friends out.
    arrow().setActive(false);
    byId("npc").setActive(true);
    byId("sheep").setActive(true);
    const double out = seconds();
    ASSERT_TRUE(runUntil([&] { return easelCopy.activeSelf(); }, 60 * 5));
    EXPECT_NEAR(seconds() - out, 3.3, 0.05);
    EXPECT_TRUE(arrow().activeSelf()) << "the rival's easel shows the player's arrow";
    const vel::Vec3 point = byId("rivalFinish").position();
    EXPECT_TRUE(runUntil([&] { return flat(byId("rival").position()) == flat(point); }, 60 * 60));
    EXPECT_TRUE(treeCopy.activeSelf());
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
            if (!o->sprite() || !o->sprite()->visible || !o->activeInHierarchy() || o.get() == &needed || within(o.get(), needed) || within(o.get(), reward)) continue;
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
