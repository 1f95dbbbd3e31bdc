// The tutorial's course on a small scene built in code: the four walking lessons after the guide
// arrow, the easel, colour and painting lessons with their debug lines, the navigation buttons,
// the tutorial rival, the pointer and the hand that taps the arrow.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_rig.hpp"
#include "painting/player_paint_tutorial.hpp"
#include "rival/painting/move_point_tutorial.hpp"
#include "shell/tapping_hand.hpp"
#include "shell/tip.hpp"
#include "shipped_tables.hpp"

using namespace game_test;

namespace {

// Differs from the brush's starting red and the tree's white, so a green tint proves that the
// button's colour was passed on.
constexpr vel::Rgba kGreen{0.0f, 1.0f, 0.0f, 1.0f};
// At 60 frames a second this is 4.9 s, the wait after touching an easel or tree before its result
// is checked.
constexpr int kLessonDone = 294;   // the paint timing, in frames
constexpr int kHint = 60;          // a second of hint

// The stage shared by most tests here: a character with the tap walker and the course on it, plus
// the objects a lesson shows, hides or moves. The constructor only builds. A test may still shift
// objects, then calls start(), and from there time advances solely through frame() and frames(),
// so waits are counted in frames. Lessons are set off by contacts, made by moving an object onto
// the character or the character onto an object, or by calling a handler of the course directly.
struct Tutorial : World {
    vel::SceneObject* hero = nullptr;
    vel::SceneObject *arrow = nullptr, *hint = nullptr, *easel = nullptr, *tree = nullptr;
    vel::SceneObject *cover = nullptr, *cover2 = nullptr, *reward = nullptr, *color = nullptr;
    vel::SceneObject *npc = nullptr, *sheep = nullptr, *sight = nullptr;
    TapWalker* walker = nullptr;
    TutorialCourse* course = nullptr;

    Tutorial() {
        hero = &object("hero", "Girl");
        hero->addCollider().size = {0.5f, 0.5f};
        hero->addSprite();
        animate(*hero, "anim/girl.json");
        // The x of 3 matters: the first walking lesson starts from this exact position, and a
        // shift of 0.0001 keeps it from starting.
        arrow = &trigger("arrow", "arrow", {3.0f, 0.5f}, {0.4f, 0.4f});
        hint = &object("hint", "Hint");
        // Easel, tree and spare are parked far from the character and from one another, so no
        // contact happens until a test brings one over.
        easel = &trigger("easel", "sövale00", {40, 40});
        tree = &trigger("tree", "Tree00", {60, 60});
        tree->addSprite().tint = kWhite;
        // Serves as the third paint target and has no other part in the tests.
        vel::SceneObject& spare = trigger("spare", "Spare", {80, 80});
        cover = &object("cover", "Cover");
        cover2 = &object("cover2", "Cloth");
        reward = &object("reward", "Rainbow");
        // Reward, colour button, friend animal and sheep begin hidden, so finding one active later
        // shows that the course brought it out.
        reward->setActive(false);
        color = &object("color", "ColourButton", {-4.0f, -2.0f});
        color->addSprite().tint = kGreen;
        color->setActive(false);
        npc = &object("npc", "Farmer");
        npc->setActive(false);
        sheep = &object("sheep", "Sheep");
        sheep->setActive(false);
        sight = &object("sight", "Sight");
        sight->addSprite().tint = kRed;

        // Takes its table from the shipped tutorial scene, so a change to that table reaches these
        // tests too.
        walker = &scene->addComponent<TapWalker>(*hero, shippedTable<WalkerTable>("tutorial.json", "PlayerMoveTutorial"), true,
                                                 "PlayerMoveTutorial");
        walker->bucket = &object("b1", "Bucket");
        walker->palette = &object("b2", "Palette");
        walker->character = hero;
        walker->nameTag = &object("dia", "Dialogue");
        // Three entries, to match the 3 switched colliders in the shipped walker table; the loader
        // refuses that scene when the number is raised to 4.
        walker->paintTargets = vel::ObjectList(std::vector<vel::SceneObject*>{easel, tree, &spare});
        walker->walkSpeed = 4.0f;
        // The shipped tutorial's table: the easel "sövale00", the tree "Tree00" and the "arrow".
        course = &scene->addComponent<TutorialCourse>(*hero, shippedTable<CourseTable>("tutorial.json", "PlayerPaintTutorial"),
                                                      true, "PlayerPaintTutorial");
        // Bucket and palette are shared with the walker and copied from its fields, so the walker
        // has to be filled in first.
        course->bucket = walker->bucket;
        course->palette = walker->palette;
        course->player = hero;
        course->friendAnimal = npc;
        course->sheep = sheep;
        course->colourButton = color;
        // The entries carry no labels, so order is the only thing telling them apart: cover 0,
        // tree 1, arrow 2, hint 3, second cover 4, reward 5.
        course->course = vel::ObjectList(std::vector<vel::SceneObject*>{cover, tree, arrow, hint, cover2, reward});
        course->brush = sight;
    }

