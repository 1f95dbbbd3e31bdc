#pragma once
// The little party that comes with the end button: a cheer once, and confetti drifting down
// over the banner, round and round, for as long as the button is shown. What it hides (the
// pause button and the pause menu) stays hidden meanwhile, so that Back does nothing over it.

#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

class Celebration final : public vel::ScriptComponent {
    VEL_COMPONENT(Celebration)
public:
    vel::SceneObject* sour = nullptr;    // plays the cheer
    vel::SceneObject* cheer = nullptr;   // its sound names the clip
    vel::ObjectList pieces;              // confetti, placed by the scene; they fall from there
    float drop = 2.0f;                   // how far a piece falls before it starts again (world units)
    float rate = 0.8f;                   // world units per second
    vel::ObjectList Hides;               // kept hidden while the party goes on

    void onStart() override;
    void onFrame() override;

private:
    void hideAll();

    std::vector<vel::Vec3> home_;
    float t_ = 0.0f;
};
