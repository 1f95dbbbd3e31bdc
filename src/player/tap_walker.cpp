#include "player/tap_walker.hpp"

#include <string_view>

#include "engine/runtime.hpp"

void TapWalker::onCreate() {
    anim_ = player->animator();
    b1->setActive(false);
    b2->setActive(false);
    if (stage_.startsAtPoint) {
        const vel::Vec3 p = point->position();
        target_ = {p.x, p.y};
    }
    if (stage_.depthZones) scale_ = {a, b, 0.0f};
}

void TapWalker::onFrame() {
    vel::Runtime& rt = runtime();
    vel::SceneObject& self = object();

    // Move (and, on stage 3, grow or shrink on the way).
    if (!walk::onSpot(walk::flat(self.position()), target_)) {
        const float dt = rt.deltaTime();
        walk::stepTowards(self, target_, speed * dt);
        if (stage_.depthZones) walk::scaleTowards(self, scale_, Speed * dt);
    }

    // Face the target; a purely vertical walk keeps the last facing.
    walk::faceTowards(self, *dia, target_.x);

    // A release anywhere sets the next target, over a button too; one made while the walker was
    // off (asleep, painting) is lost, also the press of the button that wakes it.
    if (releasedWhileEnabled()) {
        const vel::Vec2 px = rt.pointerPosition();
        const vel::Vec3 w = rt.screenToWorld({px.x, px.y, 0.0f});
        target_ = {w.x, w.y};
    }

    // Animate and switch the paint targets' colliders.
    const bool walking = !walk::onSpot(walk::flat(self.position()), target_);
    walk::setGait(*anim_, walking);
    if (walking) colliderClose();
    else colliderOpen();
}

void TapWalker::onContactBegin(vel::SceneObject& other) {
    if (!stage_.depthZones) return;
    if (other.named(scale0Zone)) scale_ = {a, b, 0.0f};
    if (other.named(scale1Zone)) scale_ = {c, d, 0.0f};
    if (other.named(scale2Zone)) scale_ = {e, f, 0.0f};
}

void TapWalker::colliderOpen() { switchColliders(true); }
void TapWalker::colliderClose() { switchColliders(false); }

void TapWalker::switchColliders(bool on) {
    for (std::size_t i = 0; i < stage_.switchedColliders; ++i) colls[i]->collider()->setEnabled(on);
}
