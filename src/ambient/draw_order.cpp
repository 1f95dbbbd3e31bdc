/*
 * Keeps sprite draw orders up to date, by polled distance in NearOrder and by contacts or scene
 * handlers in Layerorder. NearOrder fetches its own sprite on start and writes its order every
 * frame, so a value set elsewhere lasts until its next frame. Layerorder writes on events instead,
 * and to the sprite of the object in its `player` field.
 */
#include "ambient/draw_order.hpp"

#include <cmath>

#include "engine/runtime.hpp"

void NearOrder::onStart() { sprite_ = object().sprite(); }

void NearOrder::onFrame() {
    const vel::Vec3 p = object().position();
    // Reads exactly nine entries with no size check, which is why describe asks for at least that
    // many; later ones are ignored. Depth (z) does not count, and the test is strict: with
    // nearDistance 5, a reference offset by (3, 4) is at 5 and not near.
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
    // Leaving the zone has no handler here, so the front order stays until drawBehind runs.
    if (!other.named(layerZone)) return;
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

void NearOrder::describeTable(vel::TableBuilder<NearOrderTable>& t) {
    t.field("referencesField", &NearOrderTable::referencesField);
    t.field("nearDistanceField", &NearOrderTable::nearDistanceField);
    t.field("farOrderField", &NearOrderTable::farOrderField).optional();
    t.check([](const NearOrderTable& table, const vel::TableCheck& c) {
        if (table.referencesField.empty()) c.fail("referencesField", "needs a name");
        if (table.nearDistanceField.empty()) c.fail("nearDistanceField", "needs a name");
        if (table.nearDistanceField == table.referencesField || table.farOrderField == table.referencesField ||
            table.farOrderField == table.nearDistanceField)
            c.fail("farOrderField", "each field needs a name of its own");
    });
}

void NearOrder::describe(vel::ClassBuilder<NearOrder>& b, const NearOrderTable& table) {
    b.field(table.referencesField.c_str(), &NearOrder::references).atLeast(kReferences);
    b.field(table.nearDistanceField.c_str(), &NearOrder::nearDistance);
    if (!table.farOrderField.empty()) b.field(table.farOrderField.c_str(), &NearOrder::farOrder);
    b.needsOwn(vel::kSprite);
}

void Layerorder::describe(vel::ClassBuilder<Layerorder>& b) {
    // Both handlers use this object's sprite without a null check, hence the requirement.
    b.field("player", &Layerorder::character).needs(vel::kSprite);
    b.needsZone(&Layerorder::layerZone);
    b.handler("Lor", &Layerorder::drawInFront);
    b.handler("Lor1", &Layerorder::drawBehind);
}

void Flowerssc::describe(vel::ClassBuilder<Flowerssc>& b) { b.field("flowers", &Flowerssc::flowers).optional(); }

VEL_REGISTER_BEHAVIOUR(NearOrder, "LOrder", "LOrder1")
VEL_REGISTER_COMPONENT(Layerorder)
VEL_REGISTER_COMPONENT(Flowerssc)
