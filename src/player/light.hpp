#pragma once
// The lamp that arms the sleep zone: its collider is on exactly while the lamp is active.

#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

class Light final : public vel::ScriptComponent {
    VEL_COMPONENT(Light)
public:
    vel::SceneObject* sleepZone = nullptr;   // switched on and off

    void Active();
    void DeActive();
};
