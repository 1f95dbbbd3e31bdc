/*
 * Walks the rival to its current stand point and chooses the next one by which stops are done.
 * onFrame moves it and enables the colliders only while it stands; a contact with the route
 * trigger then starts a delayed choice, which scans the route for the first stop not done. Once
 * none is left, the final point becomes the walk target and the brush is hidden. onFrame uses
 * standPoint_ and anim_ without a test, so onStart has to set them first. checkTable and the min
 * functions tie the table to the lengths of the authored lists.
 */
#include "rival/walker/rival_walker.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "character/field_list.hpp"
#include "character/walking.hpp"
#include "engine/runtime.hpp"

namespace {

// The route trigger, as contacts meet it.
const vel::ObjectName routeTriggerName{"ccc"};

// The fields every stage's walker reads.
constexpr std::array<std::string_view, 7> kAlwaysRead = {"b1", "b2", "sight", "coli", "colls", "Obj", "dia"};
constexpr std::array<std::string_view, 13> kKnown = {"time", "b1",  "b2",  "sight", "point", "color", "coli",
                                                     "player", "colls", "Obj", "Ref", "speed", "dia"};

void checkTable(const RivalTable& t, const vel::TableCheck& c) {
    if (t.positions == 0) c.fail("positions", "the route needs at least one position");
    if (t.leading > t.positions)
        c.fail("leading", std::to_string(t.leading) + " leading positions on a route of " + std::to_string(t.positions));
    if (t.firstPosition >= t.positions)
        c.fail("firstPosition", "position " + std::to_string(t.firstPosition) + " is past the route's " +
                                    std::to_string(t.positions));
    // The last sharing position must still be on the route. With 8 positions and repeatAt 3,
    // repeats 2 ends at position 5 and passes, while repeats 5 reaches 8 and fails.
    if (t.repeats > 0 && t.repeatAt + t.repeats >= t.positions)
        c.fail("repeats", "positions " + std::to_string(t.repeatAt + 1) + " to " + std::to_string(t.repeatAt + t.repeats) +
                              " repeat past the route's " + std::to_string(t.positions));
    // describe registers both names on the same class, one to open and one to close, so they must
    // be present and different.
    if (t.openHandler.empty() || t.closeHandler.empty() || t.openHandler == t.closeHandler)
        c.fail("closeHandler", "the two switching handlers need two names");
    const auto known = [](std::string_view f) {
        return walk::DepthScaled::isDepthField(f) || std::find(kKnown.begin(), kKnown.end(), f) != kKnown.end();
    };
    fields::checkEach(t.fields, known, "time, b1, b2, sight, point, color, coli, player, colls, Obj, Ref, speed, dia, Speed, a to f", c);
    for (std::size_t i = 0; i < t.fields.size(); ++i)
        if (walk::DepthScaled::isDepthField(t.fields[i]) && !t.depthZones)
            c.fail("fields[" + std::to_string(i) + "]", "\"" + t.fields[i] + "\" is a depth field; the table has no depth zones");
    // The walker uses the objects and lists behind these names without testing for null, so a
    // table that leaves one out has to fail here.
    for (std::string_view f : kAlwaysRead) fields::need(t.fields, f, "every rival walker reads", c);
    if (t.tracksDoneFlag) fields::need(t.fields, "Ref", "the done flags are read from (tracksDoneFlag)", c);
    if (t.finalIsPoint) fields::need(t.fields, "point", "is the final point (finalIsPoint)", c);
    if (t.brushFromColour) fields::need(t.fields, "color", "the brush starts from (brushFromColour)", c);
    if (t.animation == rival::AnimFrom::Player) fields::need(t.fields, "player", "carries the animation", c);
}

}  // namespace

// With repeatAt 3 and repeats 2, positions 3, 4 and 5 give copy 3 and position 6 gives copy 4.
// With repeats 0 each position gives its own number.
std::size_t routeCopyIndex(const RivalTable& t, std::size_t k) {
    if (k <= t.repeatAt) return k;
    if (k <= t.repeatAt + t.repeats) return t.repeatAt;
    return k - t.repeats;
}

