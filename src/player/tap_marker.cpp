/*
 * Compares the walker's target with the one it last saw: a change restarts the clock `age_`, which
 * then sets the sprite's alpha until the marker is hidden.
 */
#include "player/tap_marker.hpp"

#include <algorithm>

#include "engine/runtime.hpp"

void TapMarker::onStart() {
    last_ = walker->walkTarget();
    // An age equal to `fade` counts as already faded, so no marker shows before the target first
    // changes.
    age_ = fade;
    marker->setActive(false);
    preloadCue();
}

void TapMarker::onFrame() {
    const vel::Vec2 t = walker->walkTarget();
    if (t != last_) {
        last_ = t;
        age_ = 0.0f;
        marker->setPosition({t.x, t.y, 0.0f});
        if (!marker->activeSelf()) marker->setActive(true);
        if (!runtime().buttonUnderRelease()) playCue();
    } else {
        // Real time: a tap made while paused still fades.
        age_ += runtime().unscaledDeltaTime();
    }
    if (age_ >= fade) {
        if (marker->activeSelf()) marker->setActive(false);
        return;
    }
    // The return above also keeps a zero `fade` from dividing here; 0.2 s into 0.8 the alpha is
    // 0.75.
    if (vel::Sprite* s = marker->sprite()) s->tint.a = std::clamp(1.0f - age_ / fade, 0.0f, 1.0f);
}

void TapMarker::describe(vel::ClassBuilder<TapMarker>& b) {
    b.field("walker", &TapMarker::walker);
    b.field("marker", &TapMarker::marker);
    b.field("fade", &TapMarker::fade);
    cue::describeSound(b);
}

VEL_REGISTER_COMPONENT(TapMarker)
