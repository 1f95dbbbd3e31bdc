#pragma once
// Depth: the zones "Scale0", "Scale1" and "Scale2" lie from the front of the field to the
// horizon. A walker entering one takes that zone's scale pair as its goal, and its steps grow or
// shrink it toward the goal at `scaleRate` a second. The characters, the rival and stage 3's deer
// share this; each says when it steps (walking only, or every frame).

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/interned.hpp"
#include "engine/math.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"

namespace walk {

inline constexpr std::size_t kDepthZones = 3;
// The zones near to far, as the handles contacts compare.
extern const std::array<vel::ObjectName, kDepthZones> depthZoneNames;

// Mixed into a walker: the scale pairs are authored fields of the walker's own class.
class DepthScaled {
public:
    // Scale (x, y) in each zone, near to far.
    float nearScaleX = 1.0f, nearScaleY = 1.0f;
    float middleScaleX = 1.0f, middleScaleY = 1.0f;
    float farScaleX = 1.0f, farScaleY = 1.0f;
    float scaleRate = 1.0f;   // scale units a second

    vel::Vec2 zoneScale(std::size_t zone) const;

    // Whether `name` is the scene's name of one of these fields.
    static bool isDepthField(std::string_view name) {
        return name == "Speed" || name == "a" || name == "b" || name == "c" || name == "d" || name == "e" || name == "f";
    }
    vel::Vec3 scaleGoal() const { return {goal_.x, goal_.y, 0.0f}; }

protected:
    // The goal before any zone is entered.
    void aimAtZone(std::size_t zone) { goal_ = zoneScale(zone); }
    // A contact's other side: a depth zone gives its pair.
    void enterDepthZone(const vel::SceneObject& other);
    // One step of `dt` seconds toward the goal.
    void stepScale(vel::SceneObject& self, float dt) const;

    // The scene's names for the six scale values, "a" to "f", in that order.
    template <class C>
    static void describeScalePairs(vel::ClassBuilder<C>& b) {
        b.field("a", &DepthScaled::nearScaleX);
        b.field("b", &DepthScaled::nearScaleY);
        b.field("c", &DepthScaled::middleScaleX);
        b.field("d", &DepthScaled::middleScaleY);
        b.field("e", &DepthScaled::farScaleX);
        b.field("f", &DepthScaled::farScaleY);
    }
    // The zones a walker with depth meets: the scene has all three.
    template <class C>
    static void describeDepthZones(vel::ClassBuilder<C>& b) {
        for (const vel::ObjectName& zone : depthZoneNames) b.needsZone(zone);
    }
    // The scene's name for the rate.
    template <class C>
    static void describeScaleRate(vel::ClassBuilder<C>& b) {
        b.field("Speed", &DepthScaled::scaleRate);
    }
    // Declares the one named `name`, for a class whose table lists its fields one by one.
    template <class C>
    static void describeDepthField(vel::ClassBuilder<C>& b, std::string_view name) {
        if (name == "Speed") b.field("Speed", &DepthScaled::scaleRate);
        if (name == "a") b.field("a", &DepthScaled::nearScaleX);
        if (name == "b") b.field("b", &DepthScaled::nearScaleY);
        if (name == "c") b.field("c", &DepthScaled::middleScaleX);
        if (name == "d") b.field("d", &DepthScaled::middleScaleY);
        if (name == "e") b.field("e", &DepthScaled::farScaleX);
        if (name == "f") b.field("f", &DepthScaled::farScaleY);
    }

private:
    vel::Vec2 goal_{};
};

}  // namespace walk
