#pragma once
// Tap-to-walk: walks the character to the last tapped point, faces it, drives the walk
// animation and opens the paint targets' colliders only while the character stands. One
// behaviour under each stage's name (PlayerMove, PlayerMoveSt2, ...), each with its table.

#include <cstddef>

#include "character/depth_zones.hpp"
#include "character/walking.hpp"
#include "engine/math.hpp"
#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

// What sets one stage's walker apart from the others.
struct WalkerTable {
    std::size_t switchedColliders = 0;   // leading paint targets opened and closed
    bool startsAtPoint = false;          // first target is the start point; otherwise the world origin
    bool depthZones = false;             // the depth zones steer the character's scale
};

class TapWalker final : public vel::Staged<WalkerTable, walk::Walker>, public walk::DepthScaled {
    VEL_BEHAVIOUR(TapWalker, WalkerTable)
public:
    static constexpr float kSpeed = 1.2f;

    TapWalker() : Staged(kSpeed) {}

    // Authored fields. A stage declares only the ones its table uses, so a stage without a start
    // point or the scale pairs never has them set by its scenes.
    vel::SceneObject* bucket = nullptr;       // the paint props, hidden on create
    vel::SceneObject* palette = nullptr;
    vel::SceneObject* startPoint = nullptr;   // the first walk target
    vel::SceneObject* character = nullptr;    // carries the walk animation
    vel::SceneObject* nameTag = nullptr;      // kept unmirrored when the character turns
    vel::ObjectList paintTargets;             // their colliders open only while it stands

    void openTargets();
    void closeTargets();

    void onCreate() override;
    void onFrame() override;
    void onContactBegin(vel::SceneObject& other) override;

    vel::Vec2 walkTarget() const { return target_; }

private:
    void switchColliders(bool on);

    vel::Vec2 target_{};
    vel::Animator* anim_ = nullptr;
};
