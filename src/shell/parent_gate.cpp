#include "shell/parent_gate.hpp"

#include <algorithm>
#include <cmath>

#include "engine/runtime.hpp"

namespace {

constexpr double kSlack = 1e-6;   // a sum of frame times that is due by a rounding counts as due

}  // namespace

void ParentGate::onStart() {
    fillRing(0.0);
    shut();
}

bool ParentGate::pointerOnGate() const {
    const vel::Runtime& rt = runtime();
    const vel::SceneObject& self = object();
    const vel::Button* b = self.button();
    if (!b) return false;
    const vel::Vec2 p = rt.pointerPosition();
    const vel::Vec3 w = rt.screenToWorld({p.x, p.y, 0.0f});
    const auto pl = self.placement2D();
    return std::abs(w.x - pl.centre.x) <= 0.5f * b->size.x * pl.scale.x &&
           std::abs(w.y - pl.centre.y) <= 0.5f * b->size.y * pl.scale.y;
}

void ParentGate::fillRing(double share) {
    const std::size_t n = ring.size();
    const auto lit = static_cast<std::size_t>(std::floor(std::clamp(share, 0.0, 1.0) * static_cast<double>(n) + kSlack));
    for (std::size_t k = 0; k < n; ++k)
        if (ring[k]->activeSelf() != (k < lit)) ring[k]->setActive(k < lit);
}

void ParentGate::shut() {
    for (vel::SceneObject* o : opens.items()) o->setActive(false);
    open_ = false;
    openFor_ = 0.0;
}

void ParentGate::onFrame() {
    const vel::Runtime& rt = runtime();
    const long long frame = rt.frameCount();
    const double dt = rt.unscaledDeltaTime();   // real time: the pause menu stops the game's clock

    // 1. Hidden and shown again: nothing stays open, and a touch held meanwhile is no hold.
    if (lastFrame_ != frame - 1) {
        shut();
        counting_ = false;
        touch_ = rt.pressFrame() == frame ? -1 : rt.pressFrame();
        held_ = 0.0;
    }
    lastFrame_ = frame;

    // 2. What the gate opened closes after a while.
    if (open_) {
        openFor_ += dt;
        if (openFor_ + kSlack >= stayOpen) shut();
    }

    // 3. The hold: a touch that went down on the gate this frame, kept on it since.
    const bool onGate = rt.heldButton() == &object() && pointerOnGate();
    if (!onGate) {
        counting_ = false;
        held_ = 0.0;
    } else if (rt.pressFrame() != touch_) {
        touch_ = rt.pressFrame();
        counting_ = touch_ == frame;
        held_ = counting_ ? dt : 0.0;
    } else if (counting_) {
        held_ += dt;
    }
    if (!onGate) touch_ = rt.pressFrame();   // sliding back on later is no hold either

    // 4. A full ring opens what is behind the gate, once a hold.
    if (counting_ && held_ + kSlack >= hold) {
        counting_ = false;
        held_ = hold;
        for (vel::SceneObject* o : opens.items()) o->setActive(true);
        open_ = true;
        openFor_ = 0.0;
    }
    fillRing(onGate ? held_ / hold : 0.0);
}

void ParentGate::describe(vel::ClassBuilder<ParentGate>& b) {
    b.field("hold", &ParentGate::hold).within(0.5, 30.0);
    b.field("stayOpen", &ParentGate::stayOpen).within(1.0, 600.0);
    b.field("ring", &ParentGate::ring);
    b.field("opens", &ParentGate::opens);
}

VEL_REGISTER_COMPONENT(ParentGate)
