#include "character/sleep.hpp"

void Sleeper::onContactBegin(vel::SceneObject& other) {
    if (other.name() == kZone) sleep(true);
}

void Sleeper::onContactEnd(vel::SceneObject& other) {
    if (other.name() == kZone) sleep(false);
}

void Sleeper::sleep(bool asleep) {
    vel::Animator& anim = *object().animator();
    anim.setBool("an2tsleep", asleep);
    anim.setBool("ansleept2", !asleep);
    anim.setBool("an3tsleep", asleep);
    anim.setBool("ansleept3", !asleep);
    anim.setBool("an1tsleep", asleep);
    anim.setBool("ansleept1", !asleep);
    if (stage_.hidesButtons)
        for (std::size_t i = 0; i < kButtons; ++i) buttons[i]->setActive(!asleep);
    if (asleep) stopForSleep();
    else resumeOnWaking();
}

void Sleeper::stopForSleep() {
    hold(true);
    walkerSpeed() = 0.0f;
}

void Sleeper::resumeOnWaking() {
    hold(false);
    walkerSpeed() = stage_.wakeSpeed;
}

void Sleeper::hold(bool held) {
    for (const SleepStage::ComponentOf of : stage_.held)
        if (of)
            if (vel::ScriptComponent* c = of(object())) c->setEnabled(!held);
}
