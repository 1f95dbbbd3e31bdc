/*
 * Fetches the rival's animator from the given player or, for EnemyTag, from the tagged object, in
 * which case player is ignored.
 */
#include "rival/rival_lookup.hpp"

#include "engine/reflection.hpp"
#include "engine/runtime.hpp"

namespace rival {

namespace {
const vel::TagName enemyTag{kEnemyTag};
}  // namespace

vel::Animator* animatorOf(const vel::ScriptComponent& self, vel::SceneObject* player, AnimFrom from) {
    if (from == AnimFrom::EnemyTag) player = self.runtime().findWithTag(enemyTag);
    return player->animator();
}

}  // namespace rival
