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
    ChMove* ch = nullptr;

private:
    float& walkerSpeed() override { return ch->speed; }
};

// Stage 2 also switches off the rival walker and the rival painting component of its object,
// and hides `Button`.
class TiredAi final : public Sleeper {
    VEL_COMPONENT(TiredAi)
public:
    TiredAi() : Sleeper(kRivalSleepStage2) {}
    ChMoveSt2* ch = nullptr;
    vel::ClassRef paintingClass{kRivalStage2.paintingClass};   // held while asleep

private:
    float& walkerSpeed() override { return ch->speed; }
};

// Declares `Button` and never uses it.
class TiredAiSt3 final : public Sleeper {
    VEL_COMPONENT(TiredAiSt3)
public:
    TiredAiSt3() : Sleeper(kRivalSleepStage3) {}
    ChMoveSt3* ch = nullptr;

private:
    float& walkerSpeed() override { return ch->speed; }
};
