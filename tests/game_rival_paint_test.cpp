// The stage-1 rival painting: scene set-up, trigger table, reveal sequences, draw-order zone,
// and the whole rival route walked with its painting.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game_rival_rig.hpp"

using namespace game_test;

namespace {

// Frame offsets of the steps of a reveal sequence, counted from the frame of the contact.
constexpr int kPoseAt = 30;     // 0.5 s
constexpr int kRevealAt = 198;  // + 2.8 s
// At 60 frames per second 2.8 s are 168 frames and 1.6 s are 96, which gives 30 + 168 = 198 and
// 198 + 96 = 294.
constexpr int kDoneAt = 294;    // + 1.6 s

// The two escaped bytes are ö in UTF-8, so the name does not depend on the encoding of the source.
// The second escape ends before the v because v is no hex digit; a following letter from a to f
// would be read as part of it.
const std::string kEasel = "s\xC3\xB6vale";

// The rival standing still (speed 0, far from its stand points) beside a probe for each name.
struct PaintRig : RivalRig {
    // Keyed by exact name. contact() and leave() use at(), so a misspelt name throws instead of
    // quietly adding an empty entry.
    std::map<std::string, vel::SceneObject*> probes;

    static Options still() {
        Options o;
        o.painter = true;
        o.speed = 0.0f;
        return o;
    }
    PaintRig() : RivalRig(Variant::Stage1, still()) {
        // These four start no reveal: "aaa" is the draw-order zone and the others are not in the
        // table. The rival's names have a single digit, so the player's "Tree00" must not match.
        std::vector<std::string> names{"aaa", "nope", "Tree00", "tree0"};
        for (int i = 0; i < 10; ++i) names.push_back("Tree" + std::to_string(i));
        for (int i = 0; i < 9; ++i) names.push_back("flower" + std::to_string(i));
        for (int i = 0; i < 2; ++i) names.push_back("house" + std::to_string(i));
        for (int j = 0; j < 8; ++j) names.push_back(kEasel + std::to_string(j));
        for (const auto& n : names) probes[n] = &probe(n);
    }

    // The contact begins in the next frame.
    void contact(const std::string& name) {
        touch(*probes.at(name));
        frame();
    }
    // The contact ends in the frame run here. Without that frame, moving the probe straight back
    // would not count as a new contact.
    void leave(const std::string& name) {
        away(*probes.at(name));
        frame();
    }

    // Every object a reveal may show, with a label for messages.
    std::vector<std::pair<std::string, vel::SceneObject*>> showable() const {
        std::vector<std::pair<std::string, vel::SceneObject*>> all;
        // The labels are more than message text: the set-up test picks its expected tint by the
        // prefixes "Backg", "Ref" and "Buttons", so a renamed label needs a change there too.
        auto add = [&](const char* what, const std::vector<vel::SceneObject*>& list) {
            for (std::size_t i = 0; i < list.size(); ++i) all.emplace_back(what + std::to_string(i), list[i]);
        };
        add("trees", trees);
        add("Flowers", flowers);
        add("HouseParts", house);
        add("Backg", backg);
        add("Ref", ref);
        add("Buttons", buttons);
        return all;
    }

    // True only when all five booleans of the painting pose have their values. A half-set pose
    // does not count, so the first frame on which this holds is the frame of the complete pose.
    bool posing() const {
        const vel::Animator& a = *rival->animator();
        return !a.get(vel::AnimParam("an2t3")) && !a.get(vel::AnimParam("an3t2")) && !a.get(vel::AnimParam("an1")) && a.get(vel::AnimParam("an2")) &&
               a.get(vel::AnimParam("an2t1"));
    }
};

}  // namespace

TEST(GameRivalPaint, SetUpTintsBackgroundsAndCopiesWithoutShowingThem) {
    PaintRig r;
    r.start();
    r.frame();
    EXPECT_FALSE(r.b1->activeSelf());
    EXPECT_FALSE(r.b2->activeSelf());
    for (const auto& [what, o] : r.showable()) {
        EXPECT_FALSE(o->activeSelf()) << what;
        // rfind with position 0 can match only at the very start, which makes it a prefix test.
        // Backgrounds must already have the easel colour while hidden, as showing one later only
        // switches it on.
        if (what.rfind("Backg", 0) == 0) {
            EXPECT_EQ(o->sprite()->tint, kBlue) << what;
        } else if (what.rfind("Ref", 0) != 0 && what.rfind("Buttons", 0) != 0) {
            EXPECT_EQ(o->sprite()->tint, kWhite) << what;
        }
    }
}

