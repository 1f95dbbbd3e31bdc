#include "ambient/make_child.hpp"

namespace {
const vel::AnimParam carriedParam{"3tr"};
const vel::AnimParam rt3Param{"rt3"};
// The player's controller has neither: the animator keeps them once set.
const vel::AnimParams carryParams{carriedParam, rt3Param};
}  // namespace

void MakeChild::Mchild() {
    vel::Animator& anim = *Player->animator();
    anim.set(carriedParam, true);
    anim.set(rt3Param, false);
    dog->setParent(Player, true);
    const vel::Vec3 p = Player->position();
    Rm->TargetPos = {p.x, p.y};
    Rm->setEnabled(false);
    PmSt2->speed = kCarriedSpeed;
}

void MakeChild::describe(vel::ClassBuilder<MakeChild>& b) {
    b.field("dog", &MakeChild::dog);
    b.field("Player", &MakeChild::Player).needs(vel::kAnimator).addsParams(carryParams);
    b.field("Rm", &MakeChild::Rm);
    b.field("PmSt2", &MakeChild::PmSt2);
    b.handler("Mchild", &MakeChild::Mchild);
}

VEL_REGISTER_COMPONENT(MakeChild)
