// What stays drawn on the ground of each stage: once the character has walked to where it goes
// first and stood there a while, with no tap, no marker is left showing.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime.hpp"
#include "engine/loader.hpp"
#include "engine/scene.hpp"
#include "shell/start_game.hpp"

namespace {

bool marker(const std::string& image) {
    return image.find("point_marker") != std::string::npos || image.find("tap_marker") != std::string::npos;
}

}  // namespace

TEST(StageGround, NoMarkerStaysOnTheGroundWithoutATap) {
    for (int scene : {2, 3, 4}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        vel::Runtime rt{VELMORA_TEST_ASSETS};
        rt.setLogSink([](const std::string&) {});
        rt.setSceneList(vel::loadSceneList(rt.assets()));
        rt.loadSceneNow(scene);
        rt.frame(1.0f / 60.0f, {});
        rt.findById("choice")->getComponent<StartGame>()->Chose1();
        for (int i = 0; i < 60 * 20; ++i) rt.frame(1.0f / 60.0f, {});
        ASSERT_TRUE(rt.findById("point")->activeInHierarchy());   // shown with the character
        for (const auto& o : rt.scene()->objects()) {
            const vel::Sprite* s = o->sprite();
            if (o->activeInHierarchy() && s && s->visible) EXPECT_FALSE(marker(s->image)) << o->id() << " draws " << s->image;
        }
    }
}
