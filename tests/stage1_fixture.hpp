#pragma once
// Stage 1 as shipped, loaded from the real scene list, with Lily chosen against Tom.

#include <gtest/gtest.h>

#include <string>

#include "engine/loader.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/scene_object.hpp"
#include "shell/start_game.hpp"

class Stage1Play : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr int kStage1 = 1;

    void SetUp() override {
        rt.setLogSink([](const std::string&) {});
        rt.setSceneList(vel::loadSceneList(rt.assets()));
        rt.loadSceneNow(kStage1);
        frame();   // starts run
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
    // One frame in which the pointer is pressed and released over `world`.
    void releaseAt(vel::Vec2 world) {
        const vel::Vec3 s = rt.worldToScreen({world.x, world.y, 0});
        vel::FrameInput in;
        in.pressed = in.released = true;
        in.pointer = {s.x, s.y};
        frame(in);
    }
    void click(const char* id) { releaseAt(byId(id).placement2D().centre); }

    vel::Runtime rt{VELMORA_TEST_ASSETS};
};
