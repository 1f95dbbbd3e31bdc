#pragma once
// A carried animal stays on the side of its carrier where it was picked up: a child of a
// character that turns (a 180 degree turn about y) would swing to the mirror side, so once it is
// the carrier's child it is put back, every frame, at the world offset it was taken up at.
// Runs after the carrier's walker (it sits on an object later in the scene).

#include "engine/math.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

class KeepsSide final : public vel::ScriptComponent {
    VEL_COMPONENT(KeepsSide)
public:
    vel::SceneObject* carrier = nullptr;

    void onFrame() override;

private:
    vel::Vec2 offset_{};   // world, from the carrier's position, at the end of the last frame it was not carried
};
