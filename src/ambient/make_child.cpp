#include "ambient/make_child.hpp"

void MakeChild::joinCharacter() {
    vel::Animator& anim = *character->animator();
    anim.setBool("3tr", true);
    anim.setBool("rt3", false);
    dog->setParent(character, true);
    const vel::Vec3 p = character->position();
    dogWanderer->target = {p.x, p.y};
    dogWanderer->setEnabled(false);
    walker->walkSpeed = kCarriedSpeed;
}

void MakeChild::describe(vel::ClassBuilder<MakeChild>& b) {
    b.field("dog", &MakeChild::dog);
    b.field("Player", &MakeChild::character).needs(vel::kAnimator);
    b.field("Rm", &MakeChild::dogWanderer);
    b.field("PmSt2", &MakeChild::walker);
    b.handler("Mchild", &MakeChild::joinCharacter);
}

VEL_REGISTER_COMPONENT(MakeChild)
