/*
 * Binds TapWalker to one stage constant per class. The classes add nothing but that constructor
 * argument, so walking behaviour belongs in the base, while the separate types let each walker be
 * registered on its own.
 */
#pragma once
// The player's walker of each stage.

#include "player/tap_walker.hpp"

class PlayerMove final : public TapWalker {
    VEL_COMPONENT(PlayerMove)
public:
    PlayerMove() : TapWalker(kWalkerStage1) {}
};

class PlayerMoveSt2 final : public TapWalker {
    VEL_COMPONENT(PlayerMoveSt2)
public:
    PlayerMoveSt2() : TapWalker(kWalkerStage2) {}
};

class PlayerMoveSt3 final : public TapWalker {
    VEL_COMPONENT(PlayerMoveSt3)
public:
    PlayerMoveSt3() : TapWalker(kWalkerStage3) {}
};

class PlayerMoveTutorial final : public TapWalker {
    VEL_COMPONENT(PlayerMoveTutorial)
public:
    PlayerMoveTutorial() : TapWalker(kWalkerTutorial) {}
};
