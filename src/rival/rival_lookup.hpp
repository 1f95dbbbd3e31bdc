#pragma once
// Lookups shared by the rival's components: its animation controller and its sibling components.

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

// The first component of `obj` of the registered class `className`; null when there is none.
// Classes that use it declare the name with ClassBuilder::looksUp, so the loader refuses a name
// that no class has.
vel::ScriptComponent* componentNamed(const vel::SceneObject& obj, std::string_view className);

}  // namespace rival
