#pragma once
// A carried animal stays on the side of its carrier where it was picked up: a child of a
// character that turns (a 180 degree turn about y) would swing to the mirror side, so once it is
// the carrier's child it is put, every frame, at a world offset from the carrier that keeps its
// side. It comes to heel: the offset closes in on `heel` beside the carrier, at the feet's
// height, at `speed` units a second. Runs after the carrier's walker (it sits on an object later
// in the scene).

#include "engine/math.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

class KeepsSide final : public vel::ScriptComponent {
    VEL_COMPONENT(KeepsSide)
public:
    vel::SceneObject* carrier = nullptr;
    float heel = 0.7f;    // world units beside the carrier
    float speed = 2.0f;   // world units a second

    void onFrame() override;

private:
    vel::Vec2 offset_{};   // world, from the carrier's position; taken while it is not carried
};
