#include "player/sleep_look.hpp"

void SleepLook::onFrame() {
    const bool asleep = sleeper->animator()->get(param);
    for (vel::SceneObject* o : Shown.items())
        if (o->activeSelf() != asleep) o->setActive(asleep);
}

void SleepLook::describe(vel::ClassBuilder<SleepLook>& b) {
    b.field("sleeper", &SleepLook::sleeper).needs(vel::kAnimator).usesParam(&SleepLook::param);
    b.field("Shown", &SleepLook::Shown);
    b.field("param", &SleepLook::param);
}

VEL_REGISTER_COMPONENT(SleepLook)
