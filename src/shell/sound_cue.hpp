#pragma once
// The sound of a feedback component: a source ("sour") that plays a clip object's clip ("clip")
// once, at a factor on the source's own volume. Declared the same way by every such component.

#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"

namespace cue {

struct Sound {
    vel::SceneObject* source = nullptr;
    vel::SceneObject* clip = nullptr;
    float volume = 0.5f;

    // Nothing when the scene gave neither (a layout without that sound).
    void play() const {
        if (source && clip) source->sound()->playOneShot(clip->sound()->clip, volume);
    }
    void preload() const {
        if (source && clip) source->sound()->preload(clip->sound()->clip);
    }
};

// "sour", "clip" and "volume" of a component whose sound is `member`; the sound may be left out.
template <class C>
void describeSound(vel::ClassBuilder<C>& b, vel::SceneObject* C::*source, vel::SceneObject* C::*clip, float C::*volume) {
    b.field("sour", source).optional().needs(vel::kSound);
    b.field("clip", clip).optional().needs(vel::kSound);
    b.field("volume", volume).within(0.0, 1.0);
}

}  // namespace cue