    // Puts `o` on the character; the contact begins in the next frame.
    void touch(vel::SceneObject& o) {
        // The object comes to the character, not the other way round, so the character's own
        // position stays as it was.
        o.setPosition(hero->position());
        frame();
    }
    vel::Vec3 at(const vel::SceneObject& o) const { return o.position(); }
    // Compares whole lines. A substring search would count "aciyorum mu caba" as "aciyorum" too.
    // The log accumulates, so the result covers everything since the fixture was made.
    int count(const std::string& line) const {
        int n = 0;
        for (const auto& l : rt.logLines()) n += l == line;
        return n;
    }
};

}  // namespace

// Plays the four lessons in a loop, each starting where the previous one left the arrow. The
// contact frame must freeze the walker and swap arrow for hint; a second later the arrow has its
// next position and the walker is free again.
TEST(GameTutorial, FourWalkingLessonsLeadTheArrowRightLeftUpDownThenTheFriendsComeOut) {
    Tutorial t;
    t.start();
    t.frame();
    EXPECT_FALSE(t.hint->activeSelf()) << "hidden on start";

    // The character walks to where the arrow is each time; the arrow is moved onto the character.
    const vel::Vec3 expected[] = {{-3, 0, 0}, {0, 3, 0}, {0, -3, 0}, {-5, 1.09f, 0}};
    // The hint stands 2 to one side of the arrow's new place, at the same height in the first
    // three lessons. The last also lifts it, from 1.09 to 1.98.
    const vel::Vec3 hints[] = {{-5, 0, 0}, {2, 3, 0}, {2, -3, 0}, {-7, 1.98f, 0}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // A copy, taken before the contact, because the lesson moves the arrow.
        const vel::Vec3 from = t.at(*t.arrow);
        t.hero->setPosition(from);   // the character reaches the arrow
        t.frame();
        EXPECT_FALSE(t.walker->enabled());
        EXPECT_TRUE(t.hint->activeSelf());
        EXPECT_FALSE(t.arrow->activeSelf());
        t.frames(kHint);
        EXPECT_EQ(t.at(*t.arrow), expected[k]);
        EXPECT_EQ(t.at(*t.hint), hints[k]);
        EXPECT_TRUE(t.walker->enabled());
        EXPECT_FALSE(t.hint->activeSelf());
        // After lessons 0 to 2 the arrow comes back for the next one. After the fourth it stays
        // hidden, and its collider is off as well.
        EXPECT_EQ(t.arrow->activeSelf(), k < 3);
    }
    EXPECT_FALSE(t.arrow->collider()->enabled());
    EXPECT_TRUE(t.npc->activeSelf());
    EXPECT_TRUE(t.sheep->activeSelf());
}

// Arrow positions are compared exactly. At (3, 3) the arrow fits the lesson for x = 3 and the one
// for y = 3, so two sequences run at once.
TEST(GameTutorial, AnArrowOnTwoLinesStartsBothLessonsAndOneSlightlyOffStartsNone) {
    Tutorial t;
    t.arrow->setLocalPosition({3.0f, 3.0f, 0.0f});
    t.start();
    t.frame();
    t.hero->setPosition(t.at(*t.arrow));
    t.frame();
    EXPECT_EQ(t.rt.scene()->sequences().running(), 2u) << "Open2 and Open4";

    Tutorial off;
    // Near 3 a float resolves steps far smaller than 0.0001, so this value really differs from 3.
    // The logged line below shows that the contact did take place and that the position alone kept
    // the lesson from starting.
    off.arrow->setLocalPosition({3.0001f, 0.5f, 0.0f});
    off.start();
    off.frame();
    off.hero->setPosition(off.at(*off.arrow));
    off.frame();
    EXPECT_EQ(off.rt.scene()->sequences().running(), 0u);
    EXPECT_EQ(off.count("aciyorum mu caba"), 1) << "every contact writes it";
}

