#pragma once
// Tap-to-walk: walks the character to the last tapped point, faces it, drives the walk
// animation and opens the paint targets' colliders only while the character stands.
// The per-stage walkers in player_move.hpp are thin variants of this one class.

#include <cstddef>

#include "character/depth_zones.hpp"
#include "character/walking.hpp"
#include "engine/math.hpp"
#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

// What sets one stage's walker apart from the others.
struct WalkerStage {
    std::size_t switchedColliders;   // leading paint targets opened and closed
    bool startsAtPoint;              // first target is the start point; otherwise the world origin
    bool depthZones;                 // stage 3: the depth zones steer the character's scale
};

inline constexpr WalkerStage kWalkerStage1{29, true, false};
inline constexpr WalkerStage kWalkerStage2{49, true, false};
inline constexpr WalkerStage kWalkerStage3{44, true, true};
inline constexpr WalkerStage kWalkerTutorial{3, false, false};

class TapWalker : public vel::ScriptComponent, public walk::DepthScaled {
public:
    // What a reference to the walker of any stage is called in the loader's errors.
    static constexpr const char* kClassName = "PlayerMove (of any stage)";

    // Authored fields. A stage registers only the ones it uses (see describeWalker), so a
    // stage without a start point or the scale pairs never has them set by its scenes.
    vel::SceneObject* bucket = nullptr;       // the paint props, hidden on create
    vel::SceneObject* palette = nullptr;
    vel::SceneObject* startPoint = nullptr;   // the first walk target
    vel::SceneObject* character = nullptr;    // carries the walk animation
    vel::SceneObject* nameTag = nullptr;      // kept unmirrored when the character turns
    vel::ObjectList paintTargets;             // their colliders open only while it stands
    float walkSpeed = 1.2f;

    void openTargets();
    void closeTargets();

    void onCreate() override;
    void onFrame() override;
    void onContactBegin(vel::SceneObject& other) override;

    const WalkerStage& stage() const { return stage_; }
    vel::Vec2 walkTarget() const { return target_; }

protected:
    explicit TapWalker(const WalkerStage& stage) : stage_(stage) {}

    // Registers the fields and handlers that `stage` uses, in the authored order.
    template <class C>
    static void describeWalker(vel::ClassBuilder<C>& builder, const WalkerStage& stage);

private:
    void switchColliders(bool on);

    const WalkerStage& stage_;
    vel::Vec2 target_{};
    vel::Animator* anim_ = nullptr;
};

template <class C>
void TapWalker::describeWalker(vel::ClassBuilder<C>& builder, const WalkerStage& stage) {
    builder.field("b1", &TapWalker::bucket);
    builder.field("b2", &TapWalker::palette);
    if (stage.startsAtPoint) builder.field("point", &TapWalker::startPoint);
    builder.field("player", &TapWalker::character).needs(vel::kAnimator);
    builder.field("dia", &TapWalker::nameTag);
    builder.field("colls", &TapWalker::paintTargets)
        .atLeast(stage.switchedColliders)
        .eachNeeds(vel::kCollider, stage.switchedColliders);
    builder.field("speed", &TapWalker::walkSpeed);
    if (stage.depthZones) {
        describeScaleRate(builder);
        describeScalePairs(builder);
    }
    builder.handler("colliderOpen", &TapWalker::openTargets);
    builder.handler("colliderClose", &TapWalker::closeTargets);
}
