#pragma once
// Animals that wander: each draws a point in its rectangle, walks there, stands a while and draws
// the next, switching two animation booleans, facing its way and taking a draw order from a zone.
// The four animal classes are thin variants of Wanderer, told apart by a WanderStage.

#include <string_view>

#include "engine/math.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

// Whose animation controller an animal drives.
enum class WanderAnim {
    None,
    DogTag,   // the first object tagged "dog", found on start
    Animal,   // the `Animal` field's object
};

struct WanderStage {
    WanderAnim anim;
    bool turns;
    float rightAngle, leftAngle;   // facing about y when the target lies to the right / left
    bool fixedPause;               // every pause after the first: 5 s, or else `WaitTime`
    std::string_view zone;         // the draw-order zone
    int frontOrder, backOrder;     // the own sprite's order on entering and leaving it
    bool switchesCollider;         // own collider off when a target is drawn, on while walking
    bool depthZones;               // "Scale0/1/2" set a scale goal that walking approaches
    bool publicTarget;             // `TargetPos` is a field the scene (and MakeChild) may set
};

extern const WanderStage kRandmove;
extern const WanderStage kRandpmmove;
extern const WanderStage kDeerBehav;
extern const WanderStage kDeerBehavSt3;

class Wanderer : public vel::ScriptComponent {
public:
    static constexpr float kPause = 5.0f;
    static constexpr std::string_view kDogTag = "dog";
    // The walking and standing booleans of the controller an animal drives.
    static const vel::AnimParams walkParams;

    float Xmin = 0.0f, Xmax = 0.0f, Ymin = 0.0f, Ymax = 0.0f;   // the wander rectangle
    vel::Vec2 TargetPos{};
    float speed = 1.0f;
    float Speed = 1.0f;        // rate of the scale change (depth)
    float time = 0.0f;         // countdown of the pause; authored: the first pause
    float WaitTime = 5.0f;
    float a = 1.0f, b = 1.0f, c = 1.0f, d = 1.0f, e = 1.0f, f = 1.0f;   // scale pairs (depth)
    vel::ObjectName scale0Zone{"Scale0"}, scale1Zone{"Scale1"}, scale2Zone{"Scale2"};   // pick the pairs
    vel::SceneObject* Animal = nullptr;

    void onStart() override;
    void onFrame() override;
    void onContactBegin(vel::SceneObject& other) override;
    void onContactEnd(vel::SceneObject& other) override;

    const WanderStage& stage() const { return stage_; }
    vel::Vec3 scaleGoal() const { return scale_; }
    vel::Vec2 lastDrawn() const { return {A_, B_}; }

protected:
    explicit Wanderer(const WanderStage& stage) : stage_(stage) {}

    template <class C>
    static void describeWanderer(vel::ClassBuilder<C>& b, const WanderStage& stage);

private:
    // x first, then y, from the game's one random source.
    vel::Vec2 Randommove();

    const WanderStage& stage_;
    vel::ObjectName drawOrderZone_{stage_.zone};   // a stage may have none
    vel::Animator* anim_ = nullptr;
    float A_ = 0.0f, B_ = 0.0f;
    vel::Vec3 scale_{};
};

// A dog: drives the "dog"'s controller, 5 s pauses, draw orders 5 and 2 in "bbb".
class Randmove final : public Wanderer {
    VEL_COMPONENT(Randmove)
public:
    Randmove() : Wanderer(kRandmove) {}
};

// A small animal without a controller or a turn; its collider is off while it stands.
class Randpmmove final : public Wanderer {
    VEL_COMPONENT(Randpmmove)
public:
    Randpmmove() : Wanderer(kRandpmmove) {}
};

// A deer: the "dog"'s controller, its own pause length, faces the other way, 4 and 2 in "bbb".
class DeerBehav final : public Wanderer {
    VEL_COMPONENT(DeerBehav)
public:
    DeerBehav() : Wanderer(kDeerBehav) {}
};

// Stage 3's deer: the `Animal`'s controller, "aaa" for its draw order, and depth.
class DeerBehavSt3 final : public Wanderer {
    VEL_COMPONENT(DeerBehavSt3)
public:
    DeerBehavSt3() : Wanderer(kDeerBehavSt3) {}
};

template <class C>
void Wanderer::describeWanderer(vel::ClassBuilder<C>& b, const WanderStage& s) {
    b.field("Xmin", &Wanderer::Xmin);
    b.field("Xmax", &Wanderer::Xmax);
    b.field("Ymin", &Wanderer::Ymin);
    b.field("Ymax", &Wanderer::Ymax);
    if (s.publicTarget) b.field("TargetPos", &Wanderer::TargetPos);
    b.field("speed", &Wanderer::speed);
    if (s.depthZones) b.field("Speed", &Wanderer::Speed);
    b.field("time", &Wanderer::time);
    if (!s.fixedPause) b.field("WaitTime", &Wanderer::WaitTime);
    if (s.depthZones) {
        b.field("a", &Wanderer::a);
        b.field("b", &Wanderer::b);
        b.field("c", &Wanderer::c);
        b.field("d", &Wanderer::d);
        b.field("e", &Wanderer::e);
        b.field("f", &Wanderer::f);
        b.needsZone(&Wanderer::scale0Zone);
        b.needsZone(&Wanderer::scale1Zone);
        b.needsZone(&Wanderer::scale2Zone);
    }
    if (s.anim == WanderAnim::Animal) b.field("Animal", &Wanderer::Animal).needs(vel::kAnimator).usesParams(walkParams);
    if (s.anim == WanderAnim::DogTag)
        b.mayNeedTag(kDogTag, vel::kAnimator).usesParams(walkParams);   // no dog yet: no booleans
    b.needsOwn(vel::kSprite);   // the zone's draw order
    if (s.switchesCollider) b.needsOwn(vel::kCollider);
}
