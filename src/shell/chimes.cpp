#include "shell/chimes.hpp"

#include <cmath>

#include "engine/runtime.hpp"
#include "shell/sound_cue.hpp"

// ---- ShowChime ---------------------------------------------------------------------------------

void ShowChime::onStart() {
    shown_ = watch->activeSelf();
    cue::Sound{sour, clip, volume}.preload();
}

void ShowChime::onFrame() {
    const bool now = watch->activeSelf();
    if (now && !shown_) cue::Sound{sour, clip, volume}.play();
    shown_ = now;
}

void ShowChime::describe(vel::ClassBuilder<ShowChime>& b) {
    b.field("watch", &ShowChime::watch);
    cue::describeSound(b, &ShowChime::sour, &ShowChime::clip, &ShowChime::volume);
}

VEL_REGISTER_COMPONENT(ShowChime)

// ---- CountChime --------------------------------------------------------------------------------

int CountChime::count() const {
    int n = 0;
    for (char s : seen_) n += s ? 1 : 0;
    return n;
}

void CountChime::onStart() {
    const auto a = paint->progress();
    for (std::size_t k = 0; k < a.size(); ++k) seen_[k] = a[k] != 0;
    count_ = count();
    base_ = badge->localScale();
    cue::Sound{sour, clip, volume}.preload();
}

void CountChime::onFrame() {
    const auto a = paint->progress();
    for (std::size_t k = 0; k < a.size(); ++k) seen_[k] = seen_[k] || a[k] != 0;
    if (const int n = count(); n > count_) {
        count_ = n;
        age_ = 0.0f;
        cue::Sound{sour, clip, volume}.play();
    }
    if (age_ < 0.0f) return;
    age_ += runtime().deltaTime();
    if (age_ >= hopTime) {
        age_ = -1.0f;
        badge->setLocalScale(base_);
        return;
    }
    const float k = 1.0f + hop * std::sin(age_ / hopTime * 3.14159265f);
    badge->setLocalScale({base_.x * k, base_.y * k, base_.z});
}

void CountChime::describe(vel::ClassBuilder<CountChime>& b) {
    b.field("paint", &CountChime::paint);
    b.field("badge", &CountChime::badge);
    b.field("hop", &CountChime::hop).within(0.0, 2.0);
    b.field("hopTime", &CountChime::hopTime).within(0.05, 5.0);
    cue::describeSound(b, &CountChime::sour, &CountChime::clip, &CountChime::volume);
}

VEL_REGISTER_COMPONENT(CountChime)

// ---- SleepChime --------------------------------------------------------------------------------

void SleepChime::onStart() {
    asleep_ = sleeper->animator()->get(param);
    cue::Sound{sour, clip, volume}.preload();
}

void SleepChime::onFrame() {
    const bool now = sleeper->animator()->get(param);
    if (now && !asleep_) cue::Sound{sour, clip, volume}.play();
    asleep_ = now;
}

void SleepChime::describe(vel::ClassBuilder<SleepChime>& b) {
    b.field("sleeper", &SleepChime::sleeper).needs(vel::kAnimator).usesParam(&SleepChime::param);
    b.field("param", &SleepChime::param);
    cue::describeSound(b, &SleepChime::sour, &SleepChime::clip, &SleepChime::volume);
}

VEL_REGISTER_COMPONENT(SleepChime)
