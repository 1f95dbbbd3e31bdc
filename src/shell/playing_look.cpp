/*
 * Polls the source on each frame and calls setActive() only on objects whose state differs from
 * the wanted one.
 */
#include "shell/playing_look.hpp"

void PlayingLook::onFrame() {
    const bool silent = !sour->sound()->isPlaying();
    for (vel::SceneObject* o : Silent.items())
        if (o->activeSelf() != silent) o->setActive(silent);
}

void PlayingLook::describe(vel::ClassBuilder<PlayingLook>& b) {
    b.field("sour", &PlayingLook::sour).needs(vel::kSound);
    b.field("Silent", &PlayingLook::Silent);
}

VEL_REGISTER_COMPONENT(PlayingLook)
