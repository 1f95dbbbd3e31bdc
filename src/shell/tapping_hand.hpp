#pragma once
// The tutorial's pointing hand, riding on what it points at: it taps there (a short press down
// and back, a little smaller at the bottom of the press) and goes for good once `until` is out.

#include "engine/math.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

class TappingHand final : public vel::ScriptComponent {
    VEL_COMPONENT(TappingHand)
public:
    float depth = 0.12f;    // how far the fingertip goes down (the parent's units)
    float squash = 0.9f;    // the hand's scale at the bottom of a press, against its own
    float period = 1.2f;    // seconds from one tap to the next
    float press = 0.35f;    // seconds a press takes, down and back up
    vel::SceneObject* until = nullptr;   // once this is shown, the hand's job is done

    void onStart() override;
    void onFrame() override;

private:
    // How far into a press the hand is, `phase` seconds into a period: 0 at rest, 1 at the bottom.
    float pressAt(float phase) const;

    vel::Vec3 home_{};
    vel::Vec3 size_{1.0f, 1.0f, 1.0f};
    float phase_ = 0.0f;   // seconds into the current period
};
