#include "player/tap_walker.hpp"

#include "engine/runtime.hpp"

void TapWalker::onCreate() {
    anim_ = character->animator();
    bucket->setActive(false);
    palette->setActive(false);
    if (stage_.startsAtPoint) {
        const vel::Vec3 p = startPoint->position();
        target_ = {p.x, p.y};
    }
    if (stage_.depthZones) aimAtZone(0);
}

void TapWalker::onFrame() {
    vel::Runtime& rt = runtime();
    vel::SceneObject& self = object();

    // Move (and, on stage 3, grow or shrink on the way).
    if (!walk::onSpot(walk::flat(self.position()), target_)) {
        const float dt = rt.deltaTime();
        walk::stepTowards(self, target_, walkSpeed * dt);
        if (stage_.depthZones) stepScale(self, dt);
    }

    // Face the target; a purely vertical walk keeps the last facing.
    walk::faceTowards(self, *nameTag, target_.x);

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
    if (walking) closeTargets();
    else openTargets();
}

void TapWalker::onContactBegin(vel::SceneObject& other) {
    if (stage_.depthZones) enterDepthZone(other);
}

void TapWalker::openTargets() { switchColliders(true); }
void TapWalker::closeTargets() { switchColliders(false); }

void TapWalker::switchColliders(bool on) {
    for (std::size_t i = 0; i < stage_.switchedColliders; ++i) paintTargets[i]->collider()->setEnabled(on);
}