// One long run, since each lesson needs the state left by the one before: the easel brings out the
// colour button, the button colours the brush, and the brush paints the tree.
TEST(GameTutorial, EaselColourAndTreeLessonsFinishTheCourse) {
    Tutorial t;
    t.start();
    t.frame();
    t.touch(*t.easel);
    EXPECT_EQ(t.count("bilemedim"), 1);
    EXPECT_EQ(t.count("aciyorum"), 1);
    t.frames(kLessonDone);
    EXPECT_FALSE(t.cover->activeSelf());
    EXPECT_FALSE(t.cover2->activeSelf());
    EXPECT_TRUE(t.walker->enabled());
    EXPECT_TRUE(t.hint->activeSelf());
    t.frames(kHint);
    EXPECT_FALSE(t.hint->activeSelf());
    EXPECT_TRUE(t.color->activeSelf());
    EXPECT_EQ(t.arrow->parent(), t.color);
    // The arrow is now a child of the button, and position() gives its world place: the button's
    // (-4, -2) plus an offset of (0.16, 0.8), so about (-3.84, -1.2).
    EXPECT_NEAR(t.at(*t.arrow).x, -4.0f + 0.16f, 1e-5);
    EXPECT_NEAR(t.at(*t.arrow).y, -2.0f + 0.8f, 1e-5);

    // Calls the button's handler directly, without simulating a tap.
    t.course->Color();
    EXPECT_EQ(t.sight->sprite()->tint, kGreen);
    EXPECT_FALSE(t.walker->enabled());
    t.frames(kHint);
    // The arrow must be off the button again before its place is checked; the hint follows 2 to
    // its right, 0.82 + 2 = 2.82.
    EXPECT_EQ(t.arrow->parent(), nullptr);
    EXPECT_EQ(t.at(*t.arrow), (vel::Vec3{0.82f, 0.05f, 0}));
    EXPECT_EQ(t.at(*t.hint), (vel::Vec3{2.82f, 0.05f, 0}));
    EXPECT_TRUE(t.walker->enabled());

    // Takes the easel away and lets a frame pass, so that its contact is over before the tree
    // arrives.
    t.easel->setPosition({40, 40, 0});
    t.frame();
    t.touch(*t.tree);
    t.frames(kLessonDone);
    EXPECT_EQ(t.tree->sprite()->tint, kGreen);
    t.frames(kHint);
    EXPECT_TRUE(t.reward->activeSelf());

    // The tree has the brush colour now: neither the tree nor the colour button starts anything.
    const std::size_t before = t.rt.scene()->sequences().running();
    t.course->Color();
    // Moving the tree off for one frame ends the old contact. Without that, putting it back would
    // begin no new one, and an unchanged number of sequences would prove nothing.
    t.tree->setPosition({60, 60, 0});
    t.frame();
    t.touch(*t.tree);
    EXPECT_EQ(t.rt.scene()->sequences().running(), before);
}

// Starts from scene 2 with time stopped. The neighbours are 3 for next, 2 for replay and 1 for
// exit, and the time scale must still be 0 after the load.
TEST(GameTutorial, NavigationLoadsTheNeighbouringScenesAndLeavesTheTimeScale) {
    struct Case {
        void (TutorialCourse::*handler)();
        int index;
    };
    for (const Case c : {Case{&TutorialCourse::NextStage, 3}, Case{&TutorialCourse::Replay, 2},
                         Case{&TutorialCourse::Exit, 1}}) {
        Tutorial t;
        // Any loadable scene stands in for the neighbours.
        t.rt.setSceneList(std::vector<std::string>(4, "scenes/main_menu.json"));
        // Takes the place of start() here, because the scene needs the index 2 for its neighbours
        // to be 1 and 3. The built scene is moved out of the fixture.
        t.rt.setScene(std::move(t.building), 2);
        t.rt.setTimeScale(0.0f);
        t.frame();
        ((*t.course).*c.handler)();
        // The handler's effect is read one frame later, not straight after the call.
        t.frame();
        EXPECT_EQ(t.rt.activeSceneIndex(), c.index);
        EXPECT_EQ(t.rt.timeScale(), 0.0f);
    }
}

