/*
 * Copies the animator's sleep boolean onto the active flag of the listed objects each frame,
 * calling setActive only where the two differ.
 */
#include "player/sleep_look.hpp"

void SleepLook::onFrame() {
    const bool asleep = sleeper->animator()->get(sleepParameter);
    for (vel::SceneObject* o : shownAsleep.items())
        if (o->activeSelf() != asleep) o->setActive(asleep);
}

void SleepLook::describe(vel::ClassBuilder<SleepLook>& b) {
    b.field("sleeper", &SleepLook::sleeper).needs(vel::kAnimator).usesParam(&SleepLook::sleepParameter);
    b.field("Shown", &SleepLook::shownAsleep);
    b.field("param", &SleepLook::sleepParameter);
}

VEL_REGISTER_COMPONENT(SleepLook)
