/*
 * Puts a character into the painting pose and undoes it again. Hold records in three flags what
 * has been taken, the walker, the pose and the props, and each release clears its own flags. That
 * lets giveBack be called at whatever point a sequence ends and undo just what is still held.
 */
#include "character/pose.hpp"

namespace paint {

namespace {

const vel::AnimParam an2t3Param{"an2t3"};
const vel::AnimParam an3t2Param{"an3t2"};
const vel::AnimParam an1Param{"an1"};
const vel::AnimParam an2Param{"an2"};
const vel::AnimParam an2t1Param{"an2t1"};

void holdWalker(const Rig& rig, bool held) {
    // A rig may come without a walker; the props and the animator are used unchecked.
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

const vel::AnimParams poseParams{an2t3Param, an3t2Param, an1Param, an2Param, an2t1Param};

void setPaintPose(vel::Animator& anim) {
    anim.set(an2t3Param, false);
    anim.set(an3t2Param, false);
    anim.set(an1Param, false);
    anim.set(an2Param, true);
    anim.set(an2t1Param, true);
}

void leavePaintPose(vel::Animator& anim) {
    anim.set(an2t3Param, true);
    anim.set(an3t2Param, false);
    anim.set(an1Param, true);
    anim.set(an2Param, false);
    anim.set(an2t1Param, false);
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
    // Clearing posed_ as well keeps a later giveBack off the animator, so it cannot overwrite
    // booleans the walker has set since.
    walker_ = posed_ = false;
}

void Hold::giveBack() {
    if (props_) hideProps(rig_);
    if (posed_) leavePaintPose(*rig_.anim);
    if (walker_) holdWalker(rig_, false);
    // With the flags cleared, a second call does nothing.
    walker_ = props_ = posed_ = false;
}

void setDrawOrder(vel::SceneObject& character, int order) { character.sprite()->drawOrder = order; }

}  // namespace paint
