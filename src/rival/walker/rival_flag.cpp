/*
 * Waits until the walker's stand point is its final point, then shows the flag below the top and
 * lifts it a step each frame.
 */
#include "rival/walker/rival_flag.hpp"

#include <algorithm>

#include "engine/runtime.hpp"

void RivalFlag::onFrame() {
    if (!flag->activeSelf()) {
        const vel::SceneObject* at = walker->standPoint();
        if (!at || at != walker->finalPoint()) return;
        flag->setLocalPosition({top.x, top.y - rise, flag->localPosition().z});
        flag->setActive(true);
    }
    const vel::Vec3 p = flag->localPosition();
    if (p.y >= top.y) return;
    // With rise 0.5 and seconds 1.2, a frame of 0.1 s lifts the flag by about 0.042. Zero or
    // negative seconds lift it the whole way in one frame.
    const float step = seconds > 0.0f ? rise / seconds * runtime().deltaTime() : rise;
    flag->setLocalPosition({top.x, std::min(top.y, p.y + step), p.z});
}

void RivalFlag::describe(vel::ClassBuilder<RivalFlag>& b) {
    b.field("ch", &RivalFlag::walker);
    b.field("flag", &RivalFlag::flag);
    b.field("top", &RivalFlag::top);
    b.field("rise", &RivalFlag::rise);
    b.field("seconds", &RivalFlag::seconds);
}

VEL_REGISTER_COMPONENT(RivalFlag)
