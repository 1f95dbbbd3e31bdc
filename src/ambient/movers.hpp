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
    bool playerLeft() const { return playerSprite_ != nullptr; }
    bool finishLeft() const { return finishSprite_ != nullptr; }

private:
    // One step towards `to`; then whether it is now strictly within reach.
    void stepTowards(const vel::SceneObject& to);
    bool within(const vel::SceneObject& to) const;

    vel::SceneObject* player_ = nullptr;   // tagged "Player"
    vel::SceneObject* finish_ = nullptr;   // tagged "Finish"
    vel::SceneObject* newTag_ = nullptr;   // tagged "New tag"
    // The sprites still to tint; a sprite of an object that has none counts as cleared.
    vel::Sprite* playerSprite_ = nullptr;
    vel::Sprite* finishSprite_ = nullptr;
    vel::Sprite* newTagSprite_ = nullptr;
};

class Move final : public vel::ScriptComponent {
    VEL_COMPONENT(Move)
public:
    float speed = 1.0f;

    void walkToTap();   // one step, and a release sets the next target
    vel::Vec2 walkTarget() const { return target_; }

private:
    vel::Vec2 target_{};
};
