#include "rival/rival_lookup.hpp"

#include "engine/reflection.hpp"
#include "engine/runtime.hpp"

namespace rival {

vel::Animator* animatorOf(const vel::ScriptComponent& self, vel::SceneObject* player, AnimFrom from) {
    if (from == AnimFrom::EnemyTag) player = self.runtime().findWithTag(kEnemyTag);
    return player->animator();
}

}  // namespace rival
