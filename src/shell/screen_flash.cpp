/*
 * Flash() only records a request; onAfterRender() shows the sprite and plays the click, and
 * onFrame() fades it out and hides it. Several requests before one rendering give one flash.
 */
#include "shell/screen_flash.hpp"

#include <algorithm>

#include "engine/runtime.hpp"
#include "shell/sound_cue.hpp"

void ScreenFlash::onStart() {
    // Kept because the fade overwrites the sprite's alpha; each new flash starts from this value.
    alpha_ = flash->sprite()->tint.a;
    flash->setActive(false);
    preloadCue();
}

void ScreenFlash::Flash() { asked_ = true; }

void ScreenFlash::onAfterRender() {
    if (!asked_) return;
    asked_ = false;
    age_ = 0.0f;
    flash->sprite()->tint.a = alpha_;
    flash->setActive(true);
    playCue();
}

void ScreenFlash::onFrame() {
    if (!flash->activeSelf()) return;
    // Real time: the pause menu's camera button closes the menu as it asks.
    age_ += runtime().unscaledDeltaTime();
    if (age_ >= time) {
        flash->setActive(false);
        return;
    }
    // With alpha_ 1 and time 0.25, an age of 0.1 gives an alpha of 0.6.
    flash->sprite()->tint.a = std::clamp(alpha_ * (1.0f - age_ / time), 0.0f, 1.0f);
}

void ScreenFlash::describe(vel::ClassBuilder<ScreenFlash>& b) {
    b.field("flash", &ScreenFlash::flash).needs(vel::kSprite);
    b.field("time", &ScreenFlash::time).within(0.02, 5.0);
    cue::describeSound(b);
    b.handler("Flash", &ScreenFlash::Flash);
}

VEL_REGISTER_COMPONENT(ScreenFlash)
