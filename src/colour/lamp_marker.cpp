/*
 * Finds, each frame, the first active lamp whose tint matches the brush and puts the marker beside
 * it. List order decides between lamps of equal colour: if entries 1 and 4 both match, entry 1 is
 * marked.
 */
#include "colour/lamp_marker.hpp"

void LampMarker::onFrame() {
    const vel::Rgba colour = brush->sprite()->tint;
    marked_ = nullptr;
    for (const vel::SceneObject* lamp : lamps.items())
        if (lamp->activeInHierarchy() && !vel::coloursDiffer(lamp->sprite()->tint, colour)) {
            marked_ = lamp;
            break;
        }
    if (marked_) {
        const vel::Vec3 p = marked_->position();
        marker->setPosition({p.x + offset.x, p.y + offset.y, p.z});
    }
    // Switches the marker only when its state has to change, not on every frame.
    if (marker->activeSelf() != (marked_ != nullptr)) marker->setActive(marked_ != nullptr);
}

void LampMarker::describe(vel::ClassBuilder<LampMarker>& b) {
    b.field("Sight", &LampMarker::brush).needs(vel::kSprite);
    b.field("ColorSheep", &LampMarker::lamps).eachNeeds(vel::kSprite, vel::kEveryEntry);
    b.field("marker", &LampMarker::marker);
    b.field("offset", &LampMarker::offset);
}

VEL_REGISTER_COMPONENT(LampMarker)
