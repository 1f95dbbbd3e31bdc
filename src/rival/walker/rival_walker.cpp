#include "rival/walker/rival_walker.hpp"

#include <string>

#include "engine/runtime.hpp"
#include "character/walking.hpp"

namespace {

using F = RivalField;

constexpr F kFieldsStage1[] = {F::time,   F::b1,  F::b2,  F::sight, F::point, F::color, F::coli,
                               F::player, F::colls, F::Obj, F::Ref, F::speed, F::dia};
constexpr F kFieldsStage2[] = {F::time,  F::b1,  F::b2,  F::coli,  F::player, F::sight,
                               F::colls, F::Obj, F::Ref, F::speed, F::dia};
constexpr F kFieldsStage3[] = {F::time, F::b1,  F::b2, F::sight, F::point, F::color, F::coli, F::player,
                               F::colls, F::Obj, F::Ref, F::a,    F::b,     F::c,     F::d,    F::e,
                               F::f,    F::speed, F::Speed, F::dia};

constexpr std::string_view kRouteTrigger = "ccc";

}  // namespace

const vel::ObjectName RivalWalker::routeTrigger{kRouteTrigger};

constinit const RivalStage kRivalStage1 = withListLengths({
    .animFrom = rival::AnimFrom::Player, .brushFromColor = true, .depthZones = false,
    .positions = 29, .leading = 8, .repeatAt = 0, .repeats = 0, .tracksRe = true, .firstPosition = 0,
    .finalIsPoint = false, .finalIndex = 29, .finishSlows = true, .paintingClass = "MovePoint",
    .switched = 29, .fields = kFieldsStage1});

// Positions 11 and 12 test the flag of position 10, so the rival never stops there.
constinit const RivalStage kRivalStage2 = withListLengths({
    .animFrom = rival::AnimFrom::EnemyTag, .brushFromColor = false, .depthZones = false,
    .positions = 49, .leading = 10, .repeatAt = 10, .repeats = 2, .tracksRe = true, .firstPosition = 0,
    .finalIsPoint = false, .finalIndex = 49, .finishSlows = true, .paintingClass = "MovePointSt2",
    .switched = 49, .fields = kFieldsStage2});

// The final point's collider is switched with the stand points'.
constinit const RivalStage kRivalStage3 = withListLengths({
    .animFrom = rival::AnimFrom::Player, .brushFromColor = false, .depthZones = true,
    .positions = 44, .leading = 8, .repeatAt = 0, .repeats = 0, .tracksRe = true, .firstPosition = 0,
    .finalIsPoint = false, .finalIndex = 44, .finishSlows = false, .paintingClass = "",
    .switched = 45, .fields = kFieldsStage3});

// Two stops, the easel and the tree; declares the stage-1 fields and never reads `Ref`.
constinit const RivalStage kRivalTutorial = withListLengths({
    .animFrom = rival::AnimFrom::Player, .brushFromColor = false, .depthZones = false,
    .positions = 2, .leading = 0, .repeatAt = 0, .repeats = 0, .tracksRe = false, .firstPosition = 1,
    .finalIsPoint = true, .finalIndex = 0, .finishSlows = false, .paintingClass = "",
    .switched = 2, .fields = kFieldsStage1});

void RivalWalker::onStart() {
    anim_ = rival::animatorOf(*this, player, stage_.animFrom);
    b1->setActive(false);
    b2->setActive(false);
    startRoute();
    startSequence(Wait());
    if (stage_.brushFromColor) sight->sprite()->tint = color->sprite()->tint;
    if (stage_.depthZones) scale_ = {c, d, 0.0f};
}

void RivalWalker::startRoute() {
    col_ = colls[0];
    Ob_ = Obj[0];
    if (stage_.tracksRe) Re_ = Ref[0];
}

void RivalWalker::onFrame() {
    vel::SceneObject& self = object();
    const float dt = runtime().deltaTime();
    const vel::Vec2 goal = walk::flat(col_->position());

    // Move; on stage 3 the scale follows its goal on every step, standing too.
    walk::stepTowards(self, goal, speed * dt);
    if (stage_.depthZones) walk::scaleTowards(self, scale_, Speed * dt);

    walk::faceTowards(self, *dia, goal.x);

    // Walking or standing, decided afresh; the stand points open only while it stands.
    const bool walking = !walk::onSpot(walk::flat(self.position()), goal);
    walk::setGait(*anim_, walking);
    switchColliders(!walking);
}

void RivalWalker::onContactBegin(vel::SceneObject& other) {
    if (other.named(routeTrigger)) startSequence(Wait());
    if (!stage_.depthZones) return;
    if (other.named(scale0Zone)) scale_ = {a, b, 0.0f};
    if (other.named(scale1Zone)) scale_ = {c, d, 0.0f};
    if (other.named(scale2Zone)) scale_ = {e, f, 0.0f};
}

vel::TimedSequence RivalWalker::Wait() {
    co_await vel::waitSeconds(time);
    chooseStop();
}

void RivalWalker::chooseStop() {
    // A walker first enabled late may make a choice before its start.
    if (!col_) startRoute();
    coli->collider()->setEnabled(false);
    if (everyStopDone()) finish();
}

// Walks the route from its first position, making each position current, and stops at the
// first whose done flag is not active. True when none is left.
bool RivalWalker::everyStopDone() {
    const vel::SceneObject* gate = stage_.tracksRe ? Re_ : Ob_;
    if (!gate->activeSelf()) return false;
    for (std::size_t k = stage_.firstPosition; k < stage_.positions; ++k) {
        Ob_ = Obj[copyIndex(k)];
        col_ = colls[k];
        const vel::SceneObject* done = Ob_;
        if (k < stage_.leading) {
            Re_ = Ref[k];
            done = Re_;
        }
        if (!done->activeSelf()) return false;
    }
    return true;
}

void RivalWalker::finish() {
    col_ = finalPoint();
    if (stage_.finishSlows) {
        speed = kFinishedSpeed;
        if (vel::ScriptComponent* painting = vel::componentOf(object(), paintingClass_))
            painting->setEnabled(false);
    }
    sight->setActive(false);
}

vel::SceneObject* RivalWalker::finalPoint() const {
    return stage_.finalIsPoint ? point : colls[stage_.finalIndex];
}

std::size_t RivalWalker::copyIndex(std::size_t k) const { return routeCopyIndex(stage_, k); }

void RivalWalker::switchColliders(bool on) {
    for (std::size_t i = 0; i < stage_.switched; ++i) colls[i]->collider()->setEnabled(on);
    coli->collider()->setEnabled(on);
}
