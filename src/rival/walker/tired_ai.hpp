#pragma once
// The rival's sleep in the zone "tired", the same sleep as the player's with the rival's walker.
// Waking gives the rival speed 1.4.

#include "character/sleep.hpp"
#include "rival/walker/ch_move.hpp"

extern const SleepStage kRivalSleepStage1;
extern const SleepStage kRivalSleepStage2;
extern const SleepStage kRivalSleepStage3;

class TiredAiSt1 final : public Sleeper {
    VEL_COMPONENT(TiredAiSt1)
public:
    TiredAiSt1() : Sleeper(kRivalSleepStage1) {}
    ChMove* walker = nullptr;

private:
    float& walkerSpeed() override { return walker->walkSpeed; }
};

// Stage 2 also switches off the rival walker and the rival painting component of its object,
// and hides its buttons.
class TiredAi final : public Sleeper {
    VEL_COMPONENT(TiredAi)
public:
    TiredAi() : Sleeper(kRivalSleepStage2) {}
    ChMoveSt2* walker = nullptr;

private:
    float& walkerSpeed() override { return walker->walkSpeed; }
};

// Declares the buttons and never uses them.
class TiredAiSt3 final : public Sleeper {
    VEL_COMPONENT(TiredAiSt3)
public:
    TiredAiSt3() : Sleeper(kRivalSleepStage3) {}
    ChMoveSt3* walker = nullptr;

private:
    float& walkerSpeed() override { return walker->walkSpeed; }
};
