#pragma once
// Stage 2 as shipped, loaded from the real scene list, with Lily chosen against Tom.

#include <gtest/gtest.h>

#include <string>

#include "engine/loader.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/scene_object.hpp"
#include "painting/player_paint.hpp"
#include "player/player_move.hpp"
#include "rival/painting/move_point.hpp"
#include "rival/walker/ch_move.hpp"
#include "shell/start_game.hpp"

class Stage2Play : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr int kStage2 = 2;

    void SetUp() override {
        rt.setLogSink([](const std::string&) {});
        rt.setSceneList(vel::loadSceneList(rt.assets()));
        rt.loadSceneNow(kStage2);
        frame();
        // Chosen without a tap: a tap would also be a walk target.
        rt.findById("choice")->getComponent<StartGame>()->Chose1();
        frame();
    }

    void frame(const vel::FrameInput& in = {}) { rt.frame(kDt, in); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    vel::SceneObject& byId(const char* id) {
        vel::SceneObject* o = rt.findById(id);
        EXPECT_NE(o, nullptr) << id;
        return *o;
    }
    void releaseAt(vel::Vec2 world) {
        const vel::Vec3 s = rt.worldToScreen({world.x, world.y, 0});
        vel::FrameInput in;
        in.pressed = in.released = true;
        in.pointer = {s.x, s.y};
        frame(in);
    }
    void click(const char* id) { releaseAt(byId(id).placement2D().centre); }

    PlayerMoveSt2& walker() { return *byId("player").getComponent<PlayerMoveSt2>(); }
    PlayerPaintSt2& paint() { return *byId("player").getComponent<PlayerPaintSt2>(); }
    ChMoveSt2& rivalWalker() { return *byId("rival").getComponent<ChMoveSt2>(); }
    MovePointSt2& rivalPaint() { return *byId("rival").getComponent<MovePointSt2>(); }
    vel::Vec2 feet() {
        const vel::Vec3 p = byId("player").position();
        return {p.x, p.y};
    }
    // Runs until the character stands on its target, then until any paint sequence that its
    // arrival started has ended.
    void settle(int limit = 60 * 30) {
        int i = 0;
        for (; i < limit && feet() != walker().walkTarget(); ++i) frame();
        frames(2);   // the targets open on the standing frame; the contact begins on the next
        for (; i < limit && !walker().enabled(); ++i) frame();
        if (i >= limit) FAIL() << "the character never came to rest";
    }
    // The object a table row's contact comes from: the tinted target, or the easel.
    const vel::SceneObject* contactOf(const PaintRow& row) {
        return row.kind == paint::Kind::Tint ? (paint().*row.list)[row.index] : rt.findByName(row.name);
    }

    vel::Runtime rt{VELMORA_TEST_ASSETS};
};

inline vel::Vec2 reachCentre(const vel::SceneObject& o) { return o.transformPoint2D(o.collider()->offset); }
