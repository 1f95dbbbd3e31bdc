#pragma once
// Marks the lamp whose colour the brush has: every frame the marker moves to the first shown
// lamp of that colour, or hides when none has it. Reads the brush; changes nothing else.

#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

class LampMarker final : public vel::ScriptComponent {
    VEL_COMPONENT(LampMarker)
public:
    vel::SceneObject* brush = nullptr;
    vel::ObjectList lamps;               // as the lamp panel has them
    vel::SceneObject* marker = nullptr;
    vel::Vec2 offset{};                  // from the lamp's position

    void onFrame() override;
    // The lamp marked now, or null.
    const vel::SceneObject* marked() const { return marked_; }

private:
    const vel::SceneObject* marked_ = nullptr;
};