// The shortest lists of stand points, copies and done flags that the route reads.
std::size_t minStandPoints(const RivalTable& t) {
    // The 1 covers startRoute, which reads entry 0. finalIndex is an index and so needs one entry
    // more: 8 positions, 6 switched and finalIndex 8 give 9.
    return std::max<std::size_t>({1, t.positions, t.switched, t.finalIsPoint ? 0 : t.finalIndex + 1});
}
std::size_t minCopies(const RivalTable& t) {
    std::size_t n = 1;   // the route starts at the first copy
    // Shared copies make this list shorter than the route: 8 positions with repeatAt 3 and repeats
    // 2 end at copy 5, so 6 copies are enough.
    for (std::size_t k = t.firstPosition; k < t.positions; ++k) n = std::max(n, routeCopyIndex(t, k) + 1);
    return n;
}
std::size_t minDoneFlags(const RivalTable& t) {
    // startRoute reads flag 0 whenever flags are tracked, even if leading is 0, hence the floor of
    // 1.
    return t.tracksDoneFlag ? std::max<std::size_t>(1, std::min(t.leading, t.positions)) : 0;
}

void RivalWalker::describeTable(vel::TableBuilder<RivalTable>& t) {
    t.field("fields", &RivalTable::fields);
    t.choice("animation", &RivalTable::animation,
             {{"player", rival::AnimFrom::Player}, {"enemyTag", rival::AnimFrom::EnemyTag}});
    t.field("brushFromColour", &RivalTable::brushFromColour).optional();
    t.field("depthZones", &RivalTable::depthZones).optional();
    t.field("positions", &RivalTable::positions);
    t.field("leading", &RivalTable::leading);
    t.field("repeatAt", &RivalTable::repeatAt).optional();
    t.field("repeats", &RivalTable::repeats).optional();
    t.field("tracksDoneFlag", &RivalTable::tracksDoneFlag);
    t.field("firstPosition", &RivalTable::firstPosition).optional();
    t.field("finalIsPoint", &RivalTable::finalIsPoint).optional();
    t.field("finalIndex", &RivalTable::finalIndex).optional();
    t.field("finishSlows", &RivalTable::finishSlows).optional();
    t.field("painting", &RivalTable::painting).optional();
    t.field("switched", &RivalTable::switched);
    t.field("openHandler", &RivalTable::openHandler);
    t.field("closeHandler", &RivalTable::closeHandler);
    t.check(checkTable);
}

// The fields the table lists, in its order, each with what the stage reads of it.
void RivalWalker::describe(vel::ClassBuilder<RivalWalker>& b, const RivalTable& t) {
    // A name that matches none of the branches goes to describeDepthField. checkTable lets such a
    // name through only if it is a depth field and the table has depth zones.
    for (const std::string& name : t.fields) {
        const std::string_view n = name;
        if (n == "time") b.field("time", &RivalWalker::choiceDelay);
        else if (n == "b1") b.field("b1", &RivalWalker::bucket);
        else if (n == "b2") b.field("b2", &RivalWalker::palette);
        else if (n == "sight") {
            auto ref = b.field("sight", &RivalWalker::brush);
            if (t.brushFromColour) ref.needs(vel::kSprite);
        } else if (n == "point") {
            auto ref = b.field("point", &RivalWalker::finishPoint);
            if (!t.finalIsPoint) ref.optional();
        } else if (n == "color") {
            auto ref = b.field("color", &RivalWalker::startColour);
            if (t.brushFromColour) ref.needs(vel::kSprite);
            else ref.optional();
        } else if (n == "coli") b.field("coli", &RivalWalker::routeTrigger).needs(vel::kCollider);
        else if (n == "player") {
            auto ref = b.field("player", &RivalWalker::character);
            if (t.animation == rival::AnimFrom::Player) ref.needs(vel::kAnimator).usesParams(walk::gaitParams);
            else ref.optional();
        } else if (n == "colls") {
            // Colliders are asked for on the first `switched` entries only, the ones
            // switchColliders touches.
            b.field("colls", &RivalWalker::standPoints).atLeast(minStandPoints(t)).eachNeeds(vel::kCollider, t.switched);
        } else if (n == "Obj") b.field("Obj", &RivalWalker::copies).atLeast(minCopies(t));
        else if (n == "Ref") b.field("Ref", &RivalWalker::doneFlags).atLeast(minDoneFlags(t));
        else if (n == "speed") b.field("speed", &RivalWalker::walkSpeed);
        else if (n == "dia") b.field("dia", &RivalWalker::nameTag);
        else describeDepthField(b, n);
    }
    if (t.animation == rival::AnimFrom::EnemyTag) b.needsTag(rival::kEnemyTag, vel::kAnimator).usesParams(walk::gaitParams);
    b.needsZone(routeTriggerName);
    if (t.depthZones) describeDepthZones(b);
    b.handler(t.openHandler.c_str(), &RivalWalker::openStandPoints);
    b.handler(t.closeHandler.c_str(), &RivalWalker::closeStandPoints);
}

