#include "player/armed_look.hpp"

void ArmedLook::onFrame() {
    const bool armed = zone->collider()->enabled();
    for (vel::SceneObject* o : Lit.items())
        if (o->activeSelf() != armed) o->setActive(armed);
}

void ArmedLook::describe(vel::ClassBuilder<ArmedLook>& b) {
    b.field("zone", &ArmedLook::zone).needs(vel::kCollider);
    b.field("Lit", &ArmedLook::Lit);
}

VEL_REGISTER_COMPONENT(ArmedLook)
