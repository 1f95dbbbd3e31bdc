/*
 * Hands the dog over to the character in one call, the `Mchild` handler: animator booleans,
 * parent, wandering and walking speed change together, and nothing here changes them back.
 */
#include "ambient/make_child.hpp"

namespace {
const vel::AnimParam carriedParam{"3tr"};
const vel::AnimParam rt3Param{"rt3"};
// The player's controller has neither: the animator keeps them once set.
const vel::AnimParams carryParams{carriedParam, rt3Param};
}  // namespace

void MakeChild::joinCharacter() {
    vel::Animator& anim = *character->animator();
    anim.set(carriedParam, true);
    anim.set(rt3Param, false);
    dog->setParent(character, true);
    const vel::Vec3 p = character->position();
    // The last random target gives way to the spot where the character stands now; it does not
    // follow the character afterwards.
    dogWanderer->target = {p.x, p.y};
    dogWanderer->setEnabled(false);
    walker->walkSpeed = kCarriedSpeed;
}

void MakeChild::describe(vel::ClassBuilder<MakeChild>& b) {
    b.field("dog", &MakeChild::dog);
    b.field("Player", &MakeChild::character).needs(vel::kAnimator).addsParams(carryParams);
    b.field("Rm", &MakeChild::dogWanderer);
    b.field("PmSt2", &MakeChild::walker);
    b.handler("Mchild", &MakeChild::joinCharacter);
}

VEL_REGISTER_COMPONENT(MakeChild)
