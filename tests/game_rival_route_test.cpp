// The rival walker: route choices, the frame step, the route trigger and the depth zones.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game_rival_rig.hpp"

using namespace game_test;

namespace {

// Outside the range of list indices and different from the -1 that indexOf returns, so an expected
// final point cannot be mistaken for "not found".
constexpr int kPoint = -3;   // the tutorial's final point `point`
constexpr int kNone = -1;

// Sets done flags from a short list: "R0-7 O10 O*" = Ref 0 to 7, Obj 10, every Obj.
void setFlags(RivalRig& r, const std::string& flags, bool on) {
    std::size_t i = 0;
    while (i < flags.size()) {
        if (flags[i] == ' ') {
            ++i;
            continue;
        }
        // Any letter other than R selects `obj`, so a mistyped letter is not reported.
        std::vector<vel::SceneObject*>& list = flags[i] == 'R' ? r.ref : r.obj;
        ++i;
        std::size_t from = 0, to = 0;
        if (flags[i] == '*') {
            ++i;
            // The tutorial has no `Ref` objects, yet the tests pass "R*" for it too. Without this
            // line size() - 1 would wrap round to a huge index.
            if (list.empty()) continue;
            to = list.size() - 1;
        } else {
            std::size_t used = 0;
            // stoul stops at the first character that is no digit and reports how many it used.
            // For "R4-7" it reads 4 and uses one character; the dash then leads to the second
            // number, and `i` moves past both. A lone number leaves `from` equal to `to`.
            from = to = std::stoul(flags.substr(i), &used);
            i += used;
            if (i < flags.size() && flags[i] == '-') {
                to = std::stoul(flags.substr(i + 1), &used);
                i += 1 + used;
            }
        }
        // Both ends are included, and the indices must lie within the list, as they are not
        // checked. Flags not named keep their state, so the settings of several calls add up.
        for (std::size_t k = from; k <= to; ++k) list[k]->setActive(on);
    }
}

// One step of a route case. The flags are changed first, then one choice is made and compared.
// `ob` and `re` are checked apart from `col` because they can lag behind it: at stage 1's final
// point, 29, the copy is still 28 and the done flag still 7.
struct Choice {
    const char* on;    // flags switched on before the choice
    const char* off;   // and off
    int col;           // expected stand point: `colls` index, or kPoint
    int ob;            // expected `Obj` index of `Ob`
    int re;            // expected `Ref` index of `Re`, kNone when it has none
};

// The choices of a case run in order on the same rig, so each one starts from the flags and the
// stand point the one before left.
struct RouteCase {
    const char* what;
    Variant variant;
    std::vector<Choice> choices;
};

}  // namespace

