#pragma once
// A stage as shipped, loaded from the real scene list at its index, with Lily chosen against Tom
// (on a stage that offers the choice), and played through taps and button presses.

#include <gtest/gtest.h>

#include <string>

#include "engine/loader.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/scene_object.hpp"
#include "shell/start_game.hpp"

template <int SceneIndex, class Walker, class Painter>
class StagePlay : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        rt.setLogSink([](const std::string&) {});
        rt.setSceneList(vel::loadSceneList(rt.assets()));
        rt.loadSceneNow(SceneIndex);
        frame();   // starts run
        // Chosen without a tap: a tap would also be a walk target.
        if (vel::SceneObject* choice = rt.findById("choice")) {
            choice->getComponent<StartGame>()->Chose1();
            frame();
        }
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
    // One frame in which the pointer is pressed and released over `world`.
    void releaseAt(vel::Vec2 world) {
        const vel::Vec3 s = rt.worldToScreen({world.x, world.y, 0});
        vel::FrameInput in;
        in.pressed = in.released = true;
        in.pointer = {s.x, s.y};
        frame(in);
    }
    void click(const char* id) { releaseAt(byId(id).placement2D().centre); }

    Walker& walker() { return *byId("player").template getComponent<Walker>(); }
    Painter& paint() { return *byId("player").template getComponent<Painter>(); }
    vel::Vec2 feet() {
        const vel::Vec3 p = byId("player").position();
        return {p.x, p.y};
    }
    // Runs until the character stands on its target, then until any paint sequence that its
    // arrival started has ended (the walker is back on).
    void settle(int limit = 60 * 30) {
        int i = 0;
        for (; i < limit && feet() != walker().walkTarget(); ++i) frame();
        frames(2);   // the targets open on the standing frame; the contact begins on the next
        for (; i < limit && !walker().enabled(); ++i) frame();
        if (i >= limit) FAIL() << "the character never came to rest";
    }

    vel::Runtime rt{VELMORA_TEST_ASSETS};
};

// Where a tap reaches a target: the middle of its collider.
inline vel::Vec2 colliderCentre(const vel::SceneObject& o) { return o.transformPoint2D(o.collider()->offset); }
