#pragma once
// Tap-to-walk: walks the character to the last tapped point, faces it, drives the walk
// animation and opens the paint targets' colliders only while the character stands.
// The per-stage walkers in player_move.hpp are thin variants of this one class.

#include <cstddef>

#include "character/walking.hpp"
#include "engine/math.hpp"
#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

// What sets one stage's walker apart from the others.
struct WalkerStage {
    std::size_t switchedColliders;   // leading `colls` entries opened and closed
    bool startsAtPoint;              // first target is `point`; otherwise the world origin
    bool depthZones;                 // stage 3: "Scale0/1/2" zones steer the character's scale
};

inline constexpr WalkerStage kWalkerStage1{29, true, false};
inline constexpr WalkerStage kWalkerStage2{49, true, false};
inline constexpr WalkerStage kWalkerStage3{44, true, true};
inline constexpr WalkerStage kWalkerTutorial{3, false, false};

class TapWalker : public vel::ScriptComponent {
public:
    // What a reference to the walker of any stage is called in the loader's errors.
    static constexpr const char* kClassName = "PlayerMove (of any stage)";

    // Authored fields. A stage registers only the ones it uses (see describeWalker), so a
    // stage without `point` or the scale pairs never has them set by its scenes.
    vel::SceneObject* b1 = nullptr;
    vel::SceneObject* b2 = nullptr;
    vel::SceneObject* point = nullptr;
    vel::SceneObject* player = nullptr;
    vel::SceneObject* dia = nullptr;
    vel::ObjectList colls;
    float speed = 1.2f;
    float Speed = 1.0f;
    float a = 1.0f, b = 1.0f, c = 1.0f, d = 1.0f, e = 1.0f, f = 1.0f;
    vel::ObjectName scale0Zone{"Scale0"}, scale1Zone{"Scale1"}, scale2Zone{"Scale2"};   // pick the pairs

    void colliderOpen();
    void colliderClose();

    void onCreate() override;
    void onFrame() override;
    void onContactBegin(vel::SceneObject& other) override;

    const WalkerStage& stage() const { return stage_; }
    vel::Vec2 walkTarget() const { return target_; }
    vel::Vec3 scaleGoal() const { return scale_; }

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
    vel::Vec3 scale_{};
};

template <class C>
void TapWalker::describeWalker(vel::ClassBuilder<C>& builder, const WalkerStage& stage) {
    builder.field("b1", &TapWalker::b1);
    builder.field("b2", &TapWalker::b2);
    if (stage.startsAtPoint) builder.field("point", &TapWalker::point);
    builder.field("player", &TapWalker::player).needs(vel::kAnimator).usesParams(walk::gaitParams);
    builder.field("dia", &TapWalker::dia);
    builder.field("colls", &TapWalker::colls)
        .atLeast(stage.switchedColliders)
        .eachNeeds(vel::kCollider, stage.switchedColliders);
    builder.field("speed", &TapWalker::speed);
    if (stage.depthZones) {
        builder.field("Speed", &TapWalker::Speed);
        builder.field("a", &TapWalker::a);
        builder.field("b", &TapWalker::b);
        builder.field("c", &TapWalker::c);
        builder.field("d", &TapWalker::d);
        builder.field("e", &TapWalker::e);
        builder.field("f", &TapWalker::f);
        builder.needsZone(&TapWalker::scale0Zone);
        builder.needsZone(&TapWalker::scale1Zone);
        builder.needsZone(&TapWalker::scale2Zone);
    }
    builder.handler("colliderOpen", &TapWalker::colliderOpen);
    builder.handler("colliderClose", &TapWalker::colliderClose);
}
