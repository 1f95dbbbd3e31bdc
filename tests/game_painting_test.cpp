// Stage 1 painting: trigger table, tint and uncover sequences, progress and the end check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_rig.hpp"
#include "painting/player_painter.hpp"

using namespace game_test;

namespace {

// Tests start a contact by moving a target onto kSpot, under the character, and running a frame,
// since overlaps are only noticed while a frame runs. kAway lies clear of both the character and
// the row where the rig parks its targets, so moving one there and running another frame ends the
// contact.
constexpr vel::Vec2 kSpot{0.0f, 0.0f};   // where the character stands at the start
constexpr vel::Vec2 kAway{100.0f, -100.0f};

// Frame offsets of the steps of a paint sequence, counted from the frame of the contact.
constexpr int kPoseAt = 30;     // 0.5 s
// At 60 frames per second the waits of 0.5 s, 2.8 s and 1.6 s last 30, 168 and 96 frames, so the
// steps fall on 30, 30 + 168 = 198 and 198 + 96 = 294. A changed wait shifts its own step and
// those after it.
constexpr int kStrokeAt = 198;  // + 2.8 s
constexpr int kDoneAt = 294;    // + 1.6 s

// Slots hold 0 or 1 here, so the sum is the number of targets painted, and 29 means the whole
// stage.
int progressSum(const PlayerPainter& p) {
    int n = 0;
    for (auto v : p.progress()) n += v;
    return n;
}

// Runs frames until the frame counter shows `frame` as the next frame to run.
void runToFrame(World& w, long long frame) {
    while (w.rt.frameCount() < frame) w.frame();
}

}  // namespace

