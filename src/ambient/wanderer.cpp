#include "ambient/wanderer.hpp"

#include "engine/runtime.hpp"
#include "character/walking.hpp"

// Facing angles about y: right-hand target / left-hand target.
constinit const WanderStage kRandmove{
    .anim = WanderAnim::DogTag, .turns = true, .rightAngle = 0.0f, .leftAngle = 180.0f,
    .fixedPause = true, .zone = "bbb", .frontOrder = 5, .backOrder = 2,
    .switchesCollider = false, .depthZones = false, .publicTarget = true};

// Leaves "bbb" at order 1, not 2.
constinit const WanderStage kRandpmmove{
    .anim = WanderAnim::None, .turns = false, .rightAngle = 0.0f, .leftAngle = 0.0f,
    .fixedPause = true, .zone = "bbb", .frontOrder = 5, .backOrder = 1,
    .switchesCollider = true, .depthZones = false, .publicTarget = false};

// Deer art faces the other way: 180 to the right.
constinit const WanderStage kDeerBehav{
    .anim = WanderAnim::DogTag, .turns = true, .rightAngle = 180.0f, .leftAngle = 0.0f,
    .fixedPause = false, .zone = "bbb", .frontOrder = 4, .backOrder = 2,
    .switchesCollider = false, .depthZones = false, .publicTarget = false};

// In "aaa" the characters take 5, so a character there is drawn in front of a deer there.
constinit const WanderStage kDeerBehavSt3{
    .anim = WanderAnim::Body, .turns = true, .rightAngle = 180.0f, .leftAngle = 0.0f,
    .fixedPause = false, .zone = "aaa", .frontOrder = 4, .backOrder = 2,
    .switchesCollider = false, .depthZones = true, .publicTarget = false};

namespace {
// (1e-5)^2 in single precision.
constexpr float kArrived = 9.9999994e-11f;
}  // namespace

vel::Vec2 Wanderer::drawTarget() {
    vel::Runtime& rt = runtime();
    lastDrawn_.x = rt.randomRange(areaLeft, areaRight);
    lastDrawn_.y = rt.randomRange(areaBottom, areaTop);
    return lastDrawn_;
}

void Wanderer::onStart() {
    target = drawTarget();
    if (stage_.anim == WanderAnim::DogTag) {
        if (vel::SceneObject* dog = runtime().findWithTag(kDogTag)) anim_ = dog->animator();
    } else if (stage_.anim == WanderAnim::Body) {
        anim_ = animatedBody->animator();
    }
    if (stage_.depthZones) aimAtZone(0);
}

void Wanderer::onFrame() {
    vel::SceneObject& self = object();
    const float dt = runtime().deltaTime();
    const vel::Vec3 p = self.position();

    if (stage_.turns) {
        if (target.x > p.x) self.setEulerAngles({0.0f, stage_.rightAngle, 0.0f});
        else if (target.x < p.x) self.setEulerAngles({0.0f, stage_.leftAngle, 0.0f});
    }

    const float dx = p.x - target.x, dy = p.y - target.y;
    if (dx * dx + dy * dy < kArrived) {
        if (anim_) {
            anim_->setBool("Dogtoidle", true);
            anim_->setBool("Idletodog", false);
        }
        pauseLeft -= dt;
        if (pauseLeft < 0.0f) {
            if (stage_.switchesCollider) self.collider()->setEnabled(false);
            target = drawTarget();
            pauseLeft = stage_.fixedPause ? kPause : pauseLength;
        }
        return;
    }
    if (anim_) {
        anim_->setBool("Dogtoidle", false);
        anim_->setBool("Idletodog", true);
    }
    walk::stepTowards(self, target, walkSpeed * dt);
    if (stage_.depthZones) stepScale(self, dt);
    if (stage_.switchesCollider) self.collider()->setEnabled(true);
}

void Wanderer::onContactBegin(vel::SceneObject& other) {
    if (other.name() == stage_.zone) object().sprite()->drawOrder = stage_.frontOrder;
    if (stage_.depthZones) enterDepthZone(other);
}

void Wanderer::onContactEnd(vel::SceneObject& other) {
    if (other.name() == stage_.zone) object().sprite()->drawOrder = stage_.backOrder;
}

void Randmove::describe(vel::ClassBuilder<Randmove>& b) { describeWanderer(b, kRandmove); }
void Randpmmove::describe(vel::ClassBuilder<Randpmmove>& b) { describeWanderer(b, kRandpmmove); }
void DeerBehav::describe(vel::ClassBuilder<DeerBehav>& b) { describeWanderer(b, kDeerBehav); }
void DeerBehavSt3::describe(vel::ClassBuilder<DeerBehavSt3>& b) { describeWanderer(b, kDeerBehavSt3); }

VEL_REGISTER_COMPONENT(Randmove)
VEL_REGISTER_COMPONENT(Randpmmove)
VEL_REGISTER_COMPONENT(DeerBehav)
VEL_REGISTER_COMPONENT(DeerBehavSt3)
