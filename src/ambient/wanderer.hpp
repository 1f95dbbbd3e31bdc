#pragma once
// Animals that wander: each draws a point in its rectangle, walks there, stands a while and draws
// the next, switching two animation booleans, facing its way and taking a draw order from a zone.
// The four animal classes are thin variants of Wanderer, told apart by a WanderStage.

#include <string_view>

#include "character/depth_zones.hpp"
#include "engine/math.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

// Whose animation controller an animal drives.
enum class WanderAnim {
    None,
    DogTag,   // the first object tagged "dog", found on start
    Body,     // the object of an authored field
};

struct WanderStage {
    WanderAnim anim;
    bool turns;
    float rightAngle, leftAngle;   // facing about y when the target lies to the right / left
    bool fixedPause;               // every pause after the first: 5 s, or else the authored length
    std::string_view zone;         // the draw-order zone
    int frontOrder, backOrder;     // the own sprite's order on entering and leaving it
    bool switchesCollider;         // own collider off when a target is drawn, on while walking
    bool depthZones;               // the depth zones set a scale goal that walking approaches
    bool publicTarget;             // the target is a field the scene may set (MakeChild sets it too)
};

extern const WanderStage kRandmove;
extern const WanderStage kRandpmmove;
extern const WanderStage kDeerBehav;
extern const WanderStage kDeerBehavSt3;

class Wanderer : public vel::ScriptComponent, public walk::DepthScaled {
public:
    static constexpr float kPause = 5.0f;
    static constexpr std::string_view kDogTag = "dog";

    // The wander rectangle.
    float areaLeft = 0.0f, areaRight = 0.0f, areaBottom = 0.0f, areaTop = 0.0f;
    vel::Vec2 target{};
    float walkSpeed = 1.0f;
    float pauseLeft = 0.0f;     // countdown of the pause; authored: the first pause
    float pauseLength = 5.0f;   // every later pause, where the stage does not fix it
    vel::SceneObject* animatedBody = nullptr;

    void onStart() override;
    void onFrame() override;
    void onContactBegin(vel::SceneObject& other) override;
    void onContactEnd(vel::SceneObject& other) override;

    const WanderStage& stage() const { return stage_; }
    vel::Vec2 lastDrawn() const { return lastDrawn_; }

protected:
    explicit Wanderer(const WanderStage& stage) : stage_(stage) {}

    template <class C>
    static void describeWanderer(vel::ClassBuilder<C>& b, const WanderStage& stage);

private:
    // x first, then y, from the game's one random source.
    vel::Vec2 drawTarget();

    const WanderStage& stage_;
    vel::Animator* anim_ = nullptr;
    vel::Vec2 lastDrawn_{};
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

// Stage 3's deer: its body's controller, "aaa" for its draw order, and depth.
class DeerBehavSt3 final : public Wanderer {
    VEL_COMPONENT(DeerBehavSt3)
public:
    DeerBehavSt3() : Wanderer(kDeerBehavSt3) {}
};

template <class C>
void Wanderer::describeWanderer(vel::ClassBuilder<C>& b, const WanderStage& s) {
    b.field("Xmin", &Wanderer::areaLeft);
    b.field("Xmax", &Wanderer::areaRight);
    b.field("Ymin", &Wanderer::areaBottom);
    b.field("Ymax", &Wanderer::areaTop);
    if (s.publicTarget) b.field("TargetPos", &Wanderer::target);
    b.field("speed", &Wanderer::walkSpeed);
    if (s.depthZones) describeScaleRate(b);
    b.field("time", &Wanderer::pauseLeft);
    if (!s.fixedPause) b.field("WaitTime", &Wanderer::pauseLength);
    if (s.depthZones) describeScalePairs(b);
    if (s.anim == WanderAnim::Body) b.field("Animal", &Wanderer::animatedBody).needs(vel::kAnimator);
    if (s.anim == WanderAnim::DogTag) b.mayNeedTag(kDogTag, vel::kAnimator);   // no dog yet: no booleans
    b.needsOwn(vel::kSprite);   // the zone's draw order
    if (s.switchesCollider) b.needsOwn(vel::kCollider);
}