TEST(GameTutorial, TheRivalPaintsTheEaselShowingTheArrowAndThenTheTree) {
    Tutorial t;
    // Hidden first, so that its return at the end can be credited to the rival.
    t.arrow->setActive(false);
    vel::SceneObject& rival = t.trigger("rival", "Tom", {-20, -20}, {0.5f, 0.5f});
    rival.addSprite();
    t.animate(rival, "anim/boy.json");
    vel::SceneObject& copy0 = t.object("copy0", "EaselCopy");
    vel::SceneObject& copy1 = t.object("copy1", "TreeCopy");
    copy0.setActive(false);
    copy1.setActive(false);
    // Starts away from both characters and is later moved onto the rival by hand, as touch() would
    // bring it to the player's character.
    vel::SceneObject& stand = t.trigger("stand0", "sövale0", {50, -50});
    auto& mp = t.scene->addComponent<TutorialRival>(rival, shippedTable<TutorialRivalTable>("tutorial.json", "MovePointTutorial"),
                                                    true, "MovePointTutorial");
    mp.bucket = &t.object("rb1", "RivalBucket");
    mp.palette = &t.object("rb2", "RivalPalette");
    mp.player = &rival;
    mp.copies = vel::ObjectList(std::vector<vel::SceneObject*>{&copy0, &copy1});
    // The rival is handed the course, not the arrow itself, though the arrow is expected to appear
    // with its easel.
    mp.course = t.course;
    t.start();
    t.frame();
    stand.setPosition(rival.position());
    t.frame();
    EXPECT_EQ(t.count("aciyorum mu caba"), 1);
    EXPECT_EQ(t.count("bilemedim"), 1);
    t.frames(30 + 168);   // 0.5 s + 2.8 s
    EXPECT_TRUE(copy0.activeSelf());
    EXPECT_TRUE(t.arrow->activeSelf()) << "the player's guide arrow comes with the rival's easel";
}

TEST(GameTutorial, ThePointerGlidesToItsSpotAndRestsWithinReach) {
    World w;
    vel::SceneObject& spot = w.object("spot", "Spot", {5, 0});
    vel::SceneObject& hand = w.object("hand", "Hand", {0, 0});
    auto& tip = w.scene->addComponent<Tip>(hand);
    // 6 units a second over 60 frames gives the 0.1. Reaching 4 from 0 takes about 40 frames, so
    // the 100 below leave time to notice a hand that fails to stop.
    tip.Speed = 6.0f;   // 0.1 a frame
    tip.pos = vel::ObjectList(std::vector<vel::SceneObject*>{&spot});
    w.start();
    // It stops on the first step that ends within 1.0: between 1.0 and one step of 0.1 short.
    w.frames(100);
    // The small tolerance allows for rounding summed over the steps, which can leave the hand a
    // hair under 4.
    EXPECT_GE(hand.position().x, 4.0f - 1e-4f) << "within reach";
    EXPECT_LT(hand.position().x, 4.1f) << "and not on the spot";
    spot.setLocalPosition({8, 0, 0});
    w.frames(100);
    EXPECT_GE(hand.position().x, 7.0f - 1e-4f) << "it glides again when the spot moves away";
    EXPECT_LT(hand.position().x, 7.1f);
}

