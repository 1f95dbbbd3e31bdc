#pragma once
// A tap the character cannot follow yet (it is painting, or asleep with its walker off) still
// answers: a small hourglass where the finger came up, fading out, and a soft sound. Reads the
// walker and the touch; the walker's own rule (such a release is lost) stays as it is. It sits on
// an object of its own, which stays active when the character is hidden, so that a fade never stops.

#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "player/tap_walker.hpp"
#include "shell/sound_cue.hpp"

class WaitMarker final : public vel::ScriptComponent, public cue::Sound {
    VEL_COMPONENT(WaitMarker)
public:
    TapWalker* walker = nullptr;
    vel::SceneObject* marker = nullptr;
    float fade = 0.9f;   // seconds from full to gone

    void onStart() override;
    void onFrame() override;

    int shown() const { return shown_; }   // how many waits it has answered

private:
    void show(vel::Vec2 at);

    bool touching_ = false;        // a touch is down that went down while this ran
    bool walkerWasOff_ = false;    // the walker missed a frame of it
    float age_ = 0.0f;
    bool showing_ = false;   // the marker is this one's to fade
    vel::Vec3 base_{1.0f, 1.0f, 1.0f};
    int shown_ = 0;
};
