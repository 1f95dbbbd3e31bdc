#pragma once
// Two actors that move in straight lines: the enemy that chases and tints three tagged objects
// one after another, and a tap-to-walk step run by a scene event.

#include "engine/math.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

class Enenmy final : public vel::ScriptComponent {
    VEL_COMPONENT(Enenmy)
public:
    static constexpr float kReach = 0.3f;   // strictly closer tints

    float speed = 1.0f;

    void onStart() override;
    void onFrame() override;

    // Which sprites are still to be tinted: the "Player"'s, then the "Finish"'s.
    bool playerLeft() const { return targetcolor_ != nullptr; }
    bool finishLeft() const { return targetcolor2_ != nullptr; }

private:
    // One step towards `to`; then whether it is now strictly within reach.
    void stepTowards(const vel::SceneObject& to);
    bool within(const vel::SceneObject& to) const;

    vel::SceneObject* Target_ = nullptr;    // tagged "Player"
    vel::SceneObject* target_ = nullptr;    // tagged "Finish"
    vel::SceneObject* target2_ = nullptr;   // tagged "New tag"
    // The sprites still to tint; a sprite of an object that has none counts as cleared.
    vel::Sprite* targetcolor_ = nullptr;
    vel::Sprite* targetcolor2_ = nullptr;
    vel::Sprite* targetcolor3_ = nullptr;
};

class Move final : public vel::ScriptComponent {
    VEL_COMPONENT(Move)
public:
    float speed = 1.0f;

    void Moveto();
    vel::Vec2 walkTarget() const { return target_; }

private:
    vel::Vec2 target_{};
};
