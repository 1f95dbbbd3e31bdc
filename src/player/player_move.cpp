/*
 * Describes and registers the walker classes; each passes describeWalker the same stage constant
 * that its constructor gives TapWalker, so keep the two in step when changing or adding a class.
 */
#include "player/player_move.hpp"

void PlayerMove::describe(vel::ClassBuilder<PlayerMove>& b) { describeWalker(b, kWalkerStage1); }
void PlayerMoveSt2::describe(vel::ClassBuilder<PlayerMoveSt2>& b) { describeWalker(b, kWalkerStage2); }
void PlayerMoveSt3::describe(vel::ClassBuilder<PlayerMoveSt3>& b) { describeWalker(b, kWalkerStage3); }
void PlayerMoveTutorial::describe(vel::ClassBuilder<PlayerMoveTutorial>& b) {
    describeWalker(b, kWalkerTutorial);
}

VEL_REGISTER_COMPONENT(PlayerMove)
VEL_REGISTER_COMPONENT(PlayerMoveSt2)
VEL_REGISTER_COMPONENT(PlayerMoveSt3)
VEL_REGISTER_COMPONENT(PlayerMoveTutorial)
