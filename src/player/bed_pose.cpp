/*
 * Each frame either restores the sleeper's stored pivot or derives one from it that draws the
 * picture at the spot. onStart must run first, since both the pivot and the visible flags are
 * rebuilt from what it stored.
 */
#include "player/bed_pose.hpp"

void BedPose::onStart() {
    ownPivot_ = sleeper->sprite()->pivot;
    ownShown_.clear();
    for (const vel::SceneObject* o : Hidden.items()) ownShown_.push_back(o->sprite()->visible);
}

void BedPose::onFrame() {
    vel::Sprite& sp = *sleeper->sprite();
    const bool asleep = sleeper->animator()->get(sleepParameter);
    // ownShown_ is indexed like Hidden, so the list must not grow after onStart.
    for (std::size_t i = 0; i < Hidden.size(); ++i) Hidden[i]->sprite()->visible = ownShown_[i] && !asleep;
    if (!asleep) {
        sp.pivot = ownPivot_;
        return;
    }
    // The pivot that puts the picture's own pivot point on the spot (a mirrored picture counts
    // its pivot from the other edge).
    const auto pl = sleeper->placement2D();
    const float w = sp.size.x * pl.scale.x, h = sp.size.y * pl.scale.y;
    if (w <= 0.0f || h <= 0.0f) return;
    const vel::Vec3 at = sleeper->position(), lie = spot->position();
    // With width 2, the sleeper at x 3 and the spot at 4, dx is -0.5: pivot 0.5 becomes 0 and the
    // picture moves right by 1.
    const float dx = (at.x - lie.x) / w;
    sp.pivot = {pl.mirrored ? ownPivot_.x - dx : ownPivot_.x + dx, ownPivot_.y + (at.y - lie.y) / h};
}

void BedPose::describe(vel::ClassBuilder<BedPose>& b) {
    b.field("sleeper", &BedPose::sleeper).needs(vel::kSprite | vel::kAnimator).usesParam(&BedPose::sleepParameter);
    b.field("spot", &BedPose::spot);
    b.field("Hidden", &BedPose::Hidden).eachNeeds(vel::kSprite, vel::kEveryEntry);
    b.field("param", &BedPose::sleepParameter);
}

VEL_REGISTER_COMPONENT(BedPose)
