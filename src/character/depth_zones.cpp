/*
 * Turns contacts with the three named zones into a scale goal and moves an object's scale toward
 * it. Entering a zone only stores the goal; the size changes as stepScale is called, so a walker
 * that stops stepping keeps its scale midway.
 */
#include "character/depth_zones.hpp"

#include "character/walking.hpp"

namespace walk {

const std::array<vel::ObjectName, kDepthZones> depthZoneNames = {vel::ObjectName("Scale0"), vel::ObjectName("Scale1"),
                                                                  vel::ObjectName("Scale2")};

vel::Vec2 DepthScaled::zoneScale(std::size_t zone) const {
    switch (zone) {
        case 0: return {nearScaleX, nearScaleY};
        case 1: return {middleScaleX, middleScaleY};
        // Every index above 1 gets the far pair.
        default: return {farScaleX, farScaleY};
    }
}

void DepthScaled::enterDepthZone(const vel::SceneObject& other) {
    for (std::size_t zone = 0; zone < kDepthZones; ++zone)
        if (other.named(depthZoneNames[zone])) goal_ = zoneScale(zone);
}

void DepthScaled::stepScale(vel::SceneObject& self, float dt) const {
    // The step is rate times time: scaleRate 0.5 and dt 0.02 give 0.01.
    scaleTowards(self, {goal_.x, goal_.y, 0.0f}, scaleRate * dt);
}

}  // namespace walk
