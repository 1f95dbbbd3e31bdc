/*
 * Copies the active state of `with` to the listed objects by polling, calling setActive only where
 * the state differs.
 */
#include "ambient/shown_with.hpp"

void ShownWith::onFrame() {
    const bool shown = with->activeInHierarchy();
    for (vel::SceneObject* o : Shown.items())
        if (o->activeSelf() != shown) o->setActive(shown);
}

void ShownWith::describe(vel::ClassBuilder<ShownWith>& b) {
    b.field("with", &ShownWith::with);
    b.field("Shown", &ShownWith::Shown);
}

VEL_REGISTER_COMPONENT(ShownWith)
