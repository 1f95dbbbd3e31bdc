#include "painting/paint_sequence.hpp"

#include <string>

#include "engine/runtime.hpp"

namespace paint {

void setPaintPose(vel::Animator& anim) {
    anim.setBool("an2t3", false);
    anim.setBool("an3t2", false);
    anim.setBool("an1", false);
    anim.setBool("an2", true);
    anim.setBool("an2t1", true);
}

void holdWalker(const Rig& rig, bool held) {
    if (rig.walker) rig.walker->setEnabled(!held);
}

void showProps(const Rig& rig) {
    rig.b1->setActive(true);
    rig.b2->setActive(true);
}

void hideProps(const Rig& rig) {
    rig.b1->setActive(false);
    rig.b2->setActive(false);
}

bool brushDiffers(const vel::SceneObject& target, const vel::SceneObject& sight) {
    return vel::coloursDiffer(target.sprite()->tint, sight.sprite()->tint);
}

vel::TimedSequence tintSequence(Rig rig, vel::SceneObject* target, std::int32_t* slot) {
    holdWalker(rig, true);
    co_await vel::waitSeconds(kLeadIn);

    setPaintPose(*rig.anim);
    showProps(rig);
    co_await vel::waitSeconds(kPose);

    // Read now: a lamp pressed during the pose decides the colour.
    target->sprite()->tint = rig.sight->sprite()->tint;
    hideProps(rig);
    co_await vel::waitSeconds(kSettle);

    holdWalker(rig, false);
    *slot = 1;
}

vel::TimedSequence uncoverSequence(Rig rig, vel::SceneObject* cover, vel::SceneObject* cover2,
                                   std::int32_t* slot) {
    holdWalker(rig, true);
    co_await vel::waitSeconds(kLeadIn);

    setPaintPose(*rig.anim);
    showProps(rig);
    co_await vel::waitSeconds(kPose);

    cover->setActive(false);
    if (cover2) cover2->setActive(false);
    hideProps(rig);
    co_await vel::waitSeconds(kSettle);

    holdWalker(rig, false);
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
        slots[rule.resetSlot] = 0;
    }
}

void setDrawOrder(vel::SceneObject& player, int order) { player.sprite()->drawOrder = order; }

}  // namespace paint
