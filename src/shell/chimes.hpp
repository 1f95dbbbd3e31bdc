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
#include "painting/player_painter.hpp"

class ShowChime final : public vel::ScriptComponent {
    VEL_COMPONENT(ShowChime)
public:
    vel::SceneObject* watch = nullptr;
    vel::SceneObject* sour = nullptr;
    vel::SceneObject* clip = nullptr;
    float volume = 0.5f;

    void onStart() override;
    void onFrame() override;

private:
    bool shown_ = false;
};

class CountChime final : public vel::ScriptComponent {
    VEL_COMPONENT(CountChime)
public:
    PlayerPainter* paint = nullptr;
    vel::SceneObject* badge = nullptr;   // hops by `hop` of its scale for `hopTime`
    float hop = 0.25f;
    float hopTime = 0.35f;
    vel::SceneObject* sour = nullptr;
    vel::SceneObject* clip = nullptr;
    float volume = 0.5f;

    void onStart() override;
    void onFrame() override;

private:
    int count() const;

    std::array<char, PlayerPainter::kMaxSlots> seen_{};   // a slot once marked counts for good, as on the badge
    int count_ = 0;
    float age_ = -1.0f;
    vel::Vec3 base_{1.0f, 1.0f, 1.0f};
};

class SleepChime final : public vel::ScriptComponent {
    VEL_COMPONENT(SleepChime)
public:
    vel::SceneObject* sleeper = nullptr;   // carries the animator
    vel::AnimParam param{"an2tsleep"};
    vel::SceneObject* sour = nullptr;
    vel::SceneObject* clip = nullptr;
    float volume = 0.5f;

    void onStart() override;
    void onFrame() override;

private:
    bool asleep_ = false;
};
