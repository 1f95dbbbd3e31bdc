/*
 * Answers a refusal from the painter by starting timers, which onFrame then plays out.
 * paintRefused only sets the ages to zero, sounds the cue and shows the hand; a negative age means
 * that animation is idle. onFrame writes places computed from the rest positions stored in
 * onStart, so movement never adds up.
 */
#include "player/brush_hint.hpp"

#include <algorithm>
#include <cmath>

#include "engine/runtime.hpp"
#include "shell/sound_cue.hpp"

void BrushHint::onStart() {
    clean_ = paint->brush->sprite()->tint;
    rest_.clear();
    for (vel::SceneObject* b : buckets.items()) rest_.push_back(b->localPosition());
    handRest_ = hand->localPosition();
    hand->setActive(false);
    paint->setRefusalListener(this);
    preloadCue();
}

void BrushHint::paintRefused(const PaintRow&) {
    // Only the clean brush: a target already in the brush's colour is no puzzle.
    if (vel::coloursDiffer(paint->brush->sprite()->tint, clean_)) return;
    ++hints_;
    // A refusal during a hop is counted but does not restart the hop.
    if (hopAge_ < 0.0f) hopAge_ = 0.0f;
    // Two targets refused at once sound once.
    const long long frame = runtime().frameCount();
    if (soundFrame_ != frame) playCue();
    soundFrame_ = frame;
    if (!handUsed_) {
        handUsed_ = true;
        handAge_ = 0.0f;
        hand->setActive(true);
    }
}

void BrushHint::onFrame() {
    const float dt = runtime().deltaTime();
    const auto& bs = buckets.items();
    if (hopAge_ >= 0.0f) {
        hopAge_ += dt;
        // With three buckets and the default times end is 0.66 s, while the last bucket starts at
        // 0.14 s and lands at 0.59 s.
        const float end = hopTime + kStagger * static_cast<float>(bs.size());
        for (std::size_t k = 0; k < bs.size(); ++k) {
            // The clamp holds a bucket at rest until its turn comes and again after it has landed.
            const float t = std::clamp((hopAge_ - kStagger * static_cast<float>(k)) / hopTime, 0.0f, 1.0f);
            const float up = hopAge_ >= end ? 0.0f : hop * std::sin(t * 3.14159265f);
            bs[k]->setLocalPosition({rest_[k].x, rest_[k].y + up, rest_[k].z});
        }
        if (hopAge_ >= end) hopAge_ = -1.0f;
    }
    if (handAge_ >= 0.0f) {
        handAge_ += dt;
        if (handAge_ >= handTime) {
            handAge_ = -1.0f;
            hand->setLocalPosition(handRest_);
            hand->setActive(false);
            return;
        }
        // Taps: a quick dip twice a second.
        const float phase = std::fmod(handAge_, 0.5f) / 0.5f;
        // The dip fills the first 0.15 s of each half second: at age 0.575 the phase is 0.15, the
        // sine is 1 and the hand is 0.18 down.
        const float dip = phase < 0.3f ? std::sin(phase / 0.3f * 3.14159265f) : 0.0f;
        hand->setLocalPosition({handRest_.x, handRest_.y - 0.18f * dip, handRest_.z});
    }
}

void BrushHint::describe(vel::ClassBuilder<BrushHint>& b) {
    b.field("paint", &BrushHint::paint);
    b.field("buckets", &BrushHint::buckets).atLeast(1);
    b.field("hand", &BrushHint::hand);
    b.field("hop", &BrushHint::hop).within(0.0, 2.0);
    b.field("hopTime", &BrushHint::hopTime).within(0.05, 5.0);
    b.field("handTime", &BrushHint::handTime).within(0.1, 30.0);
    cue::describeSound(b);
}

VEL_REGISTER_COMPONENT(BrushHint)
