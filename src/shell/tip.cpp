/*
 * Moves its object towards the first entry of pos each frame, by speed times frame time, and takes
 * no step at a distance of kRest or less.
 */
#include "shell/tip.hpp"

#include <cmath>

#include "engine/runtime.hpp"
#include "character/walking.hpp"

void Tip::onFrame() {
    vel::SceneObject& self = object();
    const vel::Vec2 spot = walk::flat(pos[0]->position());
    const vel::Vec2 at = walk::flat(self.position());
    if (std::hypot(spot.x - at.x, spot.y - at.y) > kRest) walk::stepTowards(self, spot, Speed * runtime().deltaTime());
}

void Tip::describe(vel::ClassBuilder<Tip>& b) {
    b.field("Speed", &Tip::Speed);
    b.field("pos", &Tip::pos).atLeast(1);
}

VEL_REGISTER_COMPONENT(Tip)
