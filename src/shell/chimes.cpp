/*
 * Three components that compare a watched state with the one remembered from the frame before and
 * play their cue when it turns on. Each onStart() records the state first, so what is already true
 * when the scene begins stays silent. It also preloads the clip.
 */
#include "shell/chimes.hpp"

#include <cmath>

#include "engine/runtime.hpp"
#include "shell/sound_cue.hpp"

// ---- ShowChime ---------------------------------------------------------------------------------

void ShowChime::onStart() {
    shown_ = watch->activeSelf();
    preloadCue();
}

void ShowChime::onFrame() {
    const bool now = watch->activeSelf();
    if (now && !shown_) playCue();
    shown_ = now;
}

void ShowChime::describe(vel::ClassBuilder<ShowChime>& b) {
    b.field("watch", &ShowChime::watch);
    cue::describeSound(b);
}

VEL_REGISTER_COMPONENT(ShowChime)

// ---- CountChime --------------------------------------------------------------------------------

void CountChime::onStart() {
    const auto a = paint->progress();
    // seen_ has kMaxSlots entries, so progress() must not report more slots than that.
    for (std::size_t k = 0; k < a.size(); ++k) seen_[k] = a[k] != 0;
    base_ = badge->localScale();
    preloadCue();
}

void CountChime::onFrame() {
    // A slot once marked counts for good, as on the badge: a new one dings.
    const auto a = paint->progress();
    // One flag for the whole pass: several slots marked in the same frame give a single ding.
    bool rose = false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k] != 0 && !seen_[k]) seen_[k] = rose = true;
    if (rose) {
        // A new mark during a hop starts the hop over. The scale is computed from base_, so
        // overlapping hops don't make the badge grow for good.
        age_ = 0.0f;
        playCue();
    }
    // A negative age means that no hop is running.
    if (age_ < 0.0f) return;
    age_ += runtime().deltaTime();
    if (age_ >= hopTime) {
        age_ = -1.0f;
        badge->setLocalScale(base_);
        return;
    }
    // Half a sine wave: with hop 0.25 and hopTime 0.35 the factor is 1 at the start, 1.25 at 0.175
    // seconds and back near 1 at the end.
    const float k = 1.0f + hop * std::sin(age_ / hopTime * 3.14159265f);
    badge->setLocalScale({base_.x * k, base_.y * k, base_.z});
}

void CountChime::describe(vel::ClassBuilder<CountChime>& b) {
    b.field("paint", &CountChime::paint);
    b.field("badge", &CountChime::badge);
    b.field("hop", &CountChime::hop).within(0.0, 2.0);
    b.field("hopTime", &CountChime::hopTime).within(0.05, 5.0);
    cue::describeSound(b);
}

VEL_REGISTER_COMPONENT(CountChime)

// ---- SleepChime --------------------------------------------------------------------------------

void SleepChime::onStart() {
    asleep_ = sleeper->animator()->get(param);
    preloadCue();
}

void SleepChime::onFrame() {
    const bool now = sleeper->animator()->get(param);
    // Sounds on the change from false to true; a character that stays asleep is not announced
    // again.
    if (now && !asleep_) playCue();
    asleep_ = now;
}

void SleepChime::describe(vel::ClassBuilder<SleepChime>& b) {
    b.field("sleeper", &SleepChime::sleeper).needs(vel::kAnimator).usesParam(&SleepChime::param);
    b.field("param", &SleepChime::param);
    cue::describeSound(b);
}

VEL_REGISTER_COMPONENT(SleepChime)
