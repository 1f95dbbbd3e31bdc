#include "ambient/draw_order.hpp"

#include <cmath>

#include "engine/runtime.hpp"

void NearOrder::onStart() { sprite_ = object().sprite(); }

void NearOrder::onFrame() {
    const vel::Vec3 p = object().position();
    for (std::size_t k = 0; k < kReferences; ++k) {
        const vel::Vec3 q = references[k]->position();
        if (std::hypot(p.x - q.x, p.y - q.y) < nearDistance) {
            sprite_->drawOrder = kNearOrder;
            return;
        }
    }
    sprite_->drawOrder = farOrder;
}

void Layerorder::onContactBegin(vel::SceneObject& other) {
    if (other.name() != kZone) return;
    runtime().log("Ok! This is working");
    drawInFront();
}

void Layerorder::drawInFront() {
    character->sprite()->drawOrder = 5;
    runtime().log("Yes it is");
}

void Layerorder::drawBehind() {
    character->sprite()->drawOrder = 0;
    runtime().log("Yes it is");
}

void LOrder::describe(vel::ClassBuilder<LOrder>& b) {
    b.field("Balls", &LOrder::references).atLeast(kReferences);
    b.field("c", &LOrder::nearDistance);
    b.needsOwn(vel::kSprite);
}

void LOrder1::describe(vel::ClassBuilder<LOrder1>& b) {
    b.field("Ball", &LOrder1::references).atLeast(kReferences);
    b.field("b", &LOrder1::nearDistance);
    b.field("c", &LOrder1::farOrder);
    b.needsOwn(vel::kSprite);
}

void Layerorder::describe(vel::ClassBuilder<Layerorder>& b) {
    b.field("player", &Layerorder::character).needs(vel::kSprite);
    b.handler("Lor", &Layerorder::drawInFront);
    b.handler("Lor1", &Layerorder::drawBehind);
}

void Flowerssc::describe(vel::ClassBuilder<Flowerssc>& b) { b.field("flowers", &Flowerssc::flowers).optional(); }

VEL_REGISTER_COMPONENT(LOrder)
VEL_REGISTER_COMPONENT(LOrder1)
VEL_REGISTER_COMPONENT(Layerorder)
VEL_REGISTER_COMPONENT(Flowerssc)
