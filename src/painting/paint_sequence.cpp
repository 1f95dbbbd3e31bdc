/*
 * Plays the two paint actions as timed steps and watches for the finished stage. Both sequences
 * hold the walker, pose, change the target, put the props away, free the walker and only then
 * write 1 to their slot. completionCheck adds up those slots, so a sequence stopped early does not
 * count.
 */
#include "painting/paint_sequence.hpp"

#include <string>

#include "engine/runtime.hpp"

namespace paint {

vel::TimedSequence tintSequence(Rig rig, vel::SceneObject* target, std::int32_t* slot) {
    Hold held(rig);
    // Declared after `held`, so it is destroyed first and its reference is still good when it
    // runs.
    vel::EndGuard guard([&held] { held.giveBack(); });
    held.takeWalker();
    co_await vel::waitSeconds(kLeadIn);

    held.pose();
    co_await vel::waitSeconds(kPose);

    // Read now: a lamp pressed during the pose decides the colour.
    target->sprite()->tint = rig.brush->sprite()->tint;
    held.putAwayProps();
    co_await vel::waitSeconds(kSettle);

    held.freeWalker();
    *slot = 1;
}

vel::TimedSequence uncoverSequence(Rig rig, vel::SceneObject* cover, vel::SceneObject* cover2,
                                   std::int32_t* slot) {
    Hold held(rig);
    vel::EndGuard guard([&held] { held.giveBack(); });
    held.takeWalker();
    co_await vel::waitSeconds(kLeadIn);

    held.pose();
    co_await vel::waitSeconds(kPose);

    cover->setActive(false);
    if (cover2) cover2->setActive(false);
    held.putAwayProps();
    co_await vel::waitSeconds(kSettle);

    held.freeWalker();
    *slot = 1;
}

void completionCheck(vel::ScriptComponent& self, const vel::SceneObject& gate,
                     std::span<std::int32_t> slots, const Completion& rule,
                     vel::SceneObject& endButton, std::int32_t& aT) {
    vel::Runtime& rt = self.runtime();
    if (rt.frameCount() % kCheckEvery != 0) return;
    if (!gate.activeSelf()) return;
    std::int32_t sum = 0;
    for (const std::int32_t v : slots) sum += v;
    aT = sum;
    if (rule.logTotal) rt.log("aT = " + std::to_string(aT));
    if (aT == rule.total) {
        endButton.setActive(true);
        // The clear keeps the next check from matching: a total of 29 becomes 28. `aT` still holds
        // the 29.
        slots[rule.resetSlot] = 0;
    }
}

}  // namespace paint
