#include "character/pose.hpp"

namespace paint {

namespace {

void holdWalker(const Rig& rig, bool held) {
    if (rig.walker) rig.walker->setEnabled(!held);
}

void showProps(const Rig& rig) {
    rig.bucket->setActive(true);
    rig.palette->setActive(true);
}

void hideProps(const Rig& rig) {
    rig.bucket->setActive(false);
    rig.palette->setActive(false);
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

bool brushDiffers(const vel::SceneObject& target, const vel::SceneObject& brush) {
    return vel::coloursDiffer(target.sprite()->tint, brush.sprite()->tint);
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

void setDrawOrder(vel::SceneObject& character, int order) { character.sprite()->drawOrder = order; }

}  // namespace paint
