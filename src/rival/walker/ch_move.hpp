/*
 * Four thin classes over RivalWalker, which differ in the stage constant they give its constructor
 * and in the names of two methods. Those methods just call switchColliders, with true to open and
 * false to close.
 */
#pragma once
// The rival's walker of each stage. Stage 2 names its collider methods colliderOpen/colliderClose,
// the others collisionOpen/collisionClose.

#include "rival/walker/rival_walker.hpp"

class ChMove final : public RivalWalker {
    VEL_COMPONENT(ChMove)
public:
    // The same constant is passed to describeRival in this class's describe, so change the two
    // together.
    ChMove() : RivalWalker(kRivalStage1) {}
    void collisionOpen() { switchColliders(true); }
    void collisionClose() { switchColliders(false); }
};

class ChMoveSt2 final : public RivalWalker {
    VEL_COMPONENT(ChMoveSt2)
public:
    ChMoveSt2() : RivalWalker(kRivalStage2) {}
    void colliderOpen() { switchColliders(true); }
    void colliderClose() { switchColliders(false); }
};

class ChMoveSt3 final : public RivalWalker {
    VEL_COMPONENT(ChMoveSt3)
public:
    ChMoveSt3() : RivalWalker(kRivalStage3) {}
    void collisionOpen() { switchColliders(true); }
    void collisionClose() { switchColliders(false); }
};

class ChMoveTutorial final : public RivalWalker {
    VEL_COMPONENT(ChMoveTutorial)
public:
    ChMoveTutorial() : RivalWalker(kRivalTutorial) {}
    void collisionOpen() { switchColliders(true); }
    void collisionClose() { switchColliders(false); }
};
