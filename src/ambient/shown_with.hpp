#pragma once
// Objects that belong to one character without riding on it (stage 2's paw, fixed on the
// ground): the objects in `Shown` are shown exactly while `with` is active in the scene.

#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

class ShownWith final : public vel::ScriptComponent {
    VEL_COMPONENT(ShownWith)
public:
    vel::SceneObject* with = nullptr;
    vel::ObjectList Shown;

    void onFrame() override;
};
