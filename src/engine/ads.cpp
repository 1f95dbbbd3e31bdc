/*
 * Plays the part of an ad service locally, drawing a full-screen card through the renderer's
 * overlay. Its state runs in a circle: initialize starts a load countdown, update ends it and sets
 * ready, show uses that up, and close starts the next load. While the card is up, update also
 * takes the pointer input away from the game.
 */
#include "engine/ads.hpp"

#include <string>

#include "engine/renderer.hpp"
#include "engine/runtime.hpp"

#ifndef VELMORA_AD_GAME_ID
#define VELMORA_AD_GAME_ID "placeholder"
#endif

namespace vel {

const char* adGameId() { return VELMORA_AD_GAME_ID; }

LocalAdProvider::LocalAdProvider(SdlRenderer& renderer) {
    setScreen(&renderer);
    attach(renderer);
}

void LocalAdProvider::attach(SdlRenderer& renderer) {
    renderer_ = &renderer;
    renderer_->setOverlay([this](SdlRenderer& r) {
        if (!showing_) return;
        r.fillOutput(Rgba{0.1f, 0.1f, 0.12f, 1.0f});
        r.drawImageLogical("art/ui/ad_card.svg", 0.0f, 0.0f, 1280.0f, 720.0f);   // it says "Advertisement"
        if (closeVisible()) {
            r.drawImageLogical("art/ui/button_close.svg", kCloseX, kCloseY, kCloseSize, kCloseSize);
        } else {
            // The cast drops the fraction and the 1 rounds up: 4.2 s left shows 5, and 0.3 s left
            // shows 1.
            const int left = static_cast<int>(kLockSeconds - shown_) + 1;
            r.drawTextLogical(std::to_string(left), kCloseX + kCloseSize * 0.5f, kCloseY + kCloseSize * 0.5f, 40.0f,
                              Rgba{1.0f, 1.0f, 1.0f, 1.0f});
        }
    });
}

LocalAdProvider::~LocalAdProvider() { detach(); }

void LocalAdProvider::detach() {
    // The overlay callback captures `this`, so it has to be removed before this object is gone.
    // Clearing the pointer makes a second detach harmless.
    if (renderer_) renderer_->setOverlay(nullptr);
    renderer_ = nullptr;
}

void LocalAdProvider::initialize(const std::string& gameId, bool /*testMode*/) {
    gameId_ = gameId;
    if (initialised_) return;   // every scene start initialises again; the first one counts
    initialised_ = true;
    loading_ = kLoadSeconds;
}

bool LocalAdProvider::isReady(std::string_view placement) const {
    return ready_ && !showing_ && placement == kPlacement;
}

void LocalAdProvider::show(std::string_view placement) {
    if (!isReady(placement)) return;   // dropped, never queued
    ready_ = false;
    showing_ = true;
    shown_ = 0.0f;
    ++shownCount_;
}

void LocalAdProvider::close() {
    // Without this check a stray close would restart the load countdown.
    if (!showing_) return;
    showing_ = false;
    loading_ = kLoadSeconds;
}

void LocalAdProvider::update(float realDt, FrameInput& input) {
    if (realDt < 0.0f) realDt = 0.0f;
    if (showing_) {
        shown_ += realDt;
        if (input.released && closeVisible() && screen_) {
            // Pointer in window pixels -> logical pixels of the letterboxed frame.
            const Letterbox lb = letterbox(screen_->windowSize(), {1280.0f, 720.0f});
            // Removes the letterbox bar, then the scale: with offset 100 and scale 2, a pointer at
            // 300 becomes 100.
            const float x = (input.pointer.x - lb.offset.x) / lb.scale;
            const float y = (input.pointer.y - lb.offset.y) / lb.scale;
            if (x >= kCloseX && x <= kCloseX + kCloseSize && y >= kCloseY && y <= kCloseY + kCloseSize) close();
        }
        // Runs on the closing frame too, so the release that closes the card does not also press
        // something in the game.
        input.pressed = input.released = false;
        return;
    }
    // Zero means no load is running, either before initialize or once the ad is ready.
    if (loading_ > 0.0f) {
        loading_ -= realDt;
        if (loading_ <= 0.0f) {
            loading_ = 0.0f;
            ready_ = true;
        }
    }
}

}  // namespace vel
