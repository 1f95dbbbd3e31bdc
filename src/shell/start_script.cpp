#include "shell/start_script.hpp"

#include <cmath>

#include "ambient/wanderer.hpp"
#include "engine/runtime.hpp"
#include "character/walking.hpp"

namespace {
const vel::TagName enemyTag{"Enemy"};
const vel::TagName dogTag{Wanderer::kDogTag};
}  // namespace

void StartScript::onStart() { player_ = runtime().findWithTag(enemyTag); }

void StartScript::onFrame() {
    if (!player_) return;   // no "Enemy" was active at the start: the dog stays put
    vel::SceneObject& self = object();
    const vel::Vec2 goal = walk::flat(player_->position());
    walk::stepTowards(self, goal, speed * runtime().deltaTime());
    const vel::Vec2 at = walk::flat(self.position());
    if (std::hypot(goal.x - at.x, goal.y - at.y) >= kHandOver) return;
    vel::SceneObject* dog = runtime().findWithTag(dogTag);
    if (!dog) return;
    if (auto* wander = dog->getComponent<Wanderer>()) wander->setEnabled(true);
    if (auto* run = dog->getComponent<StartScript>()) run->setEnabled(false);
}

void StartScript::describe(vel::ClassBuilder<StartScript>& b) {
    b.field("speed", &StartScript::speed);
    // Both are looked up when the run starts: the dog may come out with the characters.
    b.mayNeedTag("Enemy", 0);
    b.mayNeedTag(Wanderer::kDogTag, 0);
}

VEL_REGISTER_COMPONENT(StartScript)
