#include "rival/walker/rival_flag.hpp"

#include <algorithm>

#include "engine/runtime.hpp"

void RivalFlag::onStart() {
    top_ = flag->localPosition();
    // Shown already: the other character's rival raised it before the choice changed.
    raising_ = flag->activeSelf();
}

void RivalFlag::onFrame() {
    if (!raising_) {
        const vel::SceneObject* at = walker->standPoint();
        if (!at || at != walker->finalPoint()) return;
        raising_ = true;
        flag->setLocalPosition({top_.x, top_.y - rise, top_.z});
        flag->setActive(true);
    }
    const vel::Vec3 p = flag->localPosition();
    if (p.y >= top_.y) return;
    const float step = seconds > 0.0f ? rise / seconds * runtime().deltaTime() : rise;
    flag->setLocalPosition({p.x, std::min(top_.y, p.y + step), p.z});
}

void RivalFlag::describe(vel::ClassBuilder<RivalFlag>& b) {
    b.field("ch", &RivalFlag::walker);
    b.field("flag", &RivalFlag::flag);
    b.field("rise", &RivalFlag::rise);
    b.field("seconds", &RivalFlag::seconds);
}

VEL_REGISTER_COMPONENT(RivalFlag)
