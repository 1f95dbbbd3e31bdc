/*
 * Places the tag afresh each frame in world space. onFrame puts it back at its authored place,
 * clamps the label's centre into the camera frame, then tries heights just above and below the
 * other tags if it would touch one. Only the resulting shift is applied to the tag, so the label's
 * own offset is kept.
 */
#include "player/tag_keeper.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/runtime.hpp"
#include "engine/scene.hpp"

TagKeeper::Box TagKeeper::boxOf(const vel::SceneObject& t, vel::Vec2 c) {
    const vel::Label& l = *t.label();
    const auto pl = t.placement2D();
    // A label without a maximum width is taken as four times as wide as its height: height 0.5 at
    // scale 1 gives half extents of 1 and 0.25.
    const float hw = 0.5f * (l.maxWidth > 0.0f ? l.maxWidth : 4.0f * l.height) * pl.scale.x;
    const float hh = 0.5f * l.height * pl.scale.y;
    return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

void TagKeeper::onStart() { rest_ = tag->localPosition(); }

void TagKeeper::onFrame() {
    // Without this reset, the last frame's shift would be added to this one's.
    tag->setLocalPosition(rest_);
    const vel::Vec2 home = tag->transformPoint2D(tag->label()->offset);
    vel::Vec2 c = home;
    Box b = boxOf(*tag, c);
    const float w = b.x1 - b.x0, h = b.y1 - b.y0;

    const vel::SceneObject* cam = object().scene().mainCamera();
    if (!cam) return;   // no camera, no frame to keep it in
    const vel::Camera& camera = *cam->camera();
    const vel::Vec3 cp = cam->position();
    const float fh = camera.orthoHalfHeight, fw = fh * camera.logicalSize.x / camera.logicalSize.y;
    const vel::Vec3 me = object().position();
    const bool inFrame = std::fabs(me.x - cp.x) <= fw && std::fabs(me.y - cp.y) <= fh;
    auto keepInFrame = [&] {
        if (!inFrame) return;
        // std::clamp needs its lower bound no higher than its upper, so the tag and both margins
        // must fit inside the frame.
        c.x = std::clamp(c.x, cp.x - fw + margin + w / 2, cp.x + fw - margin - w / 2);
        c.y = std::clamp(c.y, cp.y - fh + margin + h / 2, cp.y + fh - margin - h / 2);
    };
    keepInFrame();
    // The nearest of: where it belongs, or just above or below any tag it would touch, that
    // touches none and stays in the frame.
    std::vector<Box>& near = near_;
    near.clear();
    for (const vel::SceneObject* o : others.items())
        if (o->activeInHierarchy() && o->label()) near.push_back(boxOf(*o, o->transformPoint2D(o->label()->offset)));
    // Tests a height at the x already settled. The frame is checked again because a place beside
    // another tag may lie outside it.
    auto clear = [&](float y) {
        const Box t{c.x - w / 2, y - h / 2, c.x + w / 2, y + h / 2};
        if (inFrame && (t.y0 < cp.y - fh + margin || t.y1 > cp.y + fh - margin)) return false;
        for (const Box& ob : near)
            if (t.x0 < ob.x1 + margin && ob.x0 < t.x1 + margin && t.y0 < ob.y1 + margin && ob.y0 < t.y1 + margin) return false;
        return true;
    };
    if (!clear(c.y)) {
        // A negative bestDist means no candidate has passed yet; if none does, the tag keeps its
        // clamped height and the overlap stays.
        float best = c.y, bestDist = -1.0f;
        // The factor 1.01 puts a candidate just past the margin, so rounding does not make it
        // count as touching: above a top edge at 2.0, with margin 0.06 and height 0.4, y is 2.2606
        // and the tag's lower edge 2.0606.
        for (const Box& ob : near)
            for (const float y : {ob.y1 + margin * 1.01f + h / 2, ob.y0 - margin * 1.01f - h / 2}) {
                const float d = std::fabs(y - c.y);
                if ((bestDist < 0.0f || d < bestDist) && clear(y)) {
                    best = y;
                    bestDist = d;
                }
            }
        c.y = best;
    }
    if (c.x != home.x || c.y != home.y) {
        const vel::Vec3 p = tag->position();
        tag->setPosition({p.x + (c.x - home.x), p.y + (c.y - home.y), p.z});
    }
}

void TagKeeper::describe(vel::ClassBuilder<TagKeeper>& b) {
    b.field("tag", &TagKeeper::tag).needs(vel::kLabel);
    b.field("others", &TagKeeper::others);
    b.field("margin", &TagKeeper::margin);
}

VEL_REGISTER_COMPONENT(TagKeeper)
