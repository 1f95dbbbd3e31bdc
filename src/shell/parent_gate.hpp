#pragma once
// A grown-ups' gate: a small button that opens what is behind it only after it has been held
// down, on the gate, for `hold` seconds of real time (the game may be paused meanwhile). A ring
// fills while it is held; letting go, or sliding off the gate, empties it. A touch counts only
// if the gate saw it go down and ran in every frame since; a touch pressed elsewhere and moved
// onto the gate is no hold. What it opened closes again after `stayOpen` seconds, or as soon as
// the gate has been hidden (the pause menu closed) and is shown again.

#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

class ParentGate final : public vel::ScriptComponent {
    VEL_COMPONENT(ParentGate)
public:
    float hold = 3.0f;       // seconds the gate must be held
    float stayOpen = 10.0f;  // seconds what it opened stays open
    vel::ObjectList ring;    // shown one by one as the hold goes on
    vel::ObjectList opens;   // shown when a hold completes

    void onStart() override;
    void onFrame() override;

    bool isOpen() const { return open_; }
    float held() const { return static_cast<float>(held_); }   // seconds of the current hold

private:
    bool pointerOnGate() const;
    void fillRing(double share);
    void shut();

    long long lastFrame_ = -2;     // the last frame this gate ran
    long long touch_ = -1;         // the press frame of the touch it looked at last
    bool counting_ = false;        // that touch is a hold of this gate
    double held_ = 0.0;
    bool open_ = false;
    double openFor_ = 0.0;
};
