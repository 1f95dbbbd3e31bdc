/*
 * Walks an actor between random points of a rectangle and pauses at each. Every frame is either a
 * pause or a walking step, decided by the distance to the target alone: the pause runs down and
 * then draws a new target, which sets the actor walking again. The table behind stage() switches
 * the extras on or off: turning, animator booleans, depth zones and the collider. Contacts run
 * beside this and set the draw order.
 */
#include "ambient/wanderer.hpp"

#include "engine/runtime.hpp"
#include "character/walking.hpp"

namespace {
// (1e-5)^2 in single precision.
constexpr float kArrived = 9.9999994e-11f;
const vel::AnimParam dogToIdleParam{"Dogtoidle"};
const vel::AnimParam idleToDogParam{"Idletodog"};
const vel::TagName dogTag{Wanderer::kDogTag};
}  // namespace

const vel::AnimParams Wanderer::walkParams{dogToIdleParam, idleToDogParam};

void Wanderer::describeTable(vel::TableBuilder<WanderTable>& t) {
    t.choice("animation", &WanderTable::animation,
             {{"none", WanderAnim::None}, {"dogTag", WanderAnim::DogTag}, {"body", WanderAnim::Body}});
    t.field("turns", &WanderTable::turns).optional();
    t.field("rightAngle", &WanderTable::rightAngle).optional().within(-360, 360);
    t.field("leftAngle", &WanderTable::leftAngle).optional().within(-360, 360);
    t.field("fixedPause", &WanderTable::fixedPause).optional();
    t.field("zone", &WanderTable::zone);
    t.field("frontOrder", &WanderTable::frontOrder);
    t.field("backOrder", &WanderTable::backOrder);
    t.field("switchesCollider", &WanderTable::switchesCollider).optional();
    t.field("depthZones", &WanderTable::depthZones).optional();
    t.field("publicTarget", &WanderTable::publicTarget).optional();
}

// The fields the table uses, in the authored order.
void Wanderer::describe(vel::ClassBuilder<Wanderer>& b, const WanderTable& t) {
    b.field("Xmin", &Wanderer::areaLeft);
    b.field("Xmax", &Wanderer::areaRight);
    b.field("Ymin", &Wanderer::areaBottom);
    b.field("Ymax", &Wanderer::areaTop);
    // onStart draws a random target over whatever value is bound here.
    if (t.publicTarget) b.field("TargetPos", &Wanderer::target);
    b.field("speed", &Wanderer::walkSpeed);
    if (t.depthZones) describeScaleRate(b);
    // Sets the length of the first pause only; later ones take kPause or `WaitTime`.
    b.field("time", &Wanderer::pauseLeft);
    if (!t.fixedPause) b.field("WaitTime", &Wanderer::pauseLength);
    if (t.depthZones) {
        describeScalePairs(b);
        describeDepthZones(b);
    }
    if (t.animation == WanderAnim::Body)
        b.field("Animal", &Wanderer::animatedBody).needs(vel::kAnimator).usesParams(walkParams);
    if (t.animation == WanderAnim::DogTag)
        b.mayNeedTag(kDogTag, vel::kAnimator).usesParams(walkParams);   // no dog yet: no booleans
    b.needsOwn(vel::kSprite);   // the zone's draw order
    if (t.switchesCollider) b.needsOwn(vel::kCollider);
}

VEL_REGISTER_BEHAVIOUR(Wanderer, "Randmove", "Randpmmove", "DeerBehav", "DeerBehavSt3")

vel::Vec2 Wanderer::drawTarget() {
    // lastDrawn_ keeps the drawn point apart from target, which other code may overwrite, as
    // MakeChild does.
    vel::Runtime& rt = runtime();
    lastDrawn_.x = rt.randomRange(areaLeft, areaRight);
    lastDrawn_.y = rt.randomRange(areaBottom, areaTop);
    return lastDrawn_;
}

void Wanderer::onStart() {
    target = drawTarget();
    // anim_ stays null if no tagged dog is found, so onFrame tests it before each use.
    if (stage().animation == WanderAnim::DogTag) {
        if (vel::SceneObject* dog = runtime().findWithTag(dogTag)) anim_ = dog->animator();
    } else if (stage().animation == WanderAnim::Body) {
        anim_ = animatedBody->animator();
    }
    if (stage().depthZones) aimAtZone(0);
}

void Wanderer::onFrame() {
    vel::SceneObject& self = object();
    const float dt = runtime().deltaTime();
    const vel::Vec3 p = self.position();

    // Facing is set before the arrival test; an equal x keeps the present facing.
    if (stage().turns) {
        if (target.x > p.x) self.setEulerAngles({0.0f, stage().rightAngle, 0.0f});
        else if (target.x < p.x) self.setEulerAngles({0.0f, stage().leftAngle, 0.0f});
    }

    // Uses the position from before this frame's step, so an arrival is noticed one frame after
    // the step that reaches the target.
    const float dx = p.x - target.x, dy = p.y - target.y;
    if (dx * dx + dy * dy < kArrived) {
        if (anim_) {
            anim_->set(dogToIdleParam, true);
            anim_->set(idleToDogParam, false);
        }
        pauseLeft -= dt;
        // Strictly below zero: with 0.05 s left and frames of 0.02 s, the count goes 0.03, 0.01,
        // -0.01 and the third frame draws. The overshoot is not carried into the next pause.
        if (pauseLeft < 0.0f) {
            // Off from the moment a new target is drawn until the next walking step, which
            // switches it on again below.
            if (stage().switchesCollider) self.collider()->setEnabled(false);
            target = drawTarget();
            pauseLeft = stage().fixedPause ? kPause : pauseLength;
        }
        return;
    }
    if (anim_) {
        anim_->set(dogToIdleParam, false);
        anim_->set(idleToDogParam, true);
    }
    walk::stepTowards(self, target, walkSpeed * dt);
    if (stage().depthZones) stepScale(self, dt);
    if (stage().switchesCollider) self.collider()->setEnabled(true);
}

// Neither order is applied on start, so the sprite keeps the one it has until the first contact
// with the zone. Depth zones are offered every contact, whatever its name.
void Wanderer::onContactBegin(vel::SceneObject& other) {
    if (other.named(stage().zone)) object().sprite()->drawOrder = stage().frontOrder;
    if (stage().depthZones) enterDepthZone(other);
}

void Wanderer::onContactEnd(vel::SceneObject& other) {
    if (other.named(stage().zone)) object().sprite()->drawOrder = stage().backOrder;
}

