/*
 * Moves two kinds of actor in straight steps of speed times frame time. Enenmy looks up its three
 * tagged objects once, on start, and then keeps its progress in the sprite pointers: one set to
 * null marks that target as done. Move has no frame method of its own; each call of its `Moveto`
 * handler takes one step, turns the actor and may take a new target.
 */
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
    player_ = rt.findWithTag(playerTag);
    finish_ = rt.findWithTag(finishTag);
    newTag_ = rt.findWithTag(newTag);
    playerSprite_ = spriteOf(player_);
    finishSprite_ = spriteOf(finish_);
    newTagSprite_ = spriteOf(newTag_);
}

void Enenmy::stepTowards(const vel::SceneObject& to) {
    walk::stepTowards(object(), walk::flat(to.position()), speed * runtime().deltaTime());
}

bool Enenmy::within(const vel::SceneObject& to) const {
    const vel::Vec3 p = object().position(), q = to.position();
    return std::hypot(p.x - q.x, p.y - q.y) < kReach;
}

void Enenmy::onFrame() {
    if (!player_ || !finish_ || !newTag_) return;   // hidden before the first frame: nothing to chase
    // Last stage, also entered at once if the `Finish` object has no sprite. Reaching the new-tag
    // object clears playerSprite_ too, which in that case may not have been tinted yet.
    if (!finishSprite_) {
        stepTowards(*newTag_);
        if (within(*newTag_)) {
            if (newTagSprite_) newTagSprite_->tint = kNewTagTint;
            playerSprite_ = nullptr;
            return;
        }
        stepTowards(*newTag_);
    }
    // Begins on the frame after the player is tinted. Clearing finishSprite_ here starts the last
    // stage on the next frame, since the test for it has already run in this one.
    if (!playerSprite_ && finishSprite_) {
        stepTowards(*finish_);
        if (within(*finish_)) {
            finishSprite_->tint = kFinishTint;
            finishSprite_ = nullptr;
        } else {
            stepTowards(*finish_);
        }
    }
    // Being in reach of the player ends the frame; otherwise one more step goes towards the
    // player, after any steps towards the other objects.
    if (within(*player_)) {
        if (playerSprite_) {
            playerSprite_->tint = kPlayerTint;
            playerSprite_ = nullptr;
        }
        return;
    }
    stepTowards(*player_);
}

void Move::walkToTap() {
    vel::SceneObject& self = object();
    vel::Runtime& rt = runtime();
    // The target starts at (0, 0), so until a release is seen the actor heads for the world
    // origin.
    if (!walk::onSpot(walk::flat(self.position()), target_)) {
        walk::stepTowards(self, target_, speed * rt.deltaTime());
        rt.log("Hello");
    }
    const float x = self.position().x;
    if (target_.x < x) self.setEulerAngles({0.0f, 0.0f, 0.0f});
    else if (target_.x > x) self.setEulerAngles({0.0f, 180.0f, 0.0f});
    // Read after the step, so a new target first counts on the next call.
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
    b.handler("Moveto", &Move::walkToTap);
}

VEL_REGISTER_COMPONENT(Enenmy)
VEL_REGISTER_COMPONENT(Move)
