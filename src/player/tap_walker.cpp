#include "player/tap_walker.hpp"

#include "engine/runtime.hpp"

void TapWalker::describeTable(vel::TableBuilder<WalkerTable>& t) {
    t.field("switchedColliders", &WalkerTable::switchedColliders);
    t.field("startsAtPoint", &WalkerTable::startsAtPoint).optional();
    t.field("depthZones", &WalkerTable::depthZones).optional();
}

// The fields and handlers the table uses, in the authored order.
void TapWalker::describe(vel::ClassBuilder<TapWalker>& b, const WalkerTable& table) {
    b.field("b1", &TapWalker::bucket);
    b.field("b2", &TapWalker::palette);
    if (table.startsAtPoint) b.field("point", &TapWalker::startPoint);
    b.field("player", &TapWalker::character).needs(vel::kAnimator).usesParams(walk::gaitParams);
    b.field("dia", &TapWalker::nameTag);
    b.field("colls", &TapWalker::paintTargets)
        .atLeast(table.switchedColliders)
        .eachNeeds(vel::kCollider, table.switchedColliders);
    b.field("speed", &TapWalker::walkSpeed);
    if (table.depthZones) {
        describeScaleRate(b);
        describeScalePairs(b);
        describeDepthZones(b);
    }
    b.handler("colliderOpen", &TapWalker::openTargets);
    b.handler("colliderClose", &TapWalker::closeTargets);
}

VEL_REGISTER_BEHAVIOUR(TapWalker, "PlayerMove", "PlayerMoveSt2", "PlayerMoveSt3", "PlayerMoveTutorial")

void TapWalker::onCreate() {
    anim_ = character->animator();
    bucket->setActive(false);
    palette->setActive(false);
    if (stage().startsAtPoint) {
        const vel::Vec3 p = startPoint->position();
        target_ = {p.x, p.y};
    }
    if (stage().depthZones) aimAtZone(0);
}

void TapWalker::onFrame() {
    vel::Runtime& rt = runtime();
    vel::SceneObject& self = object();

    // Move (and, with depth, grow or shrink on the way).
    if (!walk::onSpot(walk::flat(self.position()), target_)) {
        const float dt = rt.deltaTime();
        walk::stepTowards(self, target_, walkSpeed * dt);
        if (stage().depthZones) stepScale(self, dt);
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
    if (stage().depthZones) enterDepthZone(other);
}

void TapWalker::openTargets() { switchColliders(true); }
void TapWalker::closeTargets() { switchColliders(false); }

void TapWalker::switchColliders(bool on) {
    const std::size_t n = stage().switchedColliders;
    for (std::size_t i = 0; i < n; ++i) paintTargets[i]->collider()->setEnabled(on);
}