TEST(GameRivalRoute, RouteChoicesOverDoneFlags) {
    // The scan takes the first open stop: `Ref[k]` decides for the leading stops, `Obj` entries
    // after them. Stage 2 has ten leading stops; `Obj[10]` then stands for positions 10, 11 and
    // 12, and from 13 on position k reads `Obj[k - 2]`, so with `Obj` 10 to 20 done the choice is
    // 23 with copy 21. Before the scan comes a hold: while the current done flag is inactive the
    // stop is kept, even if an earlier one has been reopened. The tutorial has no such flag and
    // goes by `Obj` alone.
    const RouteCase cases[] = {
        {"nothing done: the first stop", Variant::Stage1, {{"", "", 0, 0, 0}}},
        {"the first undone easel", Variant::Stage1, {{"R0-2", "", 3, 3, 3}}},
        {"an easel's copy entry is not its done flag", Variant::Stage1, {{"O0-7", "", 0, 0, 0}}},
        {"past the easels: the first undone copy", Variant::Stage1, {{"R* O8-12", "", 13, 13, 7}}},
        {"a gap wins over later done stops", Variant::Stage1, {{"R* O9-28", "", 8, 8, 7}}},
        {"all done at the first choice: the final point", Variant::Stage1, {{"R* O*", "", 29, 28, 7}}},
        {"an inactive Re keeps the stop whatever the others say",
         Variant::Stage1,
         {{"R0-2", "", 3, 3, 3}, {"R4-7 O*", "R1", 3, 3, 3}}},
        {"each choice starts again from stop 0", Variant::Stage1, {{"R* O8-12", "", 13, 13, 7}, {"", "O9", 9, 9, 7}}},
        {"after the final point a stop undone again is chosen", Variant::Stage1,
         {{"R* O*", "", 29, 28, 7}, {"", "O20", 20, 20, 7}}},

        {"stage 2: ten leading stops", Variant::Stage2, {{"R0-8 O*", "", 9, 9, 9}}},
        {"stage 2: position 10 waits on Obj[10]", Variant::Stage2, {{"R*", "", 10, 10, 9}}},
        {"stage 2: Obj[10] done passes 10, 11 and 12", Variant::Stage2, {{"R* O10", "", 13, 11, 9}}},
        {"stage 2: later positions take Obj[k - 2]", Variant::Stage2, {{"R* O10-20", "", 23, 21, 9}}},
        {"stage 2: all done", Variant::Stage2, {{"R* O*", "", 49, 46, 9}}},

        {"stage 3: the last stop", Variant::Stage3, {{"R* O8-42", "", 43, 43, 7}}},
        {"stage 3: all done", Variant::Stage3, {{"R* O*", "", 44, 43, 7}}},

        {"tutorial: the easel first", Variant::Tutorial, {{"", "", 0, 0, kNone}}},
        {"tutorial: a done tree does not pass the easel", Variant::Tutorial, {{"O1", "", 0, 0, kNone}}},
        {"tutorial: easel, tree, final point", Variant::Tutorial,
         {{"O0", "", 1, 1, kNone}, {"", "", 1, 1, kNone}, {"O1", "", kPoint, 1, kNone}}},
        {"tutorial: both done at the first choice", Variant::Tutorial, {{"O*", "", kPoint, 1, kNone}}},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh rig for each case, since the current done flag carries over from choice to
        // choice and would hold the next case at an old stop.
        RivalRig r(c.variant);
        r.start();
        r.frame();
        for (std::size_t i = 0; i < c.choices.size(); ++i) {
            SCOPED_TRACE("choice " + std::to_string(i));
            const Choice& ch = c.choices[i];
            // On before off, so a flag named in both lists ends up off.
            setFlags(r, ch.on, true);
            setFlags(r, ch.off, false);
            r.choose();
            // `point` is not in `colls`, so the tutorial's end has to be compared as an object;
            // standIndex() could only say -1.
            if (ch.col == kPoint) {
                EXPECT_EQ(r.walker->standPoint(), r.point);
            } else {
                EXPECT_EQ(r.standIndex(), ch.col);
            }
            EXPECT_EQ(r.indexOf(r.walker->currentCopy(), r.obj), ch.ob);
            if (ch.re == kNone) {
                EXPECT_EQ(r.walker->currentDoneFlag(), nullptr);
            } else {
                EXPECT_EQ(r.indexOf(r.walker->currentDoneFlag(), r.ref), ch.re);
            }
            EXPECT_FALSE(r.coli->collider()->enabled()) << "the route trigger is off after a choice";
        }
    }
}

