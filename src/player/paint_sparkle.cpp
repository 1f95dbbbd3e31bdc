/*
 * Finds newly painted targets by comparing each row's tint or cover with what the previous frame
 * saw, then animates one shared sparkle. onStart takes the first snapshot, so the state a stage
 * begins with causes no burst. In onFrame the rows come before the animation, so a new burst gets
 * its starting scale and alpha in the same frame.
 */
#include "player/paint_sparkle.hpp"

#include <algorithm>
#include <cmath>

#include "engine/runtime.hpp"
#include "shell/sound_cue.hpp"

namespace {

vel::SceneObject& acted(const PlayerPainter& p, const PaintRow& r) { return *(p.*r.list)[r.index]; }

// The middle of what the object draws, in world units.
vel::Vec3 middleOf(const vel::SceneObject& o) {
    vel::Vec3 at = o.position();
    if (const vel::Sprite* s = o.sprite()) {
        const vel::Vec3 k = o.lossyScale();
        // A pivot of 0.5 adds nothing; a pivot y of 0 on a picture 2 high at scale 1 lifts the
        // point by 1.
        at.x += (0.5f - s->pivot.x) * s->size.x * std::abs(k.x);
        at.y += (0.5f - s->pivot.y) * s->size.y * std::abs(k.y);
    }
    return at;
}

}  // namespace

void PaintSparkle::onStart() {
    const auto& rows = paint->stage().rows;
    // Both vectors are as long as the table so that the row index fits either; a row fills only
    // the one for its kind.
    tints_.resize(rows.size());
    covered_.resize(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        vel::SceneObject& o = acted(*paint, rows[k]);
        if (rows[k].kind == PaintKind::Tint) tints_[k] = o.sprite()->tint;
        else covered_[k] = o.activeSelf();
    }
    base_ = sparkle->localScale();
    age_ = time;
    sparkle->setActive(false);
    preloadCue();
}

void PaintSparkle::onFrame() {
    const auto& rows = paint->stage().rows;
    const vel::Rgba brush = paint->brush->sprite()->tint;
    // Both characters' painters share the targets: the one in play sparkles.
    const bool inPlay = paint->object().activeInHierarchy();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        vel::SceneObject& o = acted(*paint, rows[k]);
        if (rows[k].kind == PaintKind::Tint) {
            const vel::Rgba now = o.sprite()->tint;
            if (!vel::coloursDiffer(now, tints_[k])) continue;
            // Stored before the test below, so a change that earns no burst is not taken for a new
            // one on a later frame.
            tints_[k] = now;
            // Only the brush's colour is paint: a crow's splash is not.
            if (inPlay && !vel::coloursDiffer(now, brush)) burst(o);
        } else {
            const bool shown = o.activeSelf();
            // Only the step from shown to hidden counts; a cover that is already hidden stays
            // silent until it has been shown again.
            if (inPlay && covered_[k] && !shown) burst(o);
            covered_[k] = shown;
        }
    }

    // The other character's part shares the sparkle: each animates only what it showed.
    if (!showing_ || !sparkle->activeSelf()) return;
    age_ += runtime().deltaTime();
    if (age_ >= time) {
        sparkle->setActive(false);
        sparkle->setLocalScale(base_);
        showing_ = false;
        return;
    }
    const float t = age_ / time;
    // Growth is fast at first: 0.4 of the base scale at the start, 0.85 after a quarter of the
    // time, 1.3 at the end. Alpha stays full until t is 0.375, then falls to 0.
    const float grow = 0.4f + 0.9f * std::sqrt(t);
    sparkle->setLocalScale({base_.x * grow, base_.y * grow, base_.z});
    sparkle->setLocalEulerAngles({0.0f, 0.0f, -90.0f * t});
    if (vel::Sprite* s = sparkle->sprite()) s->tint.a = std::clamp(1.6f - 1.6f * t, 0.0f, 1.0f);
}

// A burst during another one restarts the age and moves the sparkle to the newer target; each
// still counts and plays the cue.
void PaintSparkle::burst(const vel::SceneObject& over) {
    ++bursts_;
    age_ = 0.0f;
    showing_ = true;
    sparkle->setPosition(middleOf(over));
    if (!sparkle->activeSelf()) sparkle->setActive(true);
    playCue();
}

void PaintSparkle::describe(vel::ClassBuilder<PaintSparkle>& b) {
    b.field("paint", &PaintSparkle::paint);
    b.field("sparkle", &PaintSparkle::sparkle).needs(vel::kSprite);
    b.field("time", &PaintSparkle::time).within(0.05, 10.0);
    cue::describeSound(b);
}

VEL_REGISTER_COMPONENT(PaintSparkle)
