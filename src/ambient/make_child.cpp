#include "ambient/make_child.hpp"

void MakeChild::Mchild() {
    vel::Animator& anim = *Player->animator();
    anim.setBool("3tr", true);
    anim.setBool("rt3", false);
    dog->setParent(Player, true);
    const vel::Vec3 p = Player->position();
    Rm->TargetPos = {p.x, p.y};
    Rm->setEnabled(false);
    PmSt2->speed = kCarriedSpeed;
}

void MakeChild::describe(vel::ClassBuilder<MakeChild>& b) {
    b.field("dog", &MakeChild::dog);
    b.field("Player", &MakeChild::Player).needs(vel::kAnimator);
    b.field("Rm", &MakeChild::Rm);
    b.field("PmSt2", &MakeChild::PmSt2);
    b.handler("Mchild", &MakeChild::Mchild);
}

VEL_REGISTER_COMPONENT(MakeChild)
