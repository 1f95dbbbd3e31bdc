/*
 * Plays one cheer at the start and then places the confetti afresh on each frame from the elapsed
 * real time. onStart() records where the scene put each piece, and onFrame() computes offsets from
 * those places, so rounding errors don't build up in the positions.
 */
#include "shell/celebration.hpp"

#include <cmath>

#include "engine/runtime.hpp"

void Celebration::hideAll() {
    for (vel::SceneObject* o : Hides.items())
        if (o->activeSelf()) o->setActive(false);
}

void Celebration::onStart() {
    hideAll();
    for (const vel::SceneObject* p : pieces.items()) home_.push_back(p->localPosition());
    const vel::SoundSource& c = *cheer->sound();
    sour->sound()->playOneShot(c.clip, 1.0f, false);
}

void Celebration::onFrame() {
    // Repeated on each frame, because other code may show one of these objects again in the
    // meantime.
    hideAll();
    t_ += runtime().unscaledDeltaTime();
    for (std::size_t k = 0; k < home_.size(); ++k) {
        // Each piece has its own phase, so they never fall in step.
        const float phase = static_cast<float>(k) * 0.37f;
        // With drop 2 and rate 0.8, piece 1 has phase 0.37 and starts 0.74 down; it reaches 2
        // after 1.575 seconds and wraps to its home height.
        const float fallen = std::fmod(t_ * rate + phase * drop, drop);
        const float sway = 0.15f * std::sin(t_ * 3.0f + phase * 6.0f);
        const vel::Vec3 h = home_[k];
        pieces[k]->setLocalPosition({h.x + sway, h.y - fallen, h.z});
        pieces[k]->setLocalEulerAngles({0.0f, 0.0f, std::fmod(t_ * 90.0f + phase * 200.0f, 360.0f)});
    }
}

void Celebration::describe(vel::ClassBuilder<Celebration>& b) {
    b.field("sour", &Celebration::sour).needs(vel::kSound);
    b.field("cheer", &Celebration::cheer).needs(vel::kSound);
    b.field("pieces", &Celebration::pieces);
    b.field("drop", &Celebration::drop).within(0.01, 100.0);   // a piece falls this far, then starts again
    b.field("rate", &Celebration::rate);
    b.field("Hides", &Celebration::Hides);
}

VEL_REGISTER_COMPONENT(Celebration)
