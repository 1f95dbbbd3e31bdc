#include "rival/rival_lookup.hpp"

#include "engine/reflection.hpp"
#include "engine/runtime.hpp"

namespace rival {

vel::Animator* animatorOf(const vel::ScriptComponent& self, vel::SceneObject* player, AnimFrom from) {
    if (from == AnimFrom::EnemyTag) player = self.runtime().findWithTag(kEnemyTag);
    return player->animator();
}

vel::ScriptComponent* componentNamed(const vel::SceneObject& obj, std::string_view className) {
    const vel::ClassInfo* cls = className.empty() ? nullptr : vel::ComponentRegistry::instance().find(className);
    if (!cls) return nullptr;
    for (const auto& c : obj.components())
        if (c->classInfo() == cls) return c.get();
    return nullptr;
}

}  // namespace rival
