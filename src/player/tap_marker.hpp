#pragma once
// A small marker where the last tap sent the character: it appears when the walk target
// changes and fades out, with a soft sound unless the tap was on a button (which pops by itself).
// Reads the walker; changes nothing else.

#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "player/tap_walker.hpp"
#include "shell/sound_cue.hpp"

class TapMarker final : public vel::ScriptComponent, public cue::Sound {
    VEL_COMPONENT(TapMarker)
public:
    TapWalker* walker = nullptr;   // of any stage
    vel::SceneObject* marker = nullptr;
    float fade = 0.8f;   // seconds from full to gone

    void onStart() override;
    void onFrame() override;

private:
    vel::Vec2 last_{};
    float age_ = 0.0f;
};