TEST(GameRivalPaint, RevealTimingInFrames) {
    const std::vector<std::string> names{"Tree3", kEasel + "2", "house0"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Each name gets a new scene, because revealed objects stay visible and would give the
        // next round a false first frame.
        PaintRig r;
        // An easel shows two objects, its background and its reference, so both are listed. The
        // buttons that come with house0 are tracked separately to check that the other names leave
        // them hidden.
        std::vector<vel::SceneObject*> shown;
        if (name == "Tree3") shown = {r.trees[3]};
        if (name == kEasel + "2") shown = {r.backg[2], r.ref[2]};
        if (name == "house0") shown = {r.house[0]};
        const bool buttons = name == "house0";
        r.start();
        r.frame();
        r.contact(name);   // step 0 runs inside the contact
        ASSERT_FALSE(r.walker->enabled());
        EXPECT_FALSE(r.posing());

        int poseAt = -1, propsAt = -1, shownAt = -1, propsGoneAt = -1, buttonsAt = -1, freeAt = -1;
        for (int i = 1; i <= kDoneAt + 5; ++i) {
            r.frame();
            if (poseAt < 0 && r.posing()) poseAt = i;
            if (propsAt < 0 && r.b1->activeSelf() && r.b2->activeSelf()) propsAt = i;
            // Requires every listed object, so shownAt is the frame of the last one to appear. An
            // easel whose two objects came on different frames would fail.
            bool all = true;
            for (auto* o : shown) all = all && o->activeSelf();
            if (shownAt < 0 && all) shownAt = i;
            // The props are hidden before the pose as well, so their disappearance counts only
            // once they have been seen.
            if (propsAt > 0 && propsGoneAt < 0 && !r.b1->activeSelf() && !r.b2->activeSelf()) propsGoneAt = i;
            // Watches for the first button, so one that came early would be caught. That all of
            // them are on is checked after the loop.
            bool anyButton = false;
            for (auto* b : r.buttons) anyButton = anyButton || b->activeSelf();
            if (buttonsAt < 0 && anyButton) buttonsAt = i;
            if (freeAt < 0 && r.walker->enabled()) freeAt = i;
        }
        EXPECT_EQ(poseAt, kPoseAt);
        EXPECT_EQ(propsAt, kPoseAt);
        EXPECT_EQ(shownAt, kRevealAt);
        EXPECT_EQ(propsGoneAt, kRevealAt);
        EXPECT_EQ(freeAt, kDoneAt);
        EXPECT_EQ(buttonsAt, buttons ? kRevealAt : -1) << "only house0 shows the buttons, with its copy";
        if (buttons) {
            for (auto* b : r.buttons) EXPECT_TRUE(b->activeSelf());
        }
    }
}

namespace {

// The stage-1 table as the scene author reads it: each stand point's name and the objects its
// sequence shows.
struct ExpectedRow {
    std::string name;
    std::vector<vel::SceneObject*> shown;
};

// Written out by hand and not derived from the table, so that a wrong entry in the table shows up
// as a difference.
std::vector<ExpectedRow> expectedRows(const PaintRig& r) {
    std::vector<ExpectedRow> rows;
    for (int i = 0; i < 10; ++i) rows.push_back({"Tree" + std::to_string(i), {r.trees[i]}});
    for (int i = 0; i < 9; ++i) rows.push_back({"flower" + std::to_string(i), {r.flowers[i]}});
    rows.push_back({"house0", {r.house[0]}});
    // The buttons belong to house0 alone. They have to be added while its row is still the last
    // one, before house1 is pushed.
    rows.back().shown.insert(rows.back().shown.end(), r.buttons.begin(), r.buttons.end());
    rows.push_back({"house1", {r.house[1]}});
    for (int j = 0; j < 8; ++j) rows.push_back({kEasel + std::to_string(j), {r.backg[j], r.ref[j]}});
    return rows;
}

}  // namespace

