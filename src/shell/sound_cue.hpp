#pragma once
// The sound of a feedback component: a source ("sour") that plays a clip object's clip ("clip")
// once, at a factor on the source's own volume. A component that has one derives from
// `cue::Sound` beside `vel::ScriptComponent` and declares its fields with `cue::describeSound`.

#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"

namespace cue {

struct Sound {
    vel::SceneObject* sour = nullptr;
    vel::SceneObject* clip = nullptr;
    float volume = 0.5f;

    // Nothing when the scene gave neither (a layout without that sound).
    void playCue() const {
        if (sour && clip) sour->sound()->playOneShot(clip->sound()->clip, volume);
    }
    void preloadCue() const {
        if (sour && clip) sour->sound()->preload(clip->sound()->clip);
    }
};

// "sour", "clip" and "volume"; the sound may be left out.
template <class C>
    requires std::derived_from<C, Sound>
void describeSound(vel::ClassBuilder<C>& b) {
    b.field("sour", &Sound::sour).optional().needs(vel::kSound);
    b.field("clip", &Sound::clip).optional().needs(vel::kSound);
    b.field("volume", &Sound::volume).within(0.0, 1.0);
}

}  // namespace cue