VEL_REGISTER_BEHAVIOUR(RivalWalker, "ChMove", "ChMoveSt2", "ChMoveSt3", "ChMoveTutorial")

void RivalWalker::onStart() {
    anim_ = rival::animatorOf(*this, character, stage().animation);
    bucket->setActive(false);
    palette->setActive(false);
    // Sets the walk target at once, so that onFrame has one during the delay before the first
    // choice.
    startRoute();
    startSequence(waitAndChoose());
    if (stage().brushFromColour) brush->sprite()->tint = startColour->sprite()->tint;
    if (stage().depthZones) aimAtZone(kStartZone);
}

// Starts at entry 0 even if firstPosition is later, because the first choice tests this stop
// before it scans the route.
void RivalWalker::startRoute() {
    standPoint_ = standPoints[0];
    copy_ = copies[0];
    if (stage().tracksDoneFlag) doneFlag_ = doneFlags[0];
}

void RivalWalker::onFrame() {
    vel::SceneObject& self = object();
    const float dt = runtime().deltaTime();
    const vel::Vec2 goal = walk::flat(standPoint_->position());

    // Move; on stage 3 the scale follows its goal on every step, standing too.
    walk::stepTowards(self, goal, walkSpeed * dt);
    if (stage().depthZones) stepScale(self, dt);

    walk::faceTowards(self, *nameTag, goal.x);

    // Walking or standing, decided afresh; the stand points open only while it stands.
    const bool walking = !walk::onSpot(walk::flat(self.position()), goal);
    walk::setGait(*anim_, walking);
    // This runs on each frame and overrides what the open and close handlers set before it.
    switchColliders(!walking);
}

void RivalWalker::onContactBegin(vel::SceneObject& other) {
    if (other.named(routeTriggerName)) startSequence(waitAndChoose());
    if (stage().depthZones) enterDepthZone(other);
}

vel::TimedSequence RivalWalker::waitAndChoose() {
    co_await vel::waitSeconds(choiceDelay);
    chooseStop();
}

void RivalWalker::chooseStop() {
    // A walker first enabled late may make a choice before its start.
    if (!standPoint_) startRoute();
    // Off only until the next onFrame. If the choice leaves the rival where it stands,
    // switchColliders turns the trigger on again, and a new contact can bring another choice; this
    // is how the walker keeps checking a stop that is not done yet.
    routeTrigger->collider()->setEnabled(false);
    if (everyStopDone()) finish();
}

// Walks the route from its first position, making each position current, and stops at the
// first whose done flag is not active. True when none is left.
bool RivalWalker::everyStopDone() {
    // While the gate is inactive the rival keeps its stop. Past the leading stops doneFlag_ stays
    // at the last leading flag, so the gate no longer holds the rival there and the scan tests the
    // copies instead.
    const vel::SceneObject* gate = stage().tracksDoneFlag ? doneFlag_ : copy_;
    if (!gate->activeSelf()) return false;
    // The current stop is set before it is tested, so a false return leaves it at the first one
    // not done. With 5 positions, leading 2 and no repeats, active flags 0 and 1 and an active
    // copy 2 end the scan at position 3. A stop done out of turn is passed over.
    for (std::size_t k = stage().firstPosition; k < stage().positions; ++k) {
        copy_ = copies[routeCopyIndex(stage(), k)];
        standPoint_ = standPoints[k];
        const vel::SceneObject* done = copy_;
        if (k < stage().leading) {
            doneFlag_ = doneFlags[k];
            done = doneFlag_;
        }
        if (!done->activeSelf()) return false;
    }
    return true;
}

// Changes only the target; onFrame does the walking. A later choice may come here again and sets
// the same values.
void RivalWalker::finish() {
    standPoint_ = finalPoint();
    if (stage().finishSlows) {
        walkSpeed = kFinishedSpeed;
        // An object without the painting component is left as it is.
        if (vel::ScriptComponent* painting = vel::componentOf(object(), stage().painting))
            painting->setEnabled(false);
    }
    brush->setActive(false);
}

// RivalFlag compares this pointer with standPoint() to see that the route is done, so both must
// name the same object.
vel::SceneObject* RivalWalker::finalPoint() const {
    return stage().finalIsPoint ? finishPoint : standPoints[stage().finalIndex];
}

// Stand points from index `switched` on keep their collider state. The route trigger follows the
// others, so no contact with it can begin a choice while the rival walks.
void RivalWalker::switchColliders(bool on) {
    for (std::size_t i = 0; i < stage().switched; ++i) standPoints[i]->collider()->setEnabled(on);
    routeTrigger->collider()->setEnabled(on);
}
