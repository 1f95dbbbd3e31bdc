/*
 * Binds each stage's sleep class to its stage data and authored fields; the same constant goes to
 * the Sleeper constructor in the header and to describeButtons here.
 */
#include "player/tired.hpp"

#include "painting/player_paint.hpp"

namespace {

// Gives each component type a plain function whose address the constants below can store.
template <class T>
vel::ScriptComponent* own(const vel::SceneObject& self) {
    return self.getComponent<T>();
}

constexpr float kWakeSpeed = 1.2f;

}  // namespace

// constinit demands constant initialisation, so no start-up code can see these records unset.
constinit const SleepStage kSleepStage1{{&own<PlayerMove>, &own<PlayerPaint>}, true, kWakeSpeed};
constinit const SleepStage kSleepStage2{{nullptr, nullptr}, true, kWakeSpeed};
constinit const SleepStage kSleepStage3{{nullptr, nullptr}, true, kWakeSpeed};

void TiredSt1::describe(vel::ClassBuilder<TiredSt1>& b) {
    describeButtons(b, kSleepStage1);
    b.field("Pm", &TiredSt1::walker);
    describeHandlers(b);
}

void Tired::describe(vel::ClassBuilder<Tired>& b) {
    describeButtons(b, kSleepStage2);
    b.field("Pmst2", &Tired::walker);
    describeHandlers(b);
}

void TiredSt3::describe(vel::ClassBuilder<TiredSt3>& b) {
    describeButtons(b, kSleepStage3);
    b.field("Pmst2", &TiredSt3::walker);
    describeHandlers(b);
}

VEL_REGISTER_COMPONENT(TiredSt1)
VEL_REGISTER_COMPONENT(Tired)
VEL_REGISTER_COMPONENT(TiredSt3)
