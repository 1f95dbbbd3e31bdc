#pragma once
// The dog's run in at the start: straight to the "Enemy", then its wandering takes over.

#include <string_view>

#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

class StartScript final : public vel::ScriptComponent {
    VEL_COMPONENT(StartScript)
public:
    static constexpr float kHandOver = 1.0f;   // strictly closer hands over

    float speed = 1.0f;

    void onStart() override;
    void onFrame() override;

private:
    vel::SceneObject* player_ = nullptr;   // the first object tagged "Enemy"
};
