/*
 * Gives three sleeper components their stage records and registers them with the engine. Each
 * constructor passes its record to the Sleeper base, which reaches the speed of that stage's
 * walker through the walkerSpeed() override. Of the three records, the stage 2 one alone carries
 * component lookups.
 */
#include "rival/walker/tired_ai.hpp"

namespace {

vel::ScriptComponent* stage2Walker(const vel::SceneObject& self) { return self.getComponent<ChMoveSt2>(); }

// The painting component that the stage-2 walker stops when its route is finished.
vel::ScriptComponent* stage2Painting(const vel::SceneObject& self) {
    return vel::componentNamed(self, kRivalStage2.paintingClass);
}

constexpr float kWakeSpeed = 1.4f;

}  // namespace

// constinit forces these records to be initialised at compile time, so a sleeper constructed
// during static start-up in another file can't see a half-built record.
constinit const SleepStage kRivalSleepStage1{{nullptr, nullptr}, false, kWakeSpeed};
constinit const SleepStage kRivalSleepStage2{{&stage2Walker, &stage2Painting}, true, kWakeSpeed};
constinit const SleepStage kRivalSleepStage3{{nullptr, nullptr}, false, kWakeSpeed};

void TiredAiSt1::describe(vel::ClassBuilder<TiredAiSt1>& b) {
    b.field("ch", &TiredAiSt1::walker);
    describeHandlers(b);
}

void TiredAi::describe(vel::ClassBuilder<TiredAi>& b) {
    b.field("ch", &TiredAi::walker);
    // This must be the same record that the constructor passes to Sleeper.
    describeButtons(b, kRivalSleepStage2);
    b.looksUp(kRivalStage2.paintingClass);   // held while asleep
    describeHandlers(b);
}

void TiredAiSt3::describe(vel::ClassBuilder<TiredAiSt3>& b) {
    b.field("ch", &TiredAiSt3::walker);
    describeButtons(b, kRivalSleepStage3);
    describeHandlers(b);
}

VEL_REGISTER_COMPONENT(TiredAiSt1)
VEL_REGISTER_COMPONENT(TiredAi)
VEL_REGISTER_COMPONENT(TiredAiSt3)
