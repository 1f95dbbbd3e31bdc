/*
 * Two handlers, registered by name for the scene to call, switch the sleep zone's collider on and
 * off.
 */
#include "player/light.hpp"

void Light::Active() { sleepZone->collider()->setEnabled(true); }
void Light::DeActive() { sleepZone->collider()->setEnabled(false); }

void Light::describe(vel::ClassBuilder<Light>& b) {
    b.field("Tired", &Light::sleepZone).needs(vel::kCollider);
    b.handler("Active", &Light::Active);
    b.handler("DeActive", &Light::DeActive);
}

VEL_REGISTER_COMPONENT(Light)
