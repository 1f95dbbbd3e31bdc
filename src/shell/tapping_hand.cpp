/*
 * Plays a repeating tap by turning the time within the period into a press amount from 0 to 1.
 * Position and scale are worked out afresh from the pose stored in onStart(), so errors do not
 * build up over many taps.
 */
#include "shell/tapping_hand.hpp"

#include <cmath>
#include <numbers>

#include "engine/runtime.hpp"

void TappingHand::onStart() {
    home_ = object().localPosition();
    size_ = object().localScale();
}

float TappingHand::pressAt(float phase) const {
    if (phase >= press) return 0.0f;
    // Half a sine wave: with press at 0.35, phase 0.175 gives 1, the bottom, and both ends give 0.
    return std::sin(std::numbers::pi_v<float> * phase / press);
}

void TappingHand::onFrame() {
    vel::SceneObject& self = object();
    if (until && until->activeInHierarchy()) {
        self.setActive(false);
        return;
    }
    // Game time: the hand rests while the game does.
    phase_ = std::fmod(phase_ + runtime().deltaTime(), period);
    const float k = pressAt(phase_);
    const float s = 1.0f - (1.0f - squash) * k;
    self.setLocalPosition({home_.x, home_.y - depth * k, home_.z});
    self.setLocalScale({size_.x * s, size_.y * s, size_.z});
}

void TappingHand::describe(vel::ClassBuilder<TappingHand>& b) {
    b.field("depth", &TappingHand::depth).within(0.0, 2.0);
    b.field("squash", &TappingHand::squash).within(0.5, 1.0);
    b.field("period", &TappingHand::period).within(0.2, 10.0);
    b.field("press", &TappingHand::press).within(0.05, 10.0);
    b.field("until", &TappingHand::until).optional();
}

VEL_REGISTER_COMPONENT(TappingHand)
