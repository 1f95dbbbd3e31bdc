#include "player/wait_marker.hpp"

#include <algorithm>
#include <cmath>

#include "engine/runtime.hpp"

void WaitMarker::onStart() {
    marker->setActive(false);
    base_ = marker->localScale();
    age_ = fade;
    preloadCue();
}

void WaitMarker::onFrame() {
    vel::Runtime& rt = runtime();
    // Only a character in play waits: none before it is chosen, nor the one not chosen.
    const bool present = walker->object().activeInHierarchy();
    if (rt.pointerPressed()) {
        touching_ = present;
        walkerWasOff_ = false;
    }
    if (touching_ && !(walker->enabled() && present)) walkerWasOff_ = true;
    if (rt.pointerReleased()) {
        // A button answers a tap on it by itself (a lamp during the pose, say).
        if (touching_ && walkerWasOff_ && present && !rt.buttonUnderRelease()) {
            const vel::Vec2 px = rt.pointerPosition();
            const vel::Vec3 w = rt.screenToWorld({px.x, px.y, 0.0f});
            show({w.x, w.y});
        }
        touching_ = false;
    }

    // The other character's part shares the marker: each animates only what it showed.
    if (!showing_ || !marker->activeSelf()) return;
    // Real time, so that a wait shown while paused still fades.
    age_ += rt.unscaledDeltaTime();
    if (age_ >= fade) {
        marker->setActive(false);
        marker->setLocalScale(base_);
        showing_ = false;
        return;
    }
    // A little rock from side to side, as an hourglass being turned.
    const float t = age_ / fade;
    marker->setLocalEulerAngles({0.0f, 0.0f, 14.0f * std::sin(t * 6.2832f * 1.5f) * (1.0f - t)});
    const float grow = std::min(1.0f, 0.6f + age_ * 4.0f);
    marker->setLocalScale({base_.x * grow, base_.y * grow, base_.z});
    if (vel::Sprite* s = marker->sprite()) s->tint.a = std::clamp(1.4f - 1.4f * t, 0.0f, 1.0f);
}

void WaitMarker::show(vel::Vec2 at) {
    ++shown_;
    age_ = 0.0f;
    showing_ = true;
    marker->setPosition({at.x, at.y, 0.0f});
    if (!marker->activeSelf()) marker->setActive(true);
    playCue();
}

void WaitMarker::describe(vel::ClassBuilder<WaitMarker>& b) {
    b.field("walker", &WaitMarker::walker);
    b.field("marker", &WaitMarker::marker);
    b.field("fade", &WaitMarker::fade).within(0.05, 10.0);
    cue::describeSound(b);
}

VEL_REGISTER_COMPONENT(WaitMarker)
