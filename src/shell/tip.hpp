#pragma once
// The tutorial's pointing hand: glides towards its spot and rests within reach of it.

#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

class Tip final : public vel::ScriptComponent {
    VEL_COMPONENT(Tip)
public:
    static constexpr float kRest = 1.0f;   // it glides while strictly farther than this

    float Speed = 1.0f;
    vel::ObjectList pos;   // the spots; entry 0 is used

    void onFrame() override;
};
