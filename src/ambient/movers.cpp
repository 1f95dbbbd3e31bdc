#include "ambient/movers.hpp"

#include <cmath>

#include "engine/runtime.hpp"
#include "character/walking.hpp"

namespace {

constexpr vel::Rgba rgba255(int r, int g, int b, int a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

constexpr vel::Rgba kPlayerTint = rgba255(188, 227, 100, 225);
constexpr vel::Rgba kFinishTint = rgba255(225, 105, 31, 225);
constexpr vel::Rgba kNewTagTint = rgba255(110, 83, 147, 225);

vel::Sprite* spriteOf(vel::SceneObject* o) { return o ? o->sprite() : nullptr; }

const vel::TagName playerTag{"Player"};
const vel::TagName finishTag{"Finish"};
const vel::TagName newTag{"New tag"};

}  // namespace

void Enenmy::onStart() {
    vel::Runtime& rt = runtime();
    Target_ = rt.findWithTag(playerTag);
    target_ = rt.findWithTag(finishTag);
    target2_ = rt.findWithTag(newTag);
    targetcolor_ = spriteOf(Target_);
    targetcolor2_ = spriteOf(target_);
    targetcolor3_ = spriteOf(target2_);
}

void Enenmy::stepTowards(const vel::SceneObject& to) {
    walk::stepTowards(object(), walk::flat(to.position()), speed * runtime().deltaTime());
}

bool Enenmy::within(const vel::SceneObject& to) const {
    const vel::Vec3 p = object().position(), q = to.position();
    return std::hypot(p.x - q.x, p.y - q.y) < kReach;
}

void Enenmy::onFrame() {
    if (!Target_ || !target_ || !target2_) return;   // hidden before the first frame: nothing to chase
    if (!targetcolor2_) {
        stepTowards(*target2_);
        if (within(*target2_)) {
            if (targetcolor3_) targetcolor3_->tint = kNewTagTint;
            targetcolor_ = nullptr;
            return;
        }
        stepTowards(*target2_);
    }
    if (!targetcolor_ && targetcolor2_) {
        stepTowards(*target_);
        if (within(*target_)) {
            targetcolor2_->tint = kFinishTint;
            targetcolor2_ = nullptr;
        } else {
            stepTowards(*target_);
        }
    }
    if (within(*Target_)) {
        if (targetcolor_) {
            targetcolor_->tint = kPlayerTint;
            targetcolor_ = nullptr;
        }
        return;
    }
    stepTowards(*Target_);
}

void Move::Moveto() {
    vel::SceneObject& self = object();
    vel::Runtime& rt = runtime();
    if (!walk::onSpot(walk::flat(self.position()), target_)) {
        walk::stepTowards(self, target_, speed * rt.deltaTime());
        rt.log("Hello");
    }
    const float x = self.position().x;
    if (target_.x < x) self.setEulerAngles({0.0f, 0.0f, 0.0f});
    else if (target_.x > x) self.setEulerAngles({0.0f, 180.0f, 0.0f});
    if (rt.pointerReleased()) {
        const vel::Vec2 px = rt.pointerPosition();
        const vel::Vec3 w = rt.screenToWorld({px.x, px.y, 0.0f});
        target_ = {w.x, w.y};
    }
}

void Enenmy::describe(vel::ClassBuilder<Enenmy>& b) {
    b.field("speed", &Enenmy::speed);
    // Looked up on start; an enemy that finds one of them missing stands still.
    b.mayNeedTag("Player", 0);
    b.mayNeedTag("Finish", 0);
    b.mayNeedTag("New tag", 0);
}

void Move::describe(vel::ClassBuilder<Move>& b) {
    b.field("speed", &Move::speed);
    b.handler("Moveto", &Move::Moveto);
}

VEL_REGISTER_COMPONENT(Enenmy)
VEL_REGISTER_COMPONENT(Move)
