#pragma once
// The player's sleep classes, one per stage, over the characters' shared Sleeper.

#include "character/sleep.hpp"
#include "engine/reflection.hpp"
#include "engine/script_component.hpp"
#include "player/player_move.hpp"

extern const SleepStage kSleepStage1;
extern const SleepStage kSleepStage2;
extern const SleepStage kSleepStage3;

// The player's: stage 1 also stops the walker and the painting component.
class TiredSt1 final : public Sleeper {
    VEL_COMPONENT(TiredSt1)
public:
    TiredSt1() : Sleeper(kSleepStage1) {}
    PlayerMove* walker = nullptr;

private:
    float& walkerSpeed() override { return walker->walkSpeed; }
};

class Tired final : public Sleeper {
    VEL_COMPONENT(Tired)
public:
    Tired() : Sleeper(kSleepStage2) {}
    PlayerMoveSt2* walker = nullptr;

private:
    float& walkerSpeed() override { return walker->walkSpeed; }
};

class TiredSt3 final : public Sleeper {
    VEL_COMPONENT(TiredSt3)
public:
    TiredSt3() : Sleeper(kSleepStage3) {}
    PlayerMoveSt3* walker = nullptr;

private:
    float& walkerSpeed() override { return walker->walkSpeed; }
};
