#include "character/sleep.hpp"

namespace {
const vel::AnimParam an2tsleepParam{"an2tsleep"};
const vel::AnimParam ansleept2Param{"ansleept2"};
const vel::AnimParam an3tsleepParam{"an3tsleep"};
const vel::AnimParam ansleept3Param{"ansleept3"};
const vel::AnimParam an1tsleepParam{"an1tsleep"};
const vel::AnimParam ansleept1Param{"ansleept1"};
}  // namespace

const vel::AnimParams Sleeper::sleepParams{an2tsleepParam, ansleept2Param, an3tsleepParam,
                                           ansleept3Param, an1tsleepParam, ansleept1Param};

void Sleeper::onContactBegin(vel::SceneObject& other) {
    if (other.named(tiredZone)) sleep(true);
}

void Sleeper::onContactEnd(vel::SceneObject& other) {
    if (other.named(tiredZone)) sleep(false);
}

void Sleeper::sleep(bool asleep) {
    vel::Animator& anim = *object().animator();
    anim.set(an2tsleepParam, asleep);
    anim.set(ansleept2Param, !asleep);
    anim.set(an3tsleepParam, asleep);
    anim.set(ansleept3Param, !asleep);
    anim.set(an1tsleepParam, asleep);
    anim.set(ansleept1Param, !asleep);
    if (stage_.hidesButtons)
        for (std::size_t i = 0; i < kButtons; ++i) Button[i]->setActive(!asleep);
    if (asleep) Act();
    else DeAct();
}

void Sleeper::Act() {
    hold(true);
    walkerSpeed() = 0.0f;
}

void Sleeper::DeAct() {
    hold(false);
    walkerSpeed() = stage_.wakeSpeed;
}

void Sleeper::hold(bool held) {
    for (const SleepStage::ComponentOf of : stage_.held)
        if (of)
            if (vel::ScriptComponent* c = of(object())) c->setEnabled(!held);
}