// Each stand point's name shows its own objects and nothing else.
TEST(GameRivalPaint, EveryRowShowsItsOwnObjects) {
    PaintRig r;
    r.start();
    r.frame();
    std::vector<std::pair<std::string, std::vector<vel::SceneObject*>>> rows;
    for (const ExpectedRow& row : expectedRows(r)) rows.emplace_back(row.name, row.shown);
    // 10 trees, 9 flowers, 2 house parts and 8 easels make 29 rows. A row added to the table
    // without an expectation here stops the test.
    ASSERT_EQ(rows.size(), r.painter->stage().rows.size());

    // Grows from row to row and is never cleared, because nothing a reveal shows is hidden again.
    // After "Tree2" it holds trees 0 to 2, and every other object must still be inactive.
    std::vector<vel::SceneObject*> expected;
    for (const auto& [name, objects] : rows) {
        SCOPED_TRACE(name);
        r.contact(name);
        r.frames(kDoneAt + 1);
        // Ends this contact before the next name is touched, so each round starts one sequence
        // only.
        r.leave(name);
        expected.insert(expected.end(), objects.begin(), objects.end());
        for (const auto& [what, o] : r.showable()) {
            bool want = false;
            for (auto* e : expected) want = want || e == o;
            EXPECT_EQ(o->activeSelf(), want) << what;
        }
        EXPECT_TRUE(r.walker->enabled());
    }
}

// Each call makes a new instance of the row's sequence, for every row of the table.
TEST(GameRivalPaint, EachCallMakesANewInstanceOfTheRowsSequence) {
    PaintRig r;
    r.start();
    r.frame();
    for (const ExpectedRow& row : expectedRows(r)) {
        SCOPED_TRACE(row.name);
        vel::TimedSequence first = r.painter->sequenceFor(RivalRig::row(row.name));
        vel::TimedSequence second = r.painter->sequenceFor(RivalRig::row(row.name));
        ASSERT_TRUE(first.valid());
        ASSERT_TRUE(second.valid());
        // Counts are compared with this starting value and not with zero, so sequences that have
        // nothing to do with the painter do not matter.
        const std::size_t before = r.running();
        r.painter->startSequence(std::move(first));
        // Neither sequence needs a contact: both are made straight from the row and started in the
        // same gap between frames, so they also end together after 294 frames.
        r.painter->startSequence(std::move(second));
        EXPECT_EQ(r.running(), before + 2);
        EXPECT_FALSE(r.walker->enabled());
        r.frames(kDoneAt);
        for (auto* o : row.shown) EXPECT_TRUE(o->activeSelf()) << o->id();
        EXPECT_EQ(r.running(), before);
        EXPECT_TRUE(r.walker->enabled());
    }
}

// The fields stage 1's table gives the class, as long as its rows read.
TEST(GameRivalPaint, TheFieldsOfStageOnesTable) {
    struct Field {
        std::string name;
        std::size_t min;
        bool optional;
    };
    // Order matters, as the fields are compared by index. The lengths match the table's targets:
    // 10 trees, 9 flowers, 2 house parts, and 8 each of backgrounds and references for the easels.
    const std::vector<Field> want{
        {"b1", 0, false},        {"b2", 0, false},         {"player", 0, false},
        {"trees", 10, false},    {"GardenTools", 0, true}, {"Flowers", 9, false},
        {"HouseParts", 2, false}, {"Backg", 8, false},     {"Ref", 8, false},
        {"Buttons", 6, false},   {"EndButton", 0, true},   {"colors\xC3\xB6vale", 0, false},
        {"colorref", 0, false},  {"sight", 0, false},      {"Ch", 0, true},
    };
    PaintRig r;
    const vel::ClassInfo* info = r.painter->classInfo();
    EXPECT_EQ(info->name, "MovePoint");
    // Has to stop the test on a mismatch, because the loop reads info->fields at every index of
    // `want`.
    ASSERT_EQ(info->fields.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(info->fields[i].name, want[i].name);
        EXPECT_EQ(info->fields[i].minLength, want[i].min);
        EXPECT_EQ(info->fields[i].optional, want[i].optional);
    }
    EXPECT_EQ(info->findField("Ch")->carries, "ChMove");
    ASSERT_EQ(info->handlers.size(), 2u);
    EXPECT_EQ(info->handlers[0].name, "Lor");
    EXPECT_EQ(info->handlers[1].name, "Lor1");
}

