#pragma once
// Animals that wander: each draws a point in its rectangle, walks there, stands a while and draws
// the next, switching two animation booleans, facing its way and taking a draw order from a zone.

#include <string_view>

#include "character/depth_zones.hpp"
#include "engine/interned.hpp"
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

// What sets one kind of animal apart.
struct WanderTable {
    WanderAnim animation = WanderAnim::None;
    bool turns = false;
    float rightAngle = 0.0f, leftAngle = 0.0f;   // facing about y when the target lies to the right / left
    bool fixedPause = false;        // every pause after the first: 5 s, or else the authored length
    vel::ObjectName zone;           // the draw-order zone (a stage may have none)
    int frontOrder = 0, backOrder = 0;   // the own sprite's order on entering and leaving it
    bool switchesCollider = false;  // own collider off when a target is drawn, on while walking
    bool depthZones = false;        // the depth zones set a scale goal that walking approaches
    bool publicTarget = false;      // the target is a field the scene may set (MakeChild sets it too)
};

// One behaviour under each kind's name (Randmove, Randpmmove, DeerBehav, DeerBehavSt3).
class Wanderer final : public vel::Staged<WanderTable>, public walk::DepthScaled {
    VEL_BEHAVIOUR(Wanderer, WanderTable)
public:
    static constexpr float kPause = 5.0f;
    static constexpr std::string_view kDogTag = "dog";
    // The walking and standing booleans of the controller an animal drives.
    static const vel::AnimParams walkParams;

    // The wander rectangle.
    float areaLeft = 0.0f, areaRight = 0.0f, areaBottom = 0.0f, areaTop = 0.0f;
    vel::Vec2 target{};
    float walkSpeed = 1.0f;
    float pauseLeft = 0.0f;     // countdown of the pause; authored: the first pause
    float pauseLength = 5.0f;   // every later pause, where the table does not fix it
    vel::SceneObject* animatedBody = nullptr;

    void onStart() override;
    void onFrame() override;
    void onContactBegin(vel::SceneObject& other) override;
    void onContactEnd(vel::SceneObject& other) override;

    vel::Vec2 lastDrawn() const { return lastDrawn_; }

private:
    // x first, then y, from the game's one random source.
    vel::Vec2 drawTarget();

    vel::Animator* anim_ = nullptr;
    vel::Vec2 lastDrawn_{};
};
