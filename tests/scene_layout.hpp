#pragma once
// What a child trips over, measured on a loaded scene: controls too small to hit or outside the
// 16:9 frame, and targets or stand points so close that one pose reaches two of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ambient/movers.hpp"
#include "ambient/wanderer.hpp"
#include "colour/lamp_marker.hpp"
#include "engine/object_list.hpp"
#include "engine/scene.hpp"
#include "engine/scene_object.hpp"
#include "player/tap_marker.hpp"
#include "shell/start_script.hpp"

namespace layout {

constexpr float kMinButtonPixels = 80.0f;

struct Box {
    float x0, y0, x1, y1;
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    Box grown(float w, float h) const { return {x0 - w / 2, y0 - h / 2, x1 + w / 2, y1 + h / 2}; }
    // Within o, give or take the rounding of the scene file's numbers.
    bool inside(const Box& o, float slack = 1e-3f) const {
        return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
    }
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
};

inline Box colliderBox(const vel::SceneObject& o) {
    const auto pl = o.placement2D();
    const vel::Vec2 c = o.transformPoint2D(o.collider()->offset);
    const float hw = 0.5f * o.collider()->size.x * pl.scale.x, hh = 0.5f * o.collider()->size.y * pl.scale.y;
    return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

// The box of `who`'s collider when `who` stands with its position on `at`.
inline Box colliderAt(const vel::SceneObject& who, vel::Vec2 at) {
    const auto pl = who.placement2D();
    const vel::Vec2 off = who.collider()->offset;
    const float cx = at.x + off.x * pl.scale.x, cy = at.y + off.y * pl.scale.y;
    const float hw = 0.5f * who.collider()->size.x * pl.scale.x, hh = 0.5f * who.collider()->size.y * pl.scale.y;
    return {cx - hw, cy - hh, cx + hw, cy + hh};
}

// The drawn box of a sprite (unturned; a mirrored one counts its pivot from the other edge).
inline Box spriteBox(const vel::SceneObject& o) {
    const auto pl = o.placement2D();
    const vel::Sprite& s = *o.sprite();
    const float w = s.size.x * pl.scale.x, h = s.size.y * pl.scale.y;
    const float px = pl.mirrored ? 1.0f - s.pivot.x : s.pivot.x;
    const float x0 = pl.centre.x - px * w, y0 = pl.centre.y - s.pivot.y * h;
    return {x0, y0, x0 + w, y0 + h};
}

inline float pixelsPerUnit(const vel::Scene& scene) {
    const vel::Camera& cam = *scene.mainCamera()->camera();
    return cam.logicalSize.y / (2.0f * cam.orthoHalfHeight);
}

inline Box frame(const vel::Scene& scene) {
    const vel::Camera& cam = *scene.mainCamera()->camera();
    const float hw = cam.logicalSize.x / pixelsPerUnit(scene) / 2;
    return {-hw, -cam.orthoHalfHeight, hw, cam.orthoHalfHeight};
}

// Every button and lamp at least 80 pixels both ways at the logical size, inside the frame (a
// button a character carries goes where it walks: only its size counts). Returns how many it saw.
inline int expectButtonsBigAndInside(const vel::Scene& scene) {
    const float ppu = pixelsPerUnit(scene);
    const Box f = frame(scene);
    int seen = 0;
    for (const auto& o : scene.objects()) {
        const vel::Button* b = o->button();
        if (!b || (b->size.x == 0 && b->size.y == 0)) continue;   // pressed by a key only
        ++seen;
        const auto pl = o->placement2D();
        const float w = b->size.x * pl.scale.x, h = b->size.y * pl.scale.y;
        EXPECT_GE(w * ppu, kMinButtonPixels) << o->id();
        EXPECT_GE(h * ppu, kMinButtonPixels) << o->id();
        const Box box{pl.centre.x - w / 2, pl.centre.y - h / 2, pl.centre.x + w / 2, pl.centre.y + h / 2};
        const vel::SceneObject* carrier = o->parent();
        if (carrier && carrier->tag() == "Player") continue;
        EXPECT_TRUE(box.inside(f)) << o->id();
    }
    return seen;
}

// The rival standing on one of the first `stops` stand points touches no other one.
inline void expectStandPointsApart(const vel::SceneObject& rival, const vel::ObjectList& colls, std::size_t stops) {
    for (std::size_t i = 0; i < stops; ++i) {
        const vel::Vec3 at = colls[i]->position();
        const Box body = colliderAt(rival, {at.x, at.y});
        for (std::size_t j = 0; j < stops; ++j) {
            if (j == i) continue;
            EXPECT_FALSE(body.overlaps(colliderBox(*colls[j]))) << colls[i]->name() << " reaches " << colls[j]->name();
        }
    }
}

// No spot lets `hero` touch two of the first `targets` entries of `colls` at once.
inline void expectTargetsApart(const vel::SceneObject& hero, const vel::ObjectList& colls, std::size_t targets) {
    const Box body = colliderAt(hero, {0, 0});
    for (std::size_t i = 0; i < targets; ++i)
        for (std::size_t j = i + 1; j < targets; ++j)
            EXPECT_FALSE(colliderBox(*colls[i]).grown(body.width(), body.height()).overlaps(colliderBox(*colls[j])))
                << colls[i]->name() << " and " << colls[j]->name();
}

// A tap on the middle of the picture reaches `t`.
inline bool middleReaches(const vel::SceneObject& t, const vel::SceneObject& reacher) {
    const vel::Vec2 mid = t.placement2D().centre;
    return Box{mid.x, mid.y, mid.x, mid.y}.inside(colliderBox(reacher), 0.0f);
}

// The cover hides the picture: the cover's art is solid over 90% x 88% of its box around its
// centre, and it is drawn later.
inline void expectCoverHides(const vel::SceneObject& cover, const vel::SceneObject& picture) {
    const Box c = spriteBox(cover);
    const Box solid{c.x0 + 0.05f * c.width(), c.y0 + 0.06f * c.height(), c.x1 - 0.05f * c.width(), c.y1 - 0.06f * c.height()};
    EXPECT_TRUE(spriteBox(picture).inside(solid)) << cover.id();
    EXPECT_GT(cover.sprite()->drawOrder * 1000 + cover.index(), picture.sprite()->drawOrder * 1000 + picture.index()) << cover.id();
}

// Every label has a width it shrinks to, and one on a plate stays within the plate.
inline void expectLabelsFitPlates(const vel::Scene& scene) {
    for (const auto& o : scene.objects()) {
        const vel::Label* l = o->label();
        if (!l) continue;
        EXPECT_GT(l->maxWidth, 0.0f) << o->id();   // with no limit it could outgrow what it sits on
        const vel::Sprite* plate = o->sprite();
        if (!plate || l->maxWidth <= 0.0f) continue;
        const float left = -plate->pivot.x * plate->size.x, right = (1.0f - plate->pivot.x) * plate->size.x;
        EXPECT_GE(l->offset.x - l->maxWidth / 2, left - 1e-4f) << o->id();
        EXPECT_LE(l->offset.x + l->maxWidth / 2, right + 1e-4f) << o->id();
    }
}

// The box a label may take: its width limit by its height, around its offset.
inline Box labelBox(const vel::SceneObject& o) {
    const vel::Label& l = *o.label();
    const auto pl = o.placement2D();
    const vel::Vec2 c = o.transformPoint2D(l.offset);
    const float hw = 0.5f * l.maxWidth * pl.scale.x, hh = 0.5f * l.height * pl.scale.y;
    return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

// Where a tap on a control leaves the character: standing on the control's middle (every
// release also sets the walk target). There it stands no higher than `horizon`, and nothing
// drawn in front of it covers more than half of its picture. Counted are the pictures drawn
// now, save those that move (characters, animals, markers); the character is drawn at its
// order now, or at 5 inside a zone "aaa". `scaleAt` gives its scale at a spot (depth zones).
// Returns how many controls it saw.
inline int expectControlsLeaveTheCharacterSeenOnTheGround(const vel::Scene& scene, const vel::SceneObject& hero, float horizon,
                                                          const std::function<float(vel::Vec2)>& scaleAt = {}) {
    std::vector<const vel::SceneObject*> markers;
    for (const auto& o : scene.objects()) {
        if (const auto* m = o->getComponent<LampMarker>()) markers.push_back(m->marker);
        if (const auto* m = o->getComponent<TapMarker>()) markers.push_back(m->marker);
    }
    const auto moves = [&](const vel::SceneObject* o) {
        for (; o; o = o->parent())
            if (o->animator() || o->getComponent<Wanderer>() || o->getComponent<Enenmy>() || o->getComponent<Move>() ||
                o->getComponent<StartScript>() || std::find(markers.begin(), markers.end(), o) != markers.end())
                return true;
        return false;
    };
    const auto inFrontZone = [&](vel::Vec2 at) {
        for (const auto& o : scene.objects())
            if (o->name() == "aaa" && o->collider() && Box{at.x, at.y, at.x, at.y}.inside(colliderBox(*o), 0.0f)) return true;
        return false;
    };
    int seen = 0;
    for (const auto& c : scene.objects()) {
        const vel::Button* b = c->button();
        if (!b || (b->size.x == 0 && b->size.y == 0) || !c->activeInHierarchy() || !c->sprite()) continue;
        ++seen;
        const vel::Vec2 at = c->placement2D().centre;
        EXPECT_LE(at.y, horizon + 1e-4f) << c->id() << ": a tap there sends the character into the sky";
        const vel::Sprite& hs = *hero.sprite();
        const float s = scaleAt ? scaleAt(at) : hero.placement2D().scale.y;
        const float w = hs.size.x * s, h = hs.size.y * s;
        const Box body{at.x - hs.pivot.x * w, at.y - hs.pivot.y * h, at.x + (1 - hs.pivot.x) * w, at.y + (1 - hs.pivot.y) * h};
        const int order = inFrontZone(at) ? std::max(5, hs.drawOrder) : hs.drawOrder;
        for (const auto& o : scene.objects()) {
            const vel::Sprite* sp = o->sprite();
            if (o.get() == &hero || !sp || !sp->visible || !o->activeInHierarchy() || moves(o.get())) continue;
            if (sp->drawOrder < order || (sp->drawOrder == order && o->index() < hero.index())) continue;
            const Box p = spriteBox(*o);
            const float shared = std::max(0.0f, std::min(p.x1, body.x1) - std::max(p.x0, body.x0)) *
                                 std::max(0.0f, std::min(p.y1, body.y1) - std::max(p.y0, body.y0));
            EXPECT_LE(shared, 0.5f * body.width() * body.height()) << c->id() << ": the character is hidden behind " << o->id();
        }
    }
    return seen;
}

}  // namespace layout
