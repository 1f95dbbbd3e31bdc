#pragma once
// A screenshot answers with a camera's click and a short white flash over the screen. The flash
// shows only after the frame whose picture is saved has been drawn, so it is never in the file.

#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "shell/sound_cue.hpp"

class ScreenFlash final : public vel::ScriptComponent, public cue::Sound {
    VEL_COMPONENT(ScreenFlash)
public:
    vel::SceneObject* flash = nullptr;   // a white sprite over everything
    float time = 0.25f;                  // seconds of real time to fade out

    void onStart() override;
    void onFrame() override;
    void onAfterRender() override;

    // Bound beside the capture (a button, a key).
    void Flash();

private:
    bool asked_ = false;
    float age_ = 0.0f;
    float alpha_ = 1.0f;   // the sprite's own
};
