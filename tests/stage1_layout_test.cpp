// Stage 1 as shipped, checked for what a child trips over: controls too small to hit or outside
// the 16:9 frame, labels that could outgrow their plates, and stand points or targets so close
// that one pose reaches two of them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "painting/player_paint.hpp"
#include "player/player_move.hpp"
#include "rival/walker/ch_move.hpp"
#include "stage1_fixture.hpp"

namespace {

constexpr float kMinButtonPixels = 80.0f;

struct Box {
    float x0, y0, x1, y1;
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    Box grown(float w, float h) const { return {x0 - w / 2, y0 - h / 2, x1 + w / 2, y1 + h / 2}; }
};

Box colliderBox(const vel::SceneObject& o) {
    const auto pl = o.placement2D();
    const vel::Vec2 c = o.transformPoint2D(o.collider()->offset);
    const float hw = 0.5f * o.collider()->size.x * pl.scale.x, hh = 0.5f * o.collider()->size.y * pl.scale.y;
    return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

// The box of `who`'s collider when `who` stands with its position on `at`.
Box colliderAt(const vel::SceneObject& who, vel::Vec2 at) {
    const auto pl = who.placement2D();
    const vel::Vec2 off = who.collider()->offset;
    const float cx = at.x + off.x * pl.scale.x, cy = at.y + off.y * pl.scale.y;
    const float hw = 0.5f * who.collider()->size.x * pl.scale.x, hh = 0.5f * who.collider()->size.y * pl.scale.y;
    return {cx - hw, cy - hh, cx + hw, cy + hh};
}

class Stage1Layout : public Stage1Play {
protected:
    float pixelsPerUnit() {
        const vel::Camera& cam = *rt.scene()->mainCamera()->camera();
        return cam.logicalSize.y / (2.0f * cam.orthoHalfHeight);
    }
    vel::Vec2 halfFrame() {
        const vel::Camera& cam = *rt.scene()->mainCamera()->camera();
        return {cam.logicalSize.x / pixelsPerUnit() / 2, cam.orthoHalfHeight};
    }
};

}  // namespace

TEST_F(Stage1Layout, EveryButtonAndLampIsBigEnoughAndInsideTheFrame) {
    const float ppu = pixelsPerUnit();
    const vel::Vec2 half = halfFrame();
    int seen = 0;
    for (const auto& o : rt.scene()->objects()) {
        const vel::Button* b = o->button();
        if (!b || (b->size.x == 0 && b->size.y == 0)) continue;   // pressed by a key only
        ++seen;
        const auto pl = o->placement2D();
        const float w = b->size.x * pl.scale.x * ppu, h = b->size.y * pl.scale.y * ppu;
        EXPECT_GE(w, kMinButtonPixels) << o->id();
        EXPECT_GE(h, kMinButtonPixels) << o->id();
        const float hw = b->size.x * pl.scale.x / 2, hh = b->size.y * pl.scale.y / 2;
        EXPECT_GE(pl.centre.x - hw, -half.x) << o->id();
        EXPECT_LE(pl.centre.x + hw, half.x) << o->id();
        EXPECT_GE(pl.centre.y - hh, -half.y) << o->id();
        EXPECT_LE(pl.centre.y + hh, half.y) << o->id();
    }
    EXPECT_GE(seen, 6);   // at least the lamps: the check saw the scene's buttons
}

TEST_F(Stage1Layout, LabelsOnPlatesAreKeptWithinThem) {
    for (const auto& o : rt.scene()->objects()) {
        const vel::Label* l = o->label();
        if (!l) continue;
        // A label with no limit could outgrow whatever it sits on.
        EXPECT_GT(l->maxWidth, 0.0f) << o->id();
        const vel::Sprite* plate = o->sprite();
        if (!plate || l->maxWidth <= 0.0f) continue;
        const float left = -plate->pivot.x * plate->size.x, right = (1.0f - plate->pivot.x) * plate->size.x;
        EXPECT_GE(l->offset.x - l->maxWidth / 2, left - 1e-4f) << o->id();
        EXPECT_LE(l->offset.x + l->maxWidth / 2, right + 1e-4f) << o->id();
    }
}

TEST_F(Stage1Layout, NoPoseReachesTwoStandPointsOrTwoTargets) {
    // The rival stands on a stand point: its collider there must touch no other one.
    for (const char* id : {"rival", "rival2"}) {
        SCOPED_TRACE(id);
        const vel::SceneObject& rival = byId(id);
        const ChMove& walker = *rival.getComponent<ChMove>();
        const std::size_t stops = walker.Obj.size();
        for (std::size_t i = 0; i < stops; ++i) {
            const vel::Vec3 at = walker.colls[i]->position();
            const Box body = colliderAt(rival, {at.x, at.y});
            for (std::size_t j = 0; j < stops; ++j)
                if (j != i) EXPECT_FALSE(body.overlaps(colliderBox(*walker.colls[j])))
                    << walker.colls[i]->name() << " reaches " << walker.colls[j]->name();
        }
    }
    // No spot for the player's character touches two targets at once.
    for (const char* id : {"player", "player2"}) {
        SCOPED_TRACE(id);
        const vel::SceneObject& hero = byId(id);
        const Box body = colliderAt(hero, {0, 0});
        const float cw = body.x1 - body.x0, ch = body.y1 - body.y0;
        const PlayerMove& walker = *hero.getComponent<PlayerMove>();
        for (std::size_t i = 0; i < PlayerPaint::kSlots; ++i)
            for (std::size_t j = i + 1; j < PlayerPaint::kSlots; ++j)
                EXPECT_FALSE(colliderBox(*walker.colls[i]).grown(cw, ch).overlaps(colliderBox(*walker.colls[j])))
                    << walker.colls[i]->name() << " and " << walker.colls[j]->name();
    }
}

namespace {
Box tagBox(const vel::SceneObject& tag) {
    const vel::Label& l = *tag.label();
    const auto pl = tag.placement2D();
    const vel::Vec2 c = tag.transformPoint2D(l.offset);
    const float hw = 0.5f * l.maxWidth * pl.scale.x, hh = 0.5f * l.height * pl.scale.y;
    return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}
}  // namespace

TEST_F(Stage1Layout, TheNameTagsStayApartAndOnScreen) {
    const vel::Vec2 half = halfFrame();
    const vel::SceneObject& you = byId("playerTag");
    const vel::SceneObject& rival = byId("rivalTag");
    auto onScreen = [&](const Box& b) { return b.x0 >= -half.x && b.x1 <= half.x && b.y0 >= -half.y && b.y1 <= half.y; };
    int close = 0;
    // Chase the rival for a minute, and check every frame (a tag may be off screen only while
    // its character still is, walking in).
    for (int f = 0; f < 60 * 60; ++f) {
        if (f % 45 == 0) {
            const vel::Vec3 r = byId("rival").position();
            releaseAt({r.x, r.y});
        } else {
            frame();
        }
        const Box a = tagBox(you), b = tagBox(rival);
        const vel::Vec3 r = byId("rival").position();
        if (std::fabs(r.x) <= half.x) {
            ASSERT_TRUE(onScreen(b)) << "frame " << f;
        }
        if (std::fabs(byId("player").position().x) <= half.x) {
            ASSERT_TRUE(onScreen(a)) << "frame " << f;
        }
        ASSERT_FALSE(a.overlaps(b)) << "frame " << f;
        close += std::fabs(byId("player").position().x - r.x) < 1.0f ? 1 : 0;
    }
    EXPECT_GT(close, 60);   // the chase did bring the two together
    // Walked into the top left corner, the tag stays inside.
    releaseAt({-half.x + 0.05f, 3.0f});
    frames(60 * 15);
    EXPECT_TRUE(onScreen(tagBox(you)));
}