// Walks each stage's whole route by marking every stop done as soon as it is chosen.
TEST(GameRivalRoute, WholeRoutesInOrderEndingAtTheFinalPoint) {
    struct Case {
        Variant variant;
        std::vector<int> route;   // stand points in the order chosen, then the final point
    };
    // Appends to the list passed in, which lets stage 2's route be joined from two ranges: 0 to
    // 10, then 13 to 49, 48 stand points in all.
    auto upTo = [](int from, int to, std::vector<int> v = {}) {
        for (int k = from; k <= to; ++k) v.push_back(k);
        return v;
    };
    const Case cases[] = {
        {Variant::Stage1, upTo(0, 29)},
        {Variant::Stage2, upTo(13, 49, upTo(0, 10))},   // never 11 or 12
        {Variant::Stage3, upTo(0, 44)},
        {Variant::Tutorial, {0, 1, kPoint}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(variantName(c.variant));
        RivalRig r(c.variant);
        // Tells which list marks a stop as done: `Ref[k]` below this index, the current copy from
        // it on. Marking the wrong one would leave the stop open and repeat it.
        const std::size_t leading = r.walker->stage().leading;
        r.start();
        r.frame();
        std::vector<int> seen;
        // The longest expected route has 48 entries, so 60 rounds are enough, and a route that
        // never ends shows up as a wrong list instead of a hang.
        for (int guard = 0; guard < 60; ++guard) {
            r.choose();
            const bool final = r.walker->standPoint() == r.walker->finalPoint();
            // Recorded before the check for the end, so that the final point is part of the
            // compared route.
            seen.push_back(r.walker->standPoint() == r.point ? kPoint : r.standIndex());
            if (final) break;
            const int k = r.standIndex();
            if (static_cast<std::size_t>(k) < leading) r.ref[static_cast<std::size_t>(k)]->setActive(true);
            else r.walker->currentCopy()->setActive(true);
        }
        EXPECT_EQ(seen, c.route);
    }
}

TEST(GameRivalRoute, FinishingPerStage) {
    struct Case {
        Variant variant;
        float speedAfter;
        bool paintingOff;
    };
    // The rigs start at speed 4. Reaching the final choice cuts that to 0.5 on stages 1 and 2 and
    // leaves it alone on the other two.
    const Case cases[] = {
        {Variant::Stage1, 0.5f, true},
        {Variant::Stage2, 0.5f, false},   // no stage-2 painting component on this rig
        {Variant::Stage3, 4.0f, false},
        {Variant::Tutorial, 4.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(variantName(c.variant));
        RivalRig::Options o;
        // Just stage 1 gets a painter, so the check that painting stops runs for that stage alone;
        // elsewhere `painter` is null and the check is skipped.
        o.painter = c.variant == Variant::Stage1;
        RivalRig r(c.variant, o);
        r.start();
        r.frame();
        // With every flag on, the very first choice is the final point, so the whole route need
        // not be walked. For the tutorial the "R*" part matches nothing.
        setFlags(r, "R* O*", true);
        r.choose();
        EXPECT_EQ(r.walker->standPoint(), r.walker->finalPoint());
        EXPECT_FALSE(r.sight->activeSelf());
        EXPECT_EQ(r.walker->walkSpeed, c.speedAfter);
        if (r.painter) {
            EXPECT_EQ(r.painter->enabled(), !c.paintingOff);
        }
        // Choosing the final point must not switch the walker off, as the rival still has to walk
        // there.
        EXPECT_TRUE(r.walker->enabled());
    }
}

TEST(GameRivalRoute, FrameStepWalksFacesAndLandsExactly) {
    RivalRig::Options o;
    o.firstStop = {2.0f, 1.5f};   // 2.5 away
    RivalRig r(Variant::Stage1, o);
    // Starts off the plane on purpose: the first step has to bring z to 0, which the loop checks
    // on every frame.
    r.rival->setLocalPosition({0.0f, 0.0f, 0.7f});
    r.start();
    const vel::Vec2 goal{2.0f, 1.5f};
    const float step = 4.0f * kDt;
    vel::Vec2 last = r.at();
    int frames = 0;
    // Compares positions exactly, which works only because the last step is cut short to land on
    // the goal. A walker that stepped past it would use up the 100 frames and fail the count
    // below.
    while (r.at() != goal && frames < 100) {
        r.frame();
        ++frames;
        const vel::Vec2 now = r.at();
        // The factor 1.0001 leaves room for float rounding; a real overstep would be larger.
        EXPECT_LE(std::hypot(now.x - last.x, now.y - last.y), step * 1.0001f) << frames;
        EXPECT_EQ(r.rival->position().z, 0.0f);
        EXPECT_EQ(r.rival->eulerAngles(), (vel::Vec3{0.0f, 180.0f, 0.0f})) << "goes right";
        // `dia` is a child of the rival and must stay at 0 while its parent is turned by 180
        // degrees, so the tag is not mirrored with the sprite.
        EXPECT_EQ(r.dia->eulerAngles(), (vel::Vec3{0.0f, 0.0f, 0.0f}));
        if (r.at() != goal) {
            expectGait(*r.rival->animator(), kRivalWalking, "walking");
            // Stop colliders stay off on the way, so passing or nearing a stop does not set
            // anything off before the rival stands.
            EXPECT_FALSE(r.colls[0]->collider()->enabled());
        }
        last = now;
    }
    EXPECT_EQ(frames, 38);   // ceil(2.5 / step): the last step is a short one onto the point
    EXPECT_EQ(r.at(), goal);
    // No extra frame is run after the loop: the frame that lands on the stop also has to switch
    // the gait and open the colliders.
    expectGait(*r.rival->animator(), kRivalStanding, "standing");
    EXPECT_TRUE(r.colls[0]->collider()->enabled());
    EXPECT_TRUE(r.coli->collider()->enabled());

    // Straight up to the next stop: no turn.
    r.colls[1]->setLocalPosition({2.0f, 4.0f, 0.0f});
    // Stop 0 has to be marked done first, because the choice keeps the current stop while its done
    // flag is inactive.
    r.ref[0]->setActive(true);
    r.choose();
    ASSERT_EQ(r.standIndex(), 1);
    ASSERT_NE(r.runUntil([&] { return r.at() == vel::Vec2{2.0f, 4.0f}; }, 100), -1);
    // The second leg has no horizontal part, so the rival keeps the 180 degrees it got when
    // walking right instead of falling back to a default.
    EXPECT_EQ(r.rival->eulerAngles(), (vel::Vec3{0.0f, 180.0f, 0.0f}));

    // And back to the left.
    r.colls[2]->setLocalPosition({-1.0f, 4.0f, 0.0f});
    r.ref[1]->setActive(true);
    r.choose();
    // One frame suffices: the turn comes with the first step to the left, not on arrival.
    r.frame();
    EXPECT_EQ(r.rival->eulerAngles(), (vel::Vec3{0.0f, 0.0f, 0.0f}));
}

TEST(GameRivalRoute, StandingOpensTheStagesOwnCollidersAndTheRouteTrigger) {
    for (Variant v : {Variant::Stage1, Variant::Stage2, Variant::Stage3, Variant::Tutorial}) {
        SCOPED_TRACE(variantName(v));
        RivalRig::Options o;
        o.firstStop = o.start;   // stands from the first frame
        RivalRig r(v, o);
        // Trigger colliders are switched off before the start, so each one found on afterwards was
        // opened by the walker.
        for (auto* c : r.colls) c->collider()->setEnabled(false);
        r.start();
        r.frame();
        expectGait(*r.rival->animator(), kRivalStanding, "standing");
        // The stage's table says how many stand point colliders the walker controls, counted from
        // index 0. Any beyond that must remain off, even though the rival stands.
        const std::size_t switched = r.walker->stage().switched;
        for (std::size_t k = 0; k < r.colls.size(); ++k)
            EXPECT_EQ(r.colls[k]->collider()->enabled(), k < switched) << k;
        EXPECT_TRUE(r.coli->collider()->enabled());

        // Sent on to the next stand point: all of them off again.
        if (v == Variant::Tutorial) r.obj[0]->setActive(true);
        else r.ref[0]->setActive(true);
        // The choice itself turns the route trigger off, and the next walking frame closes the
        // stand points.
        r.choose();
        r.frame();
        expectGait(*r.rival->animator(), kRivalWalking, "walking");
        for (std::size_t k = 0; k < r.colls.size(); ++k) EXPECT_FALSE(r.colls[k]->collider()->enabled()) << k;
        EXPECT_FALSE(r.coli->collider()->enabled());
    }
}

TEST(GameRivalRoute, StartHidesPropsSetsTheBrushOnStageOneAndChoosesAfterTime) {
    for (Variant v : {Variant::Stage1, Variant::Stage2, Variant::Stage3, Variant::Tutorial}) {
        SCOPED_TRACE(variantName(v));
        RivalRig::Options o;
        // Short enough for the walker's own first wait to be tested, which the other tests push
        // out of reach.
        o.time = 0.5f;
        RivalRig r(v, o);
        r.start();
        r.frame();
        EXPECT_FALSE(r.b1->activeSelf());
        EXPECT_FALSE(r.b2->activeSelf());
        // On stage 1 the brush takes the red of `color` at the start; elsewhere it keeps the white
        // the rig gave it.
        EXPECT_EQ(r.sight->sprite()->tint, v == Variant::Stage1 ? kRed : kWhite);
        EXPECT_EQ(r.standIndex(), 0) << "sets off to the first stand point before any choice";

        // The start's own Wait: its choice comes `time` seconds after the start frame.
        if (v == Variant::Tutorial) r.obj[0]->setActive(true);
        else r.ref[0]->setActive(true);
        // Splits the wait so that the exact frame is checked: one frame before the half second is
        // up the old stop still holds, and the next frame brings the choice. The flag set above is
        // what makes that choice 1 instead of 0 again.
        r.frames(framesOf(0.5f) - 1);
        EXPECT_EQ(r.standIndex(), 0);
        r.frame();
        EXPECT_EQ(r.standIndex(), 1);
    }
}

TEST(GameRivalRoute, StageTwoTakesTheControllerOfTheEnemyTaggedObject) {
    RivalRig r(Variant::Stage2);
    vel::SceneObject& decoy = r.object("decoy", "Decoy");
    r.animate(decoy, "anim/boy.json");
    // Points the walker's field at another object with the same kind of animator. If stage 2 used
    // this field, the gait would appear on the decoy.
    r.walker->character = &decoy;
    r.start();
    r.frame();
    expectGait(*r.rival->animator(), kRivalWalking, "the tagged rival");
    // The walking gait sets three parameters to true, so a decoy with every parameter false was
    // not driven.
    for (const auto& [name, value] : decoy.animator()->params()) EXPECT_FALSE(value) << "the decoy's " << name;
}

TEST(GameRivalRoute, EachRouteTriggerContactStartsItsOwnWaitAlsoWhileDisabled) {
    RivalRig r(Variant::Stage1);
    r.start();
    r.frame();
    // Set after the start frame, so the first wait still runs on its 1000 seconds and does not mix
    // with the choices timed here.
    r.walker->choiceDelay = 1.0f;
    const vel::Vec2 before = r.at();
    r.walker->setEnabled(false);
    r.ref[0]->setActive(true);

    // First contact with "ccc" (switched on by hand: the walker is off).
    r.coli->collider()->setEnabled(true);
    // Contact is made in this frame. Call it frame 0 and half a second H frames: the first choice
    // is then due at 2H.
    r.frame();
    const std::size_t waiting = r.running();
    // A second contact half a second later: off and on again.
    r.frames(framesOf(0.5f) - 1);
    r.coli->collider()->setEnabled(false);
    r.frame();
    r.coli->collider()->setEnabled(true);
    // The second contact comes at frame H + 1: H - 1 frames, one frame with the collider off so
    // that the contact ends, and this one to begin a new contact.
    r.frame();
    // The earlier wait is neither restarted nor replaced; had it been, the count would not have
    // gone up.
    EXPECT_EQ(r.running(), waiting + 1) << "two Waits side by side";

    // The first choice, a second after the first contact, while the walker is still off.
    r.frames(framesOf(0.5f) - 2);
    // Now at frame 2H - 1, one short of the first choice, which the next frame brings.
    EXPECT_EQ(r.standIndex(), 0);
    r.frame();
    EXPECT_EQ(r.standIndex(), 1);
    EXPECT_FALSE(r.coli->collider()->enabled());
    r.ref[1]->setActive(true);

    // The second contact's own choice comes half a second later.
    r.frames(framesOf(0.5f));
    // Now at frame 3H. The second wait began at H + 1 and so ends at 3H + 1, one frame later. It
    // survives the first choice although that choice turned the route trigger off.
    EXPECT_EQ(r.standIndex(), 1);
    r.frame();
    EXPECT_EQ(r.standIndex(), 2);
    EXPECT_EQ(r.at(), before) << "a disabled walker does not move";
    // The gait of the last active frame stays, since a disabled walker does not write the animator
    // either.
    expectGait(*r.rival->animator(), kRivalWalking, "frozen");

    // Re-enabled, it sets off to the stand point chosen meanwhile.
    r.colls[2]->setLocalPosition({-2.0f, 0.0f, 0.0f});
    r.walker->setEnabled(true);
    r.frame();
    // Stop 2 was moved to the left of the start, so a smaller x proves that the rival heads for
    // the newest choice and not for the stop it had when it was switched off.
    EXPECT_LT(r.at().x, before.x);
    ASSERT_NE(r.runUntil([&] { return r.at() == vel::Vec2{-2.0f, 0.0f}; }, 100), -1);
}

TEST(GameRivalRoute, SpeedZeroStaysPutReportingWalkingWithCollidersOff) {
    RivalRig::Options o;
    o.firstStop = {3.0f, 0.0f};
    o.speed = 0.0f;
    RivalRig r(Variant::Stage3, o);
    r.start();
    // Arrival is judged by position, not by movement: three units short of the stop the rival
    // counts as walking, however long it stands still.
    r.frames(30);
    EXPECT_EQ(r.at(), (vel::Vec2{0.0f, 0.0f}));
    expectGait(*r.rival->animator(), kRivalWalking, "speed 0");
    EXPECT_FALSE(r.colls[0]->collider()->enabled());
    EXPECT_FALSE(r.coli->collider()->enabled());
}

TEST(GameRivalRoute, StageThreeScaleFollowsItsGoalEveryFrameAndZonesSetIt) {
    RivalRig::Options o;
    o.firstStop = o.start;   // standing throughout
    RivalRig r(Variant::Stage3, o);
    // At rate 1 the scale moves one unit per second along the straight line to its goal, which
    // makes the expected step below easy to work out.
    r.walker->scaleRate = 1.0f;
    // Three different pairs, so the goal reveals which zone set it; the far pair also has unequal
    // x and y, so swapped axes would show.
    r.walker->nearScaleX = 2.0f, r.walker->nearScaleY = 2.0f;
    r.walker->middleScaleX = 0.5f, r.walker->middleScaleY = 0.5f;
    r.walker->farScaleX = 3.0f, r.walker->farScaleY = 1.0f;
    vel::SceneObject& zone0 = r.probe("Scale0");
    vel::SceneObject& zone2 = r.probe("Scale2");
    r.start();
    r.frame();
    EXPECT_EQ(r.walker->scaleGoal(), (vel::Vec3{0.5f, 0.5f, 0.0f})) << "starts toward (c, d)";
    const vel::Vec3 s1 = r.rival->localScale();
    // The step of kDt is shared by x and y, which both have 0.5 to go, hence the division by the
    // root of 2. Were z part of the distance, the share would be smaller; z is simply 0 from the
    // first frame.
    const float along = kDt / std::sqrt(2.0f);
    EXPECT_NEAR(s1.x, 1.0f - along, 1e-6f);
    EXPECT_NEAR(s1.y, 1.0f - along, 1e-6f);
    EXPECT_EQ(s1.z, 0.0f);
    expectGait(*r.rival->animator(), kRivalStanding, "grows while standing");
    // The way from (1, 1) to (0.5, 0.5) is about 0.71 units long, and the scale has to stop
    // exactly on the goal.
    r.frames(60);
    EXPECT_EQ(r.rival->localScale(), (vel::Vec3{0.5f, 0.5f, 0.0f}));

    r.touch(zone2);
    r.frame();
    EXPECT_EQ(r.walker->scaleGoal(), (vel::Vec3{3.0f, 1.0f, 0.0f}));
    // The contact and the first step toward the new goal fall into the same frame.
    EXPECT_GT(r.rival->localScale().x, 0.5f);

    // A zone entered while the walker is off sets the goal; the scale waits for the walker.
    r.walker->setEnabled(false);
    r.touch(zone0);
    r.frame();
    EXPECT_EQ(r.walker->scaleGoal(), (vel::Vec3{2.0f, 2.0f, 0.0f}));
    // Read after the zone has set the new goal, so the ten frames that follow show that the goal
    // alone does not change the scale.
    const vel::Vec3 held = r.rival->localScale();
    r.frames(10);
    EXPECT_EQ(r.rival->localScale(), held);
    r.walker->setEnabled(true);
    // From close to (0.5, 0.5) to (2, 2) is a little over 2 units, so the frames are plenty, and
    // the goal set while the walker was off must have been kept.
    r.frames(300);
    EXPECT_EQ(r.rival->localScale(), (vel::Vec3{2.0f, 2.0f, 0.0f}));
}

// What the scene author sets on each class, as its shipped table declares it: the names, order and
// list minimums.
TEST(GameRivalRoute, DeclaredFieldsAndHandlersPerClass) {
    // Guards the contract between the scene files and the code: a field that is renamed, moved or
    // made optional shows up here by class.
    struct Case {
        const char* cls;
        const char* scene;
        std::vector<std::string> fields;
        std::vector<std::string> handlers;
        std::vector<std::string> optional;
        std::size_t colls, obj, ref;
    };
    const std::vector<std::string> stage1{"time", "b1",  "b2",  "sight", "point", "color", "coli",
                                          "player", "colls", "Obj", "Ref", "speed", "dia"};
    // The minimums follow from the routes. Stage 1 has 30 stand points and 29 copies, as the final
    // point needs none. Stage 2 has 50 and 47, because positions 10 to 12 share one copy. The
    // tutorial has 2 and 2, its end being a separate object.
    const Case cases[] = {
        {"ChMove", "stage1.json", stage1, {"collisionOpen", "collisionClose"}, {"point"}, 30, 29, 8},
        {"ChMoveSt2", "stage2.json",
         {"time", "b1", "b2", "coli", "player", "sight", "colls", "Obj", "Ref", "speed", "dia"},
         {"colliderOpen", "colliderClose"},
         {"player"},
         50, 47, 10},
        {"ChMoveSt3", "stage3.json",
         {"time", "b1", "b2", "sight", "point", "color", "coli", "player", "colls", "Obj", "Ref",
          "a", "b", "c", "d", "e", "f", "speed", "Speed", "dia"},
         {"collisionOpen", "collisionClose"},
         {"point", "color"},
         45, 44, 8},
        {"ChMoveTutorial", "tutorial.json", stage1, {"collisionOpen", "collisionClose"}, {"color"}, 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        const vel::ClassInfo* info = shippedComponent<vel::ScriptComponent>(c.scene, c.cls).classInfo();
        std::vector<std::string> names, optional;
        for (const auto& f : info->fields) {
            // Names are gathered in declaration order and compared as lists, so a changed order
            // fails as well as a missing name. Stage 3 declares both "speed" and "Speed", which
            // are two separate fields.
            names.push_back(f.name);
            if (f.optional) optional.push_back(f.name);
        }
        EXPECT_EQ(names, c.fields);
        EXPECT_EQ(optional, c.optional);
        std::vector<std::string> handlers;
        for (const auto& h : info->handlers) handlers.push_back(h.name);
        EXPECT_EQ(handlers, c.handlers);
        EXPECT_EQ(info->findField("colls")->minLength, c.colls);
        EXPECT_EQ(info->findField("Obj")->minLength, c.obj);
        EXPECT_EQ(info->findField("Ref")->minLength, c.ref);
    }
}
