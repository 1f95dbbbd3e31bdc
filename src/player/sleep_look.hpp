#pragma once
// Shows at a glance that a character sleeps: some objects (a "Zzz" over its head) are shown
// exactly while the sleep boolean of its animator is set. Reads the animator only.

#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

class SleepLook final : public vel::ScriptComponent {
    VEL_COMPONENT(SleepLook)
public:
    vel::SceneObject* sleeper = nullptr;   // carries the animator
    vel::ObjectList shownAsleep;
    vel::AnimParam sleepParameter{"an2tsleep"};   // a boolean of the sleeper's controller

    void onFrame() override;
};
