#pragma once
// Small sounds for moments the player should hear, each read from what the scene already shows:
//   ShowChime   an object appears (the tutorial's star where a step was learnt)
//   CountChime  the painter's count goes up (the badge hops too)
//   SleepChime  a character falls asleep (a sleep boolean of its animator turns on)
// They read only; none changes what it watches, except the badge's hop.

#include <array>
#include <cstdint>

#include "engine/interned.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "shell/sound_cue.hpp"
#include "painting/player_painter.hpp"

class ShowChime final : public vel::ScriptComponent, public cue::Sound {
    VEL_COMPONENT(ShowChime)
public:
    vel::SceneObject* watch = nullptr;

    void onStart() override;
    void onFrame() override;

private:
    bool shown_ = false;
};

class CountChime final : public vel::ScriptComponent, public cue::Sound {
    VEL_COMPONENT(CountChime)
public:
    PlayerPainter* paint = nullptr;
    vel::SceneObject* badge = nullptr;   // hops by `hop` of its scale for `hopTime`
    float hop = 0.25f;
    float hopTime = 0.35f;

    void onStart() override;
    void onFrame() override;

private:
    std::array<bool, PlayerPainter::kMaxSlots> seen_{};   // the slots marked so far
    float age_ = -1.0f;
    vel::Vec3 base_{1.0f, 1.0f, 1.0f};
};

class SleepChime final : public vel::ScriptComponent, public cue::Sound {
    VEL_COMPONENT(SleepChime)
public:
    vel::SceneObject* sleeper = nullptr;   // carries the animator
    vel::AnimParam param{"an2tsleep"};

    void onStart() override;
    void onFrame() override;

private:
    bool asleep_ = false;
};
