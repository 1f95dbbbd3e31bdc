// The one list of a scene file's pictures: what the loader checks ahead, a preload decodes and
// the renderer prepares.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/animator.hpp"
#include "engine/assets.hpp"
#include "engine/json_doc.hpp"
#include "engine/loader.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/scene_pictures.hpp"
#include "engine_support.hpp"

namespace {

std::vector<std::string> picturesOf(const std::string& sceneText) {
    vel::AssetStore assets(etest::fixtureRoot());
    vel::JsonDoc doc(sceneText, 64);
    return vel::scenePictures(assets, doc);
}

using List = std::vector<std::string>;
const List kWalkerFrames{"art/idle_0.svg", "art/walk_0.svg", "art/walk_1.svg", "art/paint_0.svg", "art/paint_1.svg"};

List join(List a, const List& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(ScenePictures, SpritesTemplatesAndControllerFramesEachOnceInTheOrderNamed) {
    struct Case {
        const char* what;
        std::string objects;
        std::string templates;
        List expected;
    };
    const Case cases[] = {
        {"sprites, the same twice",
         R"({"sprite": {"image": "art/wide.svg"}}, {"sprite": {"image": "art/square.svg"}}, {"sprite": {"image": "art/wide.svg"}})",
         "{}", {"art/wide.svg", "art/square.svg"}},
        {"from a template, and one over it",
         R"({"template": "pic"}, {"template": "pic", "sprite": {"image": "art/square.svg"}})",
         R"({"pic": {"sprite": {"image": "art/wide.svg", "size": [1, 1]}}})", {"art/wide.svg", "art/square.svg"}},
        {"through a chain of templates", R"({"template": "b"})",
         R"({"a": {"sprite": {"image": "art/wide.svg"}}, "b": {"template": "a", "name": "B"}})", {"art/wide.svg"}},
        {"a template's sprite taken away", R"({"template": "pic", "sprite": null})",
         R"({"pic": {"sprite": {"image": "art/wide.svg"}}})", {}},
        {"a controller's frames after its sprite, read once",
         R"({"sprite": {"image": "art/square.svg"}, "animator": {"controller": "anim/walker.json"}},
            {"sprite": {"image": "art/idle_0.svg"}, "animator": {"controller": "anim/walker.json"}})",
         "{}", join({"art/square.svg"}, kWalkerFrames)},
        {"what cannot be read adds nothing",
         R"(3, {"template": "nope", "sprite": {"image": "art/huge.svg"}}, {"template": "loop"},
            {"sprite": {"image": ""}}, {"sprite": {"image": 7}}, {"sprite": "art/nosize.svg"},
            {"animator": {"controller": "anim/missing.json"}}, {"sprite": {"image": "art/wide.svg"}})",
         R"({"loop": {"template": "loop", "sprite": {"image": "art/huge.png"}}})", {"art/wide.svg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(picturesOf(R"({"templates": )" + c.templates + R"(, "objects": [)" + c.objects + "]}"), c.expected);
    }
}

// For every scene the game ships, the list from its file is exactly what its built objects show
// (sprites and their controllers' frames, in scene order), and the loader hands it to the scene.
TEST(ScenePictures, EveryShippedSceneListsWhatItsObjectsShow) {
    vel::Runtime rt(VELMORA_TEST_ASSETS);
    rt.setLogSink([](const std::string&) {});
    for (const std::string& file : vel::loadSceneList(rt.assets())) {
        SCOPED_TRACE(file);
        const auto scene = vel::loadSceneFile(rt, file);
        List shown;
        auto add = [&](const std::string& rel) {
            if (std::find(shown.begin(), shown.end(), rel) == shown.end()) shown.push_back(rel);
        };
        for (const auto& o : scene->objects()) {
            if (const vel::Sprite* s = o->sprite()) add(s->image);
            if (const vel::Animator* a = o->animator(); a && a->controller())
                for (const auto& st : a->controller()->states)
                    for (const auto& f : st.frames) add(f);
        }
        EXPECT_GT(shown.size(), 1u);
        EXPECT_EQ(scene->pictures(), shown);
    }
}