TEST(GameTutorial, TheHandRidesOnTheArrowTapsItEveryPeriodAndGoesForGoodWithTheReward) {
    World w;
    vel::SceneObject& arrow = w.object("arrow", "arrow", {2, 1});
    vel::SceneObject& hand = w.object("hand", "Tip", {0.1f, 0.05f});
    // With false the hand keeps its local offset of (0.1, 0.05) instead of its world place, so it
    // rides that far from the arrow.
    hand.setParent(&arrow, false);
    hand.setLocalScale({0.5f, 0.5f, 1.0f});
    vel::SceneObject& reward = w.object("reward", "Reward");
    reward.setActive(false);
    auto& tap = w.scene->addComponent<TappingHand>(hand);
    tap.depth = 0.2f;
    // Relative to the hand's own scale: 0.5 * 0.8 = 0.4 at the lowest point.
    tap.squash = 0.8f;
    tap.period = 1.0f;
    tap.press = 0.4f;
    tap.until = &reward;
    w.start();

    // One period, frame by frame: down to the full depth and the squashed size near 0.2 s,
    // back home by 0.4 s, resting until the next tap.
    float lowest = 1.0f, smallest = 1.0f;
    int pressedFrames = 0;
    for (int i = 0; i < 60; ++i) {
        w.frame();
        const vel::Vec3 at = hand.localPosition();
        lowest = std::min(lowest, at.y);
        smallest = std::min(smallest, hand.localScale().x);
        pressedFrames += at.y < 0.05f;
        EXPECT_EQ(at.x, 0.1f);
        // Size follows depth linearly. Halfway down, a drop of 0.1 out of 0.2 gives 1 - 0.5 * 0.2
        // = 0.9; at the full 0.2 it gives 0.8.
        EXPECT_NEAR(hand.localScale().x / 0.5f, 1.0f - (0.05f - at.y) / 0.2f * 0.2f, 1e-4f) << "smaller as it goes down";
    }
    EXPECT_NEAR(lowest, 0.05f - 0.2f, 1e-3f);
    EXPECT_NEAR(smallest, 0.4f, 1e-3f);
    // 0.4 s is 24 frames. One frame of slack covers the ends of the press, where the hand is just
    // at its home height.
    EXPECT_NEAR(pressedFrames, 24, 1) << "0.4 s of each second";
    EXPECT_NEAR(hand.localPosition().y, 0.05f, 1e-4f) << "home between taps";
    // 12 frames are 0.2 s into the second period, close to the lowest point of the press.
    w.frames(12);
    EXPECT_LT(hand.localPosition().y, 0.05f - 0.1f) << "the next tap";

    // It keeps up with the arrow at once, and rests while the game is paused.
    arrow.setPosition({-4, 2, 0});
    // No frame runs between the move and this check: the hand follows as a child of the arrow, not
    // through an update.
    EXPECT_NEAR(hand.position().x, -4.0f + 0.1f, 1e-5f);
    w.rt.setTimeScale(0.0f);
    // Taken in mid-press, so a clock still running would show as movement within the 10 frames.
    const vel::Vec3 held = hand.localPosition();
    w.frames(10);
    EXPECT_EQ(hand.localPosition(), held);
    w.rt.setTimeScale(1.0f);

    // Hidden with the arrow; once the reward is out it is gone, also when the arrow comes back.
    arrow.setActive(false);
    reward.setActive(true);
    w.frames(2);
    arrow.setActive(true);
    w.frame();
    EXPECT_FALSE(hand.activeInHierarchy());
    // The parent is active again, so the hand must have been switched off itself; its own flag
    // tells that apart from being hidden through the arrow.
    EXPECT_FALSE(hand.activeSelf());
}

// Character and zone begin on the same spot, so the first frame makes the contact and moving the
// zone to (30, 30) ends it.
TEST(GameTutorial, OnTrigerSendsTheCharacterBackWhenItLeavesTheZone) {
    World w;
    vel::SceneObject& hero = w.trigger("hero", "Girl", {0, 0}, {0.5f, 0.5f});
    // Any value but 2 would do, so that the draw order of 2 after leaving is a visible change.
    hero.addSprite().drawOrder = 5;
    auto& on = w.scene->addComponent<OnTriger>(hero);
    on.player = &hero;
    vel::SceneObject& zone = w.trigger("zone", "aaa", {0, 0});
    w.start();
    w.frame();
    zone.setPosition({30, 30, 0});
    w.frame();
    EXPECT_EQ(hero.sprite()->drawOrder, 2);
    EXPECT_TRUE(w.logged("Ok! This is working"));
    EXPECT_TRUE(w.logged("Yes it is"));
}
