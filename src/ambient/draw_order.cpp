#include "ambient/draw_order.hpp"

#include <cmath>

#include "engine/runtime.hpp"

void NearOrder::onStart() { sprite_ = object().sprite(); }

void NearOrder::onFrame() {
    const vel::Vec3 p = object().position();
    for (std::size_t k = 0; k < kReferences; ++k) {
        const vel::Vec3 q = refs_[k]->position();
        if (std::hypot(p.x - q.x, p.y - q.y) < near_) {
            sprite_->drawOrder = kNearOrder;
            return;
        }
    }
    sprite_->drawOrder = farOrder();
}

void Layerorder::onContactBegin(vel::SceneObject& other) {
    if (!other.named(layerZone)) return;
    runtime().log("Ok! This is working");
    Lor();
}

void Layerorder::Lor() {
    player->sprite()->drawOrder = 5;
    runtime().log("Yes it is");
}

void Layerorder::Lor1() {
    player->sprite()->drawOrder = 0;
    runtime().log("Yes it is");
}

void LOrder::describe(vel::ClassBuilder<LOrder>& b) {
    b.field("Balls", &LOrder::Balls).atLeast(kReferences);
    b.field("c", &LOrder::c);
    b.needsOwn(vel::kSprite);
}

void LOrder1::describe(vel::ClassBuilder<LOrder1>& b) {
    b.field("Ball", &LOrder1::Ball).atLeast(kReferences);
    b.field("b", &LOrder1::b);
    b.field("c", &LOrder1::c);
    b.needsOwn(vel::kSprite);
}

void Layerorder::describe(vel::ClassBuilder<Layerorder>& b) {
    b.field("player", &Layerorder::player).needs(vel::kSprite);
    b.needsZone(&Layerorder::layerZone);
    b.handler("Lor", &Layerorder::Lor);
    b.handler("Lor1", &Layerorder::Lor1);
}

void Flowerssc::describe(vel::ClassBuilder<Flowerssc>& b) { b.field("flowers", &Flowerssc::flowers).optional(); }

VEL_REGISTER_COMPONENT(LOrder)
VEL_REGISTER_COMPONENT(LOrder1)
VEL_REGISTER_COMPONENT(Layerorder)
VEL_REGISTER_COMPONENT(Flowerssc)
