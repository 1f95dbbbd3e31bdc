/*
 * Describes and registers the four stage walkers: each passes its own stage constant to
 * describeRival, then adds the pair of handlers that open and close its colliders.
 */
#include "rival/walker/ch_move.hpp"

void ChMove::describe(vel::ClassBuilder<ChMove>& b) {
    describeRival(b, kRivalStage1);
    b.handler("collisionOpen", &ChMove::collisionOpen);
    b.handler("collisionClose", &ChMove::collisionClose);
}

void ChMoveSt2::describe(vel::ClassBuilder<ChMoveSt2>& b) {
    describeRival(b, kRivalStage2);
    // The strings are the names the handlers are registered under, so renaming a method does not
    // rename its handler; both places need the change.
    b.handler("colliderOpen", &ChMoveSt2::colliderOpen);
    b.handler("colliderClose", &ChMoveSt2::colliderClose);
}

void ChMoveSt3::describe(vel::ClassBuilder<ChMoveSt3>& b) {
    describeRival(b, kRivalStage3);
    b.handler("collisionOpen", &ChMoveSt3::collisionOpen);
    b.handler("collisionClose", &ChMoveSt3::collisionClose);
}

void ChMoveTutorial::describe(vel::ClassBuilder<ChMoveTutorial>& b) {
    describeRival(b, kRivalTutorial);
    b.handler("collisionOpen", &ChMoveTutorial::collisionOpen);
    b.handler("collisionClose", &ChMoveTutorial::collisionClose);
}

VEL_REGISTER_COMPONENT(ChMove)
VEL_REGISTER_COMPONENT(ChMoveSt2)
VEL_REGISTER_COMPONENT(ChMoveSt3)
VEL_REGISTER_COMPONENT(ChMoveTutorial)
