/*
 * Plays clips from a list of objects through one shared source, which is why the switch in
 * Effect2() reacts to the other effects too.
 */
#include "shell/effect_sound.hpp"

void Effectsound::play(std::size_t k) {
    const vel::SoundSource& c = *clip[k]->sound();
    sour->sound()->playOneShot(c.clip, kVolume, c.loop);
}

void Effectsound::onStart() {
    // Decoded before the first press, so that no sound waits for its file.
    for (std::size_t k = 0; k < 3; ++k) sour->sound()->preload(clip[k]->sound()->clip);
}

void Effectsound::Effect0() { play(0); }
void Effectsound::Effect1() { play(1); }

void Effectsound::Effect2() {
    vel::SoundSource& s = *sour->sound();
    // The test covers the whole source: while clip 0 or 1 still sounds, this call stops it and
    // doesn't start clip 2.
    if (!s.isPlaying()) play(2);
    else s.stop();
}

void Effectsound::describe(vel::ClassBuilder<Effectsound>& b) {
    // play() and onStart() index entries 0 to 2 without a check, so they rely on this minimum.
    b.field("clip", &Effectsound::clip).atLeast(3).eachNeeds(vel::kSound, 3);
    b.field("sour", &Effectsound::sour).needs(vel::kSound);
    b.handler("Effect0", &Effectsound::Effect0);
    b.handler("Effect1", &Effectsound::Effect1);
    b.handler("Effect2", &Effectsound::Effect2);
}

VEL_REGISTER_COMPONENT(Effectsound)
