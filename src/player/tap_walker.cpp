#include "player/tap_walker.hpp"

#include <string_view>

#include "engine/runtime.hpp"

namespace {

// Exactly on the spot: no tolerance anywhere in the walker.
bool sameSpot(vel::Vec2 p, vel::Vec2 q) { return p.x == q.x && p.y == q.y; }

}  // namespace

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
    vel::Vec3 pos = self.position();
    if (!sameSpot({pos.x, pos.y}, target_)) {
        const float dt = rt.deltaTime();
        const vel::Vec2 next = vel::moveTowards({pos.x, pos.y}, target_, speed * dt);
        self.setPosition({next.x, next.y, 0.0f});
        if (stage_.depthZones) {
            const vel::Vec3 s = self.localScale();
            const vel::Vec2 grown = vel::moveTowards({s.x, s.y}, {scale_.x, scale_.y}, Speed * dt);
            self.setLocalScale({grown.x, grown.y, 0.0f});
        }
    }

    // Face the target; a purely vertical walk keeps the last facing.
    pos = self.position();
    if (pos.x != target_.x) {
        self.setEulerAngles(pos.x > target_.x ? vel::Vec3{0.0f, 0.0f, 0.0f} : vel::Vec3{0.0f, 180.0f, 0.0f});
        dia->setEulerAngles({0.0f, 0.0f, 0.0f});
    }

    // A release anywhere sets the next target, over a button too.
    if (rt.pointerReleased()) {
        const vel::Vec2 px = rt.pointerPosition();
        const vel::Vec3 w = rt.screenToWorld({px.x, px.y, 0.0f});
        target_ = {w.x, w.y};
    }

    // Animate and switch the paint targets' colliders.
    pos = self.position();
    if (!sameSpot({pos.x, pos.y}, target_)) {
        anim_->setBool("an2t3", false);
        anim_->setBool("an3t2", true);
        anim_->setBool("an1", true);
        anim_->setBool("an2", false);
        anim_->setBool("an1t2", true);
        anim_->setBool("an2t1", false);
        colliderClose();
    } else {
        anim_->setBool("an2t3", true);
        anim_->setBool("an3t2", false);
        anim_->setBool("an2", false);
        anim_->setBool("an1", true);
        anim_->setBool("an1t2", true);
        anim_->setBool("an2t1", false);
        colliderOpen();
    }
}

void TapWalker::onContactBegin(vel::SceneObject& other) {
    if (!stage_.depthZones) return;
    const std::string& n = other.name();
    if (n == "Scale0") scale_ = {a, b, 0.0f};
    if (n == "Scale1") scale_ = {c, d, 0.0f};
    if (n == "Scale2") scale_ = {e, f, 0.0f};
}

void TapWalker::colliderOpen() { switchColliders(true); }
void TapWalker::colliderClose() { switchColliders(false); }

void TapWalker::switchColliders(bool on) {
    for (std::size_t i = 0; i < stage_.switchedColliders; ++i) colls[i]->collider()->setEnabled(on);
}