TEST(GamePainting, TintRowsStartOnlyWhenTheBrushColourDiffers) {
    struct Case {
        const char* what;
        vel::Rgba target;
        vel::Rgba brush;
        bool starts;
    };
    // The middle rows pin the tolerance from both sides. Two channels off by 5e-6 each are about
    // 7e-6 apart in total and still count as equal, while a single channel off by 1e-5 already
    // counts as different.
    const Case cases[] = {
        {"same colour", kWhite, kWhite, false},
        {"within the tolerance", {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.999999f, 1.0f, 1.0f}, false},
        {"two channels just inside", {0.5f, 0.5f, 0.5f, 1.0f}, {0.500005f, 0.500005f, 0.5f, 1.0f}, false},
        {"one channel at 1e-5", {0.5f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.50001f, 1.0f}, true},
        {"alpha only", kWhite, {1.0f, 1.0f, 1.0f, 0.5f}, true},
        {"another colour", kWhite, kRed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage1 s;
        s.trees[3]->sprite()->tint = c.target;
        s.sight->sprite()->tint = c.brush;
        s.start();
        s.frame();
        Stage1::placeAt(*s.trees[3], kSpot);
        s.frame();
        // A refused contact must leave no trace at all: no running sequence and a walker that is
        // still enabled.
        EXPECT_EQ(s.running(), c.starts ? 1u : 0u);
        EXPECT_EQ(s.walker->enabled(), !c.starts);
        s.frames(kDoneAt + 1);
        EXPECT_EQ(s.paint->progress()[3], c.starts ? 1 : 0);
        EXPECT_EQ(s.trees[3]->sprite()->tint, c.starts ? c.brush : c.target);
    }
}

TEST(GamePainting, TintSequenceHoldsPosesTintsWithTheBrushOfTheStrokeAndMarksItsSlot) {
    Stage1 s;
    s.start();
    s.frame();
    Stage1::placeAt(*s.trees[3], kSpot);
    s.frame();   // the contact: step 0 runs inside it
    ASSERT_FALSE(s.walker->enabled());
    EXPECT_FALSE(s.posing());
    EXPECT_FALSE(s.b1->activeSelf());

    // Each variable keeps the first frame on which its condition held. A step that never comes
    // stays at -1 and fails its check below.
    int poseAt = -1, propsAt = -1, tintAt = -1, propsGoneAt = -1, freeAt = -1, markedAt = -1;
    // Five frames past the expected end let a slightly late step show its real frame number
    // instead of -1.
    for (int i = 1; i <= kDoneAt + 5; ++i) {
        // Frame 100 lies between the pose at 30 and the stroke at 198. The sequence starts with a
        // red brush and strokes with a blue one, so the final tint tells which moment the colour
        // was read.
        if (i == 100) s.sight->sprite()->tint = kBlue;   // a lamp pressed during the pose
        s.frame();
        if (poseAt < 0 && s.posing()) poseAt = i;
        if (propsAt < 0 && s.b1->activeSelf() && s.b2->activeSelf()) propsAt = i;
        if (tintAt < 0 && s.trees[3]->sprite()->tint != kWhite) tintAt = i;
        // The bucket is already hidden at the contact, so the propsAt test keeps the state before
        // the pose from counting as the props' disappearance.
        if (propsAt > 0 && propsGoneAt < 0 && !s.b1->activeSelf() && !s.b2->activeSelf()) propsGoneAt = i;
        if (freeAt < 0 && s.walker->enabled()) freeAt = i;
        if (markedAt < 0 && s.paint->progress()[3] == 1) markedAt = i;
    }
    EXPECT_EQ(poseAt, kPoseAt);
    EXPECT_EQ(propsAt, kPoseAt);
    EXPECT_EQ(tintAt, kStrokeAt);
    EXPECT_EQ(propsGoneAt, kStrokeAt);
    EXPECT_EQ(freeAt, kDoneAt);
    EXPECT_EQ(markedAt, kDoneAt);
    EXPECT_EQ(s.trees[3]->sprite()->tint, kBlue) << "the brush colour of step 2, not of the start";
    EXPECT_EQ(progressSum(*s.paint), 1);
    for (std::size_t i = 0; i < s.trees.size(); ++i) {
        if (i != 3) {
            EXPECT_EQ(s.trees[i]->sprite()->tint, kWhite) << i;
        }
    }

    // The pose as the sequence leaves it; the walker's next frame sets standing over it.
    const vel::Animator& anim = *s.hero->animator();
    // posing() wants an2 set and an1 clear. Both are the other way round here, so the painting
    // pose is really over.
    EXPECT_TRUE(anim.get(vel::AnimParam("an2t3")));
    EXPECT_FALSE(anim.get(vel::AnimParam("an2")));
    EXPECT_TRUE(anim.get(vel::AnimParam("an1")));
    EXPECT_FALSE(anim.get(vel::AnimParam("an2t1")));
}

TEST(GamePainting, PaintPoseSetsItsFiveBooleans) {
    Stage1 s;
    s.start();
    s.frame();
    Stage1::placeAt(*s.trees[0], kSpot);
    // One frame for the contact and 30 more end exactly on the frame that sets the pose, before
    // anything later can change the booleans.
    s.frames(1 + kPoseAt);
    const vel::Animator& anim = *s.hero->animator();
    EXPECT_FALSE(anim.get(vel::AnimParam("an2t3")));
    EXPECT_FALSE(anim.get(vel::AnimParam("an3t2")));
    EXPECT_FALSE(anim.get(vel::AnimParam("an1")));
    EXPECT_TRUE(anim.get(vel::AnimParam("an2")));
    EXPECT_TRUE(anim.get(vel::AnimParam("an2t1")));
    EXPECT_TRUE(anim.get(vel::AnimParam("an1t2"))) << "not in the pose: keeps the walker's value";
}

TEST(GamePainting, EveryRowPaintsItsOwnObjectAndMarksItsOwnSlot) {
    Stage1 s;
    s.start();
    s.frame();
    const std::size_t slots = Stage1::table().slots;
    for (std::size_t row = 0; row < slots; ++row) {
        SCOPED_TRACE(s.targets[row]->name());
        // Table order is ten trees (0 to 9), nine flowers (10 to 18), two house parts (19 and 20)
        // and eight easels (21 to 28), so the first easel is row 21.
        const bool easel = row >= 21;
        // The green channel of 0.5 keeps every brush colour away from the targets' white, so each
        // tint row starts. The red channel differs between neighbouring rows, so a target painted
        // with the previous brush would be noticed.
        s.sight->sprite()->tint = {0.1f * static_cast<float>(row % 10), 0.5f, 0.25f, 1.0f};
        Stage1::placeAt(*s.targets[row], kSpot);
        s.frames(1 + kDoneAt + 1);
        // The finished target has to leave before the next one arrives, so that each round has a
        // single contact to answer.
        Stage1::placeAt(*s.targets[row], kAway);
        s.frame();

        // All slots are compared after each row, so a row that marks another row's slot fails at
        // once, not only when the totals differ.
        for (std::size_t k = 0; k < slots; ++k)
            EXPECT_EQ(s.paint->progress()[k], k <= row ? 1 : 0) << "slot " << k;
        if (easel) {
            // For row 23 the limit is 2: covers 0 to 2 are hidden and 3 to 7 still show. The
            // subtraction is unsigned and relies on the easel branch, where row is at least 21.
            for (std::size_t j = 0; j < 8; ++j)
                EXPECT_EQ(s.covers[j]->activeSelf(), j > row - 21) << "cover " << j;
        } else {
            EXPECT_EQ(s.targets[row]->sprite()->tint, s.sight->sprite()->tint);
        }
        EXPECT_TRUE(s.targets[row]->activeSelf());
        EXPECT_TRUE(s.walker->enabled());
    }
}

TEST(GamePainting, EaselsUncoverWithoutAColourTestAndRunAgainOnEveryContact) {
    Stage1 s;
    s.easels[2]->addSprite().tint = kRed;   // the brush colour: a tint row would start nothing
    s.start();
    s.frame();
    Stage1::placeAt(*s.easels[2], kSpot);
    s.frame();
    ASSERT_FALSE(s.walker->enabled());
    // Stops on the last frame before the stroke, so the single frame that follows must be the one
    // that hides the cover.
    s.frames(kStrokeAt - 1);
    EXPECT_TRUE(s.covers[2]->activeSelf());
    s.frame();
    EXPECT_FALSE(s.covers[2]->activeSelf()) << "hidden at the stroke";
    s.frames(kDoneAt - kStrokeAt);
    // Easel slots begin at 21, which gives easels[2] slot 23.
    EXPECT_EQ(s.paint->progress()[23], 1);
    EXPECT_TRUE(s.walker->enabled());

    // Away and back: the cover is already hidden, the sequence runs all the same.
    Stage1::placeAt(*s.easels[2], kAway);
    // This frame is needed for the contact to end. Without it the target would be back on the spot
    // before the overlap was checked again, and no new contact would begin.
    s.frame();
    Stage1::placeAt(*s.easels[2], kSpot);
    s.frame();
    EXPECT_FALSE(s.walker->enabled());
    EXPECT_EQ(s.running(), 1u);
    s.frames(kDoneAt);
    EXPECT_TRUE(s.walker->enabled());
    // A second run sets the slot to 1 again and does not add to it. The completion total depends
    // on that, as it would otherwise count repeats as further targets.
    EXPECT_EQ(s.paint->progress()[23], 1);
    EXPECT_EQ(progressSum(*s.paint), 1);
}

TEST(GamePainting, TapsDuringASequenceAreLost) {
    Stage1 s;
    s.start();
    s.frame();
    Stage1::placeAt(*s.flowers[4], kSpot);
    s.frame();
    ASSERT_FALSE(s.walker->enabled());
    s.frames(50);
    s.tap({-4.0f, 2.0f});
    // The contact was 51 frames ago, counting the tap's own frame, so 294 more go well past the
    // end of the sequence.
    s.frames(kDoneAt);
    ASSERT_TRUE(s.walker->enabled());
    EXPECT_EQ(s.paint->progress()[14], 1);
    // A tap that had been stored would now start a walk, and one more second gives that walk time
    // to show in the position.
    s.frames(60);
    EXPECT_EQ(s.heroAt(), kSpot) << "the character does not walk off after the sequence";
    EXPECT_EQ(s.walker->walkTarget(), kSpot);
}

TEST(GamePainting, SequencesRunSideBySideAndTheFirstToEndFreesTheWalker) {
    Stage1 s;
    s.start();
    s.frame();
    Stage1::placeAt(*s.trees[0], kSpot);
    const vel::Vec2 second{2.0f, 0.0f};
    // Two units are beyond the reach of the character's half-unit box and the target's unit box,
    // so only the tree is touched at first and the house has to be walked to.
    Stage1::placeAt(*s.house[1], second);
    s.frame();
    ASSERT_EQ(s.running(), 1u);

    // A lamp press enables the walker at once; the character walks off to a second target.
    s.frames(60);
    s.walker->setEnabled(true);
    s.tap(second);
    ASSERT_NE(s.runUntil([&] { return s.running() == 2; }, 200), -1);
    EXPECT_FALSE(s.walker->enabled()) << "the second sequence holds the walker again";

    // The first ends (4.9 s after its contact) while the second still runs.
    ASSERT_NE(s.runUntil([&] { return s.paint->progress()[0] == 1; }, 400), -1);
    EXPECT_TRUE(s.walker->enabled());
    EXPECT_EQ(s.running(), 1u);
    // House parts follow ten trees and nine flowers, so house[1] has slot 10 + 9 + 1 = 20.
    EXPECT_EQ(s.paint->progress()[20], 0);
    ASSERT_NE(s.runUntil([&] { return s.paint->progress()[20] == 1; }, 400), -1);
    EXPECT_EQ(s.running(), 0u);
    EXPECT_EQ(s.house[1]->sprite()->tint, kRed);

    // Two instances for one target: a second contact while the first runs.
    s.sight->sprite()->tint = kBlue;
    // Turning the character's collider off for a frame ends the contact, and turning it on begins
    // a new one without moving anything. The house is red by now, so only the blue brush lets a
    // sequence start. The second contact comes about 40 frames later, before the stroke at 198, so
    // the house is still red and that contact starts one too.
    s.hero->collider()->setEnabled(false);
    s.frame();
    s.hero->collider()->setEnabled(true);
    s.frame();
    ASSERT_EQ(s.running(), 1u);
    s.frames(40);
    s.hero->collider()->setEnabled(false);
    s.frame();
    s.hero->collider()->setEnabled(true);
    s.frame();
    EXPECT_EQ(s.running(), 2u);
    ASSERT_NE(s.runUntil([&] { return s.running() == 1; }, 400), -1);
    EXPECT_TRUE(s.walker->enabled()) << "freed by the first while the second still poses";
}

TEST(GamePainting, ContactsStillStartSequencesWhileThePainterIsDisabled) {
    Stage1 s;
    s.start();
    s.frame();
    // Disabling stops neither the contact handling nor the running steps. It does stop the
    // completion check, which the gate test below covers.
    s.paint->setEnabled(false);
    Stage1::placeAt(*s.trees[7], kSpot);
    s.frame();
    EXPECT_EQ(s.running(), 1u);
    s.frames(kDoneAt);
    EXPECT_EQ(s.paint->progress()[7], 1);
    EXPECT_EQ(s.trees[7]->sprite()->tint, kRed);
}

TEST(GamePainting, SequencesStopWithTheCharactersObject) {
    Stage1 s;
    s.start();
    s.frame();
    Stage1::placeAt(*s.trees[1], kSpot);
    s.frame();
    // Sixty frames in, the pose is set but the stroke at 198 is still to come, so neither tint nor
    // mark has happened when the object goes inactive.
    s.frames(60);
    s.hero->setActive(false);
    s.frames(kDoneAt);
    EXPECT_EQ(s.paint->progress()[1], 0);
    EXPECT_EQ(s.trees[1]->sprite()->tint, kWhite);
}

TEST(GamePainting, CompletionCheckOnEvery500thFrameWithTheSlot10Reset) {
    Stage1 s({0.0f, 0.0f}, 8.0f);
    const vel::Vec2 b{2.0f, 0.0f};
    // All targets but slot 10 lie under the character, so 28 sequences run side by side from the
    // start and a single one is left for later.
    for (std::size_t i = 0; i < s.targets.size(); ++i) Stage1::placeAt(*s.targets[i], i == 10 ? b : kSpot);
    s.start();

    // 28 done long before frame 500; the check there finds 28.
    runToFrame(s, 500);
    ASSERT_EQ(progressSum(*s.paint), 28);
    EXPECT_EQ(s.paint->lastTotal(), 0) << "only frame 0 has checked so far";
    s.frame();
    EXPECT_EQ(s.paint->lastTotal(), 28);
    EXPECT_FALSE(s.endButton->activeSelf());

    // "flower00" makes 29; the end button waits for frame 1000.
    s.tap(b);
    // The tap ran as frame 501, so even the full 450 frames end before the check on frame 1000.
    ASSERT_NE(s.runUntil([&] { return s.paint->progress()[10] == 1; }, 450), -1);
    runToFrame(s, 1000);
    EXPECT_FALSE(s.endButton->activeSelf());
    EXPECT_EQ(s.paint->lastTotal(), 28);
    s.frame();
    EXPECT_TRUE(s.endButton->activeSelf());
    // The total keeps the 29 that was counted before slot 10 was cleared, so lastTotal and the sum
    // of the slots differ by one here.
    EXPECT_EQ(s.paint->lastTotal(), 29);
    EXPECT_EQ(s.paint->progress()[10], 0) << "slot 10 is reset once the button shows";

    // From now on the checks find 28 and leave the button alone.
    s.endButton->setActive(false);
    runToFrame(s, 1501);
    EXPECT_EQ(s.paint->lastTotal(), 28);
    EXPECT_FALSE(s.endButton->activeSelf());

    // Painting "flower00" again in another colour marks slot 10 again.
    s.sight->sprite()->tint = kBlue;
    s.tap({2.0f, 1.0f});
    // At (2, 1) the character no longer overlaps the flower, as the boxes reach only 0.25 + 0.5 =
    // 0.75. Walking back therefore begins a new contact.
    ASSERT_NE(s.runUntil([&] { return s.heroAt() == vel::Vec2{2.0f, 1.0f}; }, 100), -1);
    s.tap(b);
    ASSERT_NE(s.runUntil([&] { return s.paint->progress()[10] == 1; }, 450), -1);
    EXPECT_EQ(s.flowers[0]->sprite()->tint, kBlue);
    runToFrame(s, 2001);
    EXPECT_TRUE(s.endButton->activeSelf());
    EXPECT_EQ(s.paint->lastTotal(), 29);
}

TEST(GamePainting, CompletionGateIsFlower08sOwnActiveFlag) {
    {
        SCOPED_TRACE("flower08 hidden itself");
        Stage1 s;
        for (auto* t : s.targets) Stage1::placeAt(*t, kSpot);
        s.start();
        s.frames(kDoneAt + 5);
        ASSERT_EQ(progressSum(*s.paint), 29);
        s.flowers[8]->setActive(false);
        runToFrame(s, 1001);
        EXPECT_FALSE(s.endButton->activeSelf());
        // Two check frames, 500 and 1000, have passed with all 29 slots marked. The total is still
        // 0, so a closed gate skips the count as well as the button.
        EXPECT_EQ(s.paint->lastTotal(), 0);
        s.flowers[8]->setActive(true);
        runToFrame(s, 1501);
        EXPECT_TRUE(s.endButton->activeSelf());
    }
    {
        SCOPED_TRACE("flower08 under a hidden parent");
        Stage1 s;
        vel::SceneObject& garden = s.object("garden", "Garden");
        // The garden sits at the origin, so the local position set on the next line is also the
        // world position and the flower still touches the character.
        s.flowers[8]->setParent(&garden);
        for (auto* t : s.targets) Stage1::placeAt(*t, kSpot);
        s.start();
        s.frames(kDoneAt + 5);
        ASSERT_EQ(progressSum(*s.paint), 29);
        // This makes the flower inactive in the scene but leaves its own flag set, and that flag
        // is what the gate reads.
        garden.setActive(false);
        ASSERT_TRUE(s.flowers[8]->activeSelf());
        runToFrame(s, 501);
        EXPECT_TRUE(s.endButton->activeSelf());
    }
    {
        SCOPED_TRACE("painter disabled");
        Stage1 s;
        for (auto* t : s.targets) Stage1::placeAt(*t, kSpot);
        s.start();
        s.frames(kDoneAt + 5);
        s.paint->setEnabled(false);
        runToFrame(s, 1001);
        EXPECT_FALSE(s.endButton->activeSelf());
        s.paint->setEnabled(true);
        runToFrame(s, 1501);
        EXPECT_TRUE(s.endButton->activeSelf());
    }
}

TEST(GamePainting, ASlotMarkedOnACheckFrameWaitsForTheNextCheck) {
    Stage1 s;
    for (auto* t : s.targets) Stage1::placeAt(*t, kSpot);
    s.hero->collider()->setEnabled(false);
    s.start();
    // A contact on frame 500 - 294 = 206 puts the last step on frame 500 itself, the same frame as
    // a check.
    runToFrame(s, 500 - kDoneAt);
    s.hero->collider()->setEnabled(true);   // every contact begins on frame 206
    runToFrame(s, 500);
    EXPECT_EQ(progressSum(*s.paint), 0);
    s.frame();   // frame 500: the check runs before the sequences end
    EXPECT_EQ(progressSum(*s.paint), 29);
    EXPECT_FALSE(s.endButton->activeSelf());
    runToFrame(s, 1000);
    EXPECT_FALSE(s.endButton->activeSelf());
    s.frame();
    EXPECT_TRUE(s.endButton->activeSelf());
}

TEST(GamePainting, ZoneAaaSwitchesTheDrawOrderAndOtherNamesStartNothing) {
    Stage1 s;
    s.trigger("aaa", "aaa", {2.0f, 0.0f}, {0.5f, 3.0f});
    s.trigger("rival", "Tree0", {4.0f, 0.0f});
    // Near misses of real table names: one digit short, a small first letter, and a plain o where
    // the table has ö.
    s.trigger("lower", "tree00", {4.0f, 0.0f});
    s.trigger("o", "sovale00", {4.0f, 0.0f});
    s.start();
    s.frame();
    EXPECT_EQ(s.hero->sprite()->drawOrder, 3) << "the scene's value until the first zone contact";

    s.tap({2.0f, 0.0f});
    ASSERT_NE(s.runUntil([&] { return s.hero->sprite()->drawOrder == 5; }, 60), -1);
    EXPECT_TRUE(s.walker->enabled()) << "the zone starts no sequence";
    ASSERT_NE(s.runUntil([&] { return s.heroAt() == vel::Vec2{2.0f, 0.0f}; }, 60), -1);

    s.tap({4.0f, 0.0f});
    // Leaving the zone sets 2 and does not restore the scene's 3, so the first pass through the
    // zone changes the order for good.
    ASSERT_NE(s.runUntil([&] { return s.hero->sprite()->drawOrder == 2; }, 60), -1);
    ASSERT_NE(s.runUntil([&] { return s.heroAt() == vel::Vec2{4.0f, 0.0f}; }, 60), -1);
    s.frames(10);
    EXPECT_EQ(s.running(), 0u) << "names outside the table start nothing";
    EXPECT_TRUE(s.walker->enabled());

    // The handlers themselves, as a scene may bind them.
    const vel::ClassInfo* info = s.paint->classInfo();
    // The character stands at x = 4, clear of the zone, so the change can only come from the
    // handler: Lor has the effect of entering, Lor1 that of leaving.
    info->findHandler("Lor")->invoke(*s.paint);
    EXPECT_EQ(s.hero->sprite()->drawOrder, 5);
    info->findHandler("Lor1")->invoke(*s.paint);
    EXPECT_EQ(s.hero->sprite()->drawOrder, 2);
}

TEST(GamePainting, EachCallMakesANewInstanceOfTheRowsSequence) {
    Stage1 s;
    s.start();
    s.frame();
    const PaintRow& row = Stage1::row("Tree04");
    vel::TimedSequence first = s.paint->sequenceFor(row);
    vel::TimedSequence second = s.paint->sequenceFor(row);
    ASSERT_TRUE(first.valid());
    ASSERT_TRUE(second.valid());
    s.paint->startSequence(std::move(first));
    s.paint->startSequence(std::move(second));
    EXPECT_EQ(s.running(), 2u);
    // No frame has run since the start, so the first step, which disables the walker, runs inside
    // startSequence.
    EXPECT_FALSE(s.walker->enabled());
    s.frames(kDoneAt + 1);   // started between frames: the wait counts from the next one
    EXPECT_EQ(s.running(), 0u);
    EXPECT_EQ(s.paint->progress()[4], 1);
    EXPECT_EQ(s.trees[4]->sprite()->tint, kRed);
}
