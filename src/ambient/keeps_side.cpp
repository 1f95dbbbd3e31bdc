#include "ambient/keeps_side.hpp"

#include "engine/runtime.hpp"

void KeepsSide::onFrame() {
    vel::SceneObject& self = object();
    const vel::Vec3 c = carrier->position(), p = self.position();
    if (self.parent() != carrier) {
        // Where it stands from the carrier at the end of this frame: where it is taken up, if
        // the next frame's press makes it the carrier's child (before the walker moves or turns).
        offset_ = {p.x - c.x, p.y - c.y};
        return;
    }
    const vel::Vec2 beside{offset_.x < 0.0f ? -heel : heel, 0.0f};
    offset_ = vel::moveTowards(offset_, beside, speed * runtime().deltaTime());
    if (p.x != c.x + offset_.x || p.y != c.y + offset_.y) self.setPosition({c.x + offset_.x, c.y + offset_.y, p.z});
}

void KeepsSide::describe(vel::ClassBuilder<KeepsSide>& b) {
    b.field("carrier", &KeepsSide::carrier);
    b.field("heel", &KeepsSide::heel);
    b.field("speed", &KeepsSide::speed);
}

VEL_REGISTER_COMPONENT(KeepsSide)