TEST(GameRivalPaint, CopiesNeedADifferentBrushColourEaselsDoNot) {
    struct Case {
        const char* what;
        std::string name;
        bool sameColour;   // the acted-on object has the brush colour
        bool shownBefore;  // and is already active
        bool starts;
    };
    const Case cases[] = {
        {"copy, other colour", "flower4", false, false, true},
        {"copy with the brush colour", "flower4", true, false, false},
        {"copy already shown, other colour", "flower4", false, true, true},
        {"easel with the brush colour", kEasel + "5", true, false, true},
        {"easel already shown", kEasel + "5", false, true, true},
        {"not in the table", "nope", false, false, false},
        {"the player's name", "Tree00", false, false, false},
        {"names are exact", "tree0", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaintRig r;
        r.start();
        r.frame();
        // For the names that start nothing this falls back to a background that is not expected to
        // change.
        vel::SceneObject* target = c.name == "flower4" ? r.flowers[4] : r.backg[5];
        // Must come after the first frame: set-up tints copies and backgrounds, and a colour set
        // earlier would be overwritten.
        if (c.sameColour) target->sprite()->tint = r.sight->sprite()->tint;
        if (c.shownBefore) target->setActive(true);
        const std::size_t before = r.running();
        r.contact(c.name);
        EXPECT_EQ(r.running(), before + (c.starts ? 1u : 0u));
        EXPECT_EQ(r.walker->enabled(), !c.starts);
        r.frames(kDoneAt);
        EXPECT_TRUE(r.walker->enabled());
        if (c.name != "nope" && c.name != "Tree00" && c.name != "tree0") {
            // A reveal only ever switches objects on, so the target is visible if the sequence ran
            // or if it was visible before.
            EXPECT_EQ(target->activeSelf(), c.starts || c.shownBefore);
        }
        for (const auto& [what, o] : r.showable())
            if (o != target && !(c.name == kEasel + "5" && o == r.ref[5])) {
                // The reference of easel 5 is left out because it appears together with the
                // background that is the target there.
                EXPECT_FALSE(o->activeSelf()) << what;
            }
    }
}

TEST(GameRivalPaint, InstancesRunSideBySideAndTheFirstToEndFreesTheWalker) {
    PaintRig r;
    r.start();
    r.frame();
    const std::size_t idle = r.running();
    r.contact("Tree5");
    r.frames(99);
    // With the first contact as frame 0, the 99 frames end on 99, leaving takes frame 100 and the
    // second contact falls on 101, still before the first reveal at 198.
    r.leave("Tree5");
    r.contact("Tree5");   // a second instance, 101 frames after the first
    EXPECT_EQ(r.running(), idle + 2);

    // 294 - 102 = 192 frames lead from 101 to 293, the last frame before the first instance ends.
    r.frames(kDoneAt - 102);
    EXPECT_FALSE(r.walker->enabled());
    r.frame();
    EXPECT_TRUE(r.walker->enabled()) << "the first instance ends and frees the walker";
    EXPECT_EQ(r.running(), idle + 1) << "while the second still runs";
    // Leads from 294 to 394. The second instance ends on 101 + 294 = 395, which is the next single
    // frame.
    r.frames(100);
    EXPECT_EQ(r.running(), idle + 1);
    r.frame();
    EXPECT_EQ(r.running(), idle);
    EXPECT_TRUE(r.walker->enabled());
}

TEST(GameRivalPaint, ContactsStartSequencesWhileTheComponentIsDisabled) {
    PaintRig r;
    r.start();
    r.frame();
    // The enabled flag holds back neither contacts nor steps, and the sequence leaves the flag as
    // it found it, as the last check confirms.
    r.painter->setEnabled(false);
    r.contact(kEasel + "1");
    EXPECT_FALSE(r.walker->enabled());
    r.frames(kDoneAt);
    EXPECT_TRUE(r.backg[1]->activeSelf());
    EXPECT_TRUE(r.ref[1]->activeSelf());
    EXPECT_TRUE(r.walker->enabled());
    EXPECT_FALSE(r.painter->enabled());
}

TEST(GameRivalPaint, DrawOrderZone) {
    PaintRig r;
    r.start();
    r.frame();
    EXPECT_EQ(r.rival->sprite()->drawOrder, 3);
    const std::size_t before = r.running();
    r.contact("aaa");
    EXPECT_EQ(r.rival->sprite()->drawOrder, 5);
    EXPECT_EQ(r.running(), before) << "the zone starts nothing";
    // Leaving gives 2 and not the earlier 3, so the zone has one value for inside and another for
    // after, and the scene's own value does not return.
    r.leave("aaa");
    EXPECT_EQ(r.rival->sprite()->drawOrder, 2);
}

TEST(GameRivalPaint, TimeScaleZeroHoldsARevealWhereItIs) {
    PaintRig r;
    r.start();
    r.frame();
    r.contact("Tree1");
    r.frames(kPoseAt);
    ASSERT_TRUE(r.posing());
    r.rt.setTimeScale(0.0f);
    // Far more than the 168 frames left until the reveal, so a wait that counted frames or
    // unscaled time would have ended by now.
    r.frames(500);
    EXPECT_FALSE(r.trees[1]->activeSelf());
    EXPECT_TRUE(r.posing());
    r.rt.setTimeScale(1.0f);
    // Exactly the remaining 168 frames are enough, so the pause neither used up nor added to the
    // waiting time.
    r.frames(kRevealAt - kPoseAt);
    EXPECT_TRUE(r.trees[1]->activeSelf());
}

// The rival walks its stage-1 route on its own: each arrival reveals the stop's copy, the route
// trigger moves it on, and after the last stop it walks to the final point at 0.5.
TEST(GameRivalPaint, TheWholeStageOneRouteWithItsPainting) {
    RivalRig::Options o;
    o.painter = true;
    o.firstStop = {2.0f, 0.0f};
    o.spacing = 2.0f;
    o.time = 0.25f;
    RivalRig r(Variant::Stage1, o);
    r.start();
    // Gets an entry only when the stand index changes, so it lists the stops in the order visited
    // and not one entry per frame.
    std::vector<int> route;
    // The limit is 18000 frames, five minutes at 60 frames per second. 29 reveals one after
    // another take 29 * 294 = 8526 of them, and the rest is left for walking.
    const int frames = r.runUntil(
        [&] {
            const int k = r.standIndex();
            if (route.empty() || route.back() != k) route.push_back(k);
            // Index 29 alone is not enough, as it is set while the rival is still on its way. The
            // exact comparison relies on the walker landing precisely on its target.
            return k == 29 && r.at() == r.posOf(*r.colls[29]);
        },
        60 * 60 * 5);
    ASSERT_NE(frames, -1) << "stopped at stand point " << r.standIndex();
    std::vector<int> expected;
    for (int k = 0; k <= 29; ++k) expected.push_back(k);
    // Comparing the whole list catches a stop that was skipped, visited twice or reached out of
    // order, which the final index alone would not show.
    EXPECT_EQ(route, expected);
    for (auto* c : r.obj) EXPECT_TRUE(c->activeSelf()) << c->id();
    for (auto* m : r.ref) EXPECT_TRUE(m->activeSelf()) << m->id();
    for (auto* b : r.buttons) EXPECT_TRUE(b->activeSelf()) << b->id();
    EXPECT_FALSE(r.sight->activeSelf());
    // Nothing in this test switches the painter off, so its disabled state is a result of the
    // route itself.
    EXPECT_FALSE(r.painter->enabled());
    EXPECT_TRUE(r.walker->enabled());
    EXPECT_EQ(r.walker->walkSpeed, 0.5f);
}
