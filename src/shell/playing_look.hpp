#pragma once
// Shows whether a sound source is playing: the objects in `Silent` are shown exactly while it
// plays nothing (the music button's "off" look). Reads the source only.

#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

class PlayingLook final : public vel::ScriptComponent {
    VEL_COMPONENT(PlayingLook)
public:
    vel::SceneObject* sour = nullptr;
    vel::ObjectList Silent;

    void onFrame() override;
};
