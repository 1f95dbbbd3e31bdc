#include "player/light.hpp"

void Light::Active() { Tired->collider()->setEnabled(true); }
void Light::DeActive() { Tired->collider()->setEnabled(false); }

void Light::describe(vel::ClassBuilder<Light>& b) {
    b.field("Tired", &Light::Tired).needs(vel::kCollider);
    b.handler("Active", &Light::Active);
    b.handler("DeActive", &Light::DeActive);
}

VEL_REGISTER_COMPONENT(Light)
