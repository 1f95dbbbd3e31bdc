#pragma once
// Shows whether the sleep zone is armed: the objects in `Lit` are shown exactly while the
// zone's collider is on (the lamp post's light, the glow on the hay bed, the moon switch lit and
// the sun dimmed), those in `Unlit` exactly while it is off (the sun lit, the moon dimmed).
// Reads the zone only.

#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

class ArmedLook final : public vel::ScriptComponent {
    VEL_COMPONENT(ArmedLook)
public:
    vel::SceneObject* zone = nullptr;
    vel::ObjectList Lit;
    vel::ObjectList Unlit;

    void onFrame() override;
};
