/*
 * Polls the zone collider's enabled flag each frame and applies it to one list as it is and to the
 * other inverted, calling setActive only on objects whose state differs.
 */
#include "player/armed_look.hpp"

namespace {
void showAll(const vel::ObjectList& list, bool shown) {
    for (vel::SceneObject* o : list.items())
        if (o->activeSelf() != shown) o->setActive(shown);
}
}  // namespace

void ArmedLook::onFrame() {
    const bool armed = zone->collider()->enabled();
    showAll(Lit, armed);
    showAll(Unlit, !armed);
}

void ArmedLook::describe(vel::ClassBuilder<ArmedLook>& b) {
    b.field("zone", &ArmedLook::zone).needs(vel::kCollider);
    b.field("Lit", &ArmedLook::Lit);
    b.field("Unlit", &ArmedLook::Unlit);
}

VEL_REGISTER_COMPONENT(ArmedLook)
