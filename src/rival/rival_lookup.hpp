#pragma once
// Where the rival's components find the rival character's animation controller.

#include <string_view>

#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

namespace rival {

// Where a rival component finds the rival character's animation controller.
enum class AnimFrom {
    Player,     // the component's `player` object
    EnemyTag,   // the first active object tagged "Enemy", looked up when asked
};

inline constexpr std::string_view kEnemyTag = "Enemy";

vel::Animator* animatorOf(const vel::ScriptComponent& self, vel::SceneObject* player, AnimFrom from);

}  // namespace rival
