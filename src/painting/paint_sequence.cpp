#include "painting/paint_sequence.hpp"

#include <string>

#include "engine/runtime.hpp"

namespace paint {

namespace {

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

}  // namespace

void setPaintPose(vel::Animator& anim) {
    anim.setBool("an2t3", false);
    anim.setBool("an3t2", false);
    anim.setBool("an1", false);
    anim.setBool("an2", true);
    anim.setBool("an2t1", true);
}

void leavePaintPose(vel::Animator& anim) {
    anim.setBool("an2t3", true);
    anim.setBool("an3t2", false);
    anim.setBool("an1", true);
    anim.setBool("an2", false);
    anim.setBool("an2t1", false);
}

bool brushDiffers(const vel::SceneObject& target, const vel::SceneObject& sight) {
    return vel::coloursDiffer(target.sprite()->tint, sight.sprite()->tint);
}

void Hold::takeWalker() {
    holdWalker(rig_, true);
    walker_ = true;
}

void Hold::pose() {
    setPaintPose(*rig_.anim);
    showProps(rig_);
    posed_ = props_ = true;
}

void Hold::putAwayProps() {
    hideProps(rig_);
    props_ = false;
}

void Hold::freeWalker() {
    holdWalker(rig_, false);
    walker_ = posed_ = false;
}

void Hold::giveBack() {
    if (props_) hideProps(rig_);
    if (posed_) leavePaintPose(*rig_.anim);
    if (walker_) holdWalker(rig_, false);
    walker_ = props_ = posed_ = false;
}

vel::TimedSequence tintSequence(Rig rig, vel::SceneObject* target, std::int32_t* slot) {
    Hold held(rig);
    vel::EndGuard guard([&held] { held.giveBack(); });
    held.takeWalker();
    co_await vel::waitSeconds(kLeadIn);

    held.pose();
    co_await vel::waitSeconds(kPose);

    // Read now: a lamp pressed during the pose decides the colour.
    target->sprite()->tint = rig.sight->sprite()->tint;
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
        slots[rule.resetSlot] = 0;
    }
}

void setDrawOrder(vel::SceneObject& player, int order) { player.sprite()->drawOrder = order; }

}  // namespace paint
