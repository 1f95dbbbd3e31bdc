#include "rival/walker/rival_walker.hpp"

#include <string>

#include "engine/runtime.hpp"
#include "character/walking.hpp"

namespace {

using F = RivalField;

constexpr F kFieldsStage1[] = {F::choiceDelay, F::bucket,      F::palette,      F::brush,     F::finishPoint,
                               F::startColour, F::routeTrigger, F::character,    F::standPoints, F::copies,
                               F::doneFlags,   F::walkSpeed,    F::nameTag};
constexpr F kFieldsStage2[] = {F::choiceDelay, F::bucket, F::palette,   F::routeTrigger, F::character, F::brush,
                               F::standPoints, F::copies, F::doneFlags, F::walkSpeed,    F::nameTag};
constexpr F kFieldsStage3[] = {F::choiceDelay, F::bucket,      F::palette,    F::brush,     F::finishPoint,
                               F::startColour, F::routeTrigger, F::character, F::standPoints, F::copies,
                               F::doneFlags,   F::scalePairs,   F::walkSpeed,  F::scaleRate, F::nameTag};

constexpr std::string_view kRouteTrigger = "ccc";

}  // namespace

constinit const RivalStage kRivalStage1 = withListLengths({
    .animFrom = rival::AnimFrom::Player, .brushFromColor = true, .depthZones = false,
    .positions = 29, .leading = 8, .repeatAt = 0, .repeats = 0, .tracksDoneFlag = true, .firstPosition = 0,
    .finalIsPoint = false, .finalIndex = 29, .finishSlows = true, .paintingClass = "MovePoint",
    .switched = 29, .fields = kFieldsStage1});

// Positions 11 and 12 test the flag of position 10, so the rival never stops there.
constinit const RivalStage kRivalStage2 = withListLengths({
    .animFrom = rival::AnimFrom::EnemyTag, .brushFromColor = false, .depthZones = false,
    .positions = 49, .leading = 10, .repeatAt = 10, .repeats = 2, .tracksDoneFlag = true, .firstPosition = 0,
    .finalIsPoint = false, .finalIndex = 49, .finishSlows = true, .paintingClass = "MovePointSt2",
    .switched = 49, .fields = kFieldsStage2});

// The final point's collider is switched with the stand points'.
constinit const RivalStage kRivalStage3 = withListLengths({
    .animFrom = rival::AnimFrom::Player, .brushFromColor = false, .depthZones = true,
    .positions = 44, .leading = 8, .repeatAt = 0, .repeats = 0, .tracksDoneFlag = true, .firstPosition = 0,
    .finalIsPoint = false, .finalIndex = 44, .finishSlows = false, .paintingClass = "",
    .switched = 45, .fields = kFieldsStage3});

// Two stops, the easel and the tree; declares the stage-1 fields and never reads `Ref`.
constinit const RivalStage kRivalTutorial = withListLengths({
    .animFrom = rival::AnimFrom::Player, .brushFromColor = false, .depthZones = false,
    .positions = 2, .leading = 0, .repeatAt = 0, .repeats = 0, .tracksDoneFlag = false, .firstPosition = 1,
    .finalIsPoint = true, .finalIndex = 0, .finishSlows = false, .paintingClass = "",
    .switched = 2, .fields = kFieldsStage1});

void RivalWalker::onStart() {
    anim_ = rival::animatorOf(*this, character, stage_.animFrom);
    bucket->setActive(false);
    palette->setActive(false);
    startRoute();
    startSequence(waitAndChoose());
    if (stage_.brushFromColor) brush->sprite()->tint = startColour->sprite()->tint;
    if (stage_.depthZones) aimAtZone(kStartZone);
}

void RivalWalker::startRoute() {
    standPoint_ = standPoints[0];
    copy_ = copies[0];
    if (stage_.tracksDoneFlag) doneFlag_ = doneFlags[0];
}

void RivalWalker::onFrame() {
    vel::SceneObject& self = object();
    const float dt = runtime().deltaTime();
    const vel::Vec2 goal = walk::flat(standPoint_->position());

    // Move; on stage 3 the scale follows its goal on every step, standing too.
    walk::stepTowards(self, goal, walkSpeed * dt);
    if (stage_.depthZones) stepScale(self, dt);

    walk::faceTowards(self, *nameTag, goal.x);

    // Walking or standing, decided afresh; the stand points open only while it stands.
    const bool walking = !walk::onSpot(walk::flat(self.position()), goal);
    walk::setGait(*anim_, walking);
    switchColliders(!walking);
}

void RivalWalker::onContactBegin(vel::SceneObject& other) {
    if (other.name() == kRouteTrigger) startSequence(waitAndChoose());
    if (stage_.depthZones) enterDepthZone(other);
}

vel::TimedSequence RivalWalker::waitAndChoose() {
    co_await vel::waitSeconds(choiceDelay);
    chooseStop();
}

void RivalWalker::chooseStop() {
    // A walker first enabled late may make a choice before its start.
    if (!standPoint_) startRoute();
    routeTrigger->collider()->setEnabled(false);
    if (everyStopDone()) finish();
    routeTrigger->collider()->setEnabled(false);
}

// Walks the route from its first position, making each position current, and stops at the
// first whose done flag is not active. True when none is left.
bool RivalWalker::everyStopDone() {
    const vel::SceneObject* gate = stage_.tracksDoneFlag ? doneFlag_ : copy_;
    if (!gate->activeSelf()) return false;
    for (std::size_t k = stage_.firstPosition; k < stage_.positions; ++k) {
        copy_ = copies[copyIndex(k)];
        standPoint_ = standPoints[k];
        const vel::SceneObject* done = copy_;
        if (k < stage_.leading) {
            doneFlag_ = doneFlags[k];
            done = doneFlag_;
        }
        if (!done->activeSelf()) return false;
    }
    return true;
}

void RivalWalker::finish() {
    standPoint_ = finalPoint();
    if (stage_.finishSlows) {
        walkSpeed = kFinishedSpeed;
        if (vel::ScriptComponent* painting = vel::componentNamed(object(), stage_.paintingClass))
            painting->setEnabled(false);
    }
    brush->setActive(false);
}

vel::SceneObject* RivalWalker::finalPoint() const {
    return stage_.finalIsPoint ? finishPoint : standPoints[stage_.finalIndex];
}

std::size_t RivalWalker::copyIndex(std::size_t k) const { return routeCopyIndex(stage_, k); }

void RivalWalker::switchColliders(bool on) {
    for (std::size_t i = 0; i < stage_.switched; ++i) standPoints[i]->collider()->setEnabled(on);
    routeTrigger->collider()->setEnabled(on);
}
