// The walkers', sleeps', animals' and near orders' stage tables in the shipped scenes, each with
// one thing wrong: the loader refuses the scene before it runs, in one line naming the file, the
// table (or the object) and the field.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "engine/loader.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"

using ::testing::HasSubstr;

namespace {

struct Wrong {
    const char* what;
    const char* scene;   // in assets/scenes/
    std::string from, to;   // `from` occurs once in the file
    std::vector<std::string> says;
    friend void PrintTo(const Wrong& w, std::ostream* os) { *os << w.what; }
};

class WrongTable : public ::testing::TestWithParam<Wrong> {};

}  // namespace

TEST_P(WrongTable, IsRefusedInOneLine) {
    const Wrong& w = GetParam();
    vel::Runtime rt(VELMORA_TEST_ASSETS);
    rt.setLogSink([](const std::string&) {});
    const std::string file = std::string("scenes/") + w.scene;
    std::string text, why;
    ASSERT_TRUE(rt.assets().readText(file, vel::kSceneFile, text, why)) << why;
    vel::loadSceneText(rt, text, file);   // as shipped, it loads
    const std::size_t at = text.find(w.from);
    ASSERT_NE(at, std::string::npos) << w.from;
    ASSERT_EQ(text.find(w.from, at + 1), std::string::npos) << "not once: " << w.from;
    text.replace(at, w.from.size(), w.to);
    try {
        vel::loadSceneText(rt, text, file);
        FAIL() << "accepted";
    } catch (const vel::SceneError& e) {
        const std::string msg = e.what();
        EXPECT_EQ(msg.rfind(file + ": ", 0), 0u) << msg;
        EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
        for (const auto& part : w.says) EXPECT_THAT(msg, HasSubstr(part));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, WrongTable,
    ::testing::Values(
        // the tap walker: a stage without depth zones takes no scale pair
        Wrong{"scale pair on a walker without depth", "stage1.json", R"("dia": "playerTag", "colls")",
              R"("dia": "playerTag", "a": 0.5, "colls")", {"PlayerMove.a\": unknown field"}},
        Wrong{"walker switching more targets than it has", "tutorial.json", R"("switchedColliders": 3)",
              R"("switchedColliders": 4)", {"PlayerMoveTutorial.colls", "4"}},
        Wrong{"walker table with a mistyped flag", "stage2.json", R"("startsAtPoint": true, "depthZones": false)",
              R"("startsAtPoint": 1, "depthZones": false)", {"stageTables \"PlayerMoveSt2\": field \"startsAtPoint\"", "true or false"}},
        // the rival walker
        Wrong{"more leading stops than the route has", "stage1.json", R"("leading": 8,)", R"("leading": 30,)",
              {"stageTables \"ChMove\": field \"leading\"", "30 leading positions on a route of 29"}},
        Wrong{"rival fields without one it reads", "stage1.json", R"("player", "colls", "Obj", "Ref", "speed", "dia"], "animation": "player", "brushFromColour": true)",
              R"("player", "colls", "Obj", "Ref", "speed"], "animation": "player", "brushFromColour": true)",
              {"stageTables \"ChMove\": field \"fields\"", "\"dia\""}},
        Wrong{"rival field that no rival walker has", "stage2.json", R"(["time", "b1", "b2", "coli")",
              R"(["time", "b1", "b2", "colour", "coli")", {"field \"fields[3]\"", "unknown field \"colour\""}},
        Wrong{"rival field declared twice", "stage2.json", R"(["time", "b1", "b2", "coli")",
              R"(["time", "b1", "b2", "b1", "coli")", {"field \"fields[3]\"", "declared twice"}},
        Wrong{"depth field on a rival without depth", "stage1.json", R"("Ref", "speed", "dia"], "animation": "player", "brushFromColour": true)",
              R"("Ref", "a", "speed", "dia"], "animation": "player", "brushFromColour": true)", {"field \"fields[11]\"", "depth"}},
        Wrong{"rival fields that are not a list of names", "stage3.json", R"("fields": ["time", "b1", "b2", "sight", "point", "color", "coli", "player", "colls", "Obj", "Ref", "a")",
              R"("fields": ["time", 1, "b2", "sight", "point", "color", "coli", "player", "colls", "Obj", "Ref", "a")",
              {"stageTables \"ChMoveSt3\": field \"fields[1]\"", "expected a string"}},
        Wrong{"rival repeats past the route", "stage2.json", R"("repeatAt": 10, "repeats": 2)", R"("repeatAt": 47, "repeats": 2)",
              {"field \"repeats\"", "repeat past the route's 49"}},
        Wrong{"rival animation of no kind", "stage2.json", R"("animation": "enemyTag")", R"("animation": "enemy")",
              {"field \"animation\"", "\"player\", \"enemyTag\""}},
        Wrong{"rival route longer than its stand points", "stage3.json", R"("positions": 44,)", R"("positions": 46,)",
              {"ChMoveSt3.colls", "46"}},
        // the sleeps
        Wrong{"sleep stopping the other character's walker", "stage1.json", R"("walker": "PlayerMove", "hidesButtons": true)",
              R"("walker": "ChMove", "hidesButtons": true)", {"TiredSt1.Pm", "carries no ChMove component"}},
        Wrong{"sleep with two walker fields", "stage2.json", R"("fields": ["ch", "Button"])", R"("fields": ["ch", "Pm", "Button"])",
              {"stageTables \"TiredAi\": field \"fields\"", "2 walker fields"}},
        Wrong{"sleep hiding buttons it does not declare", "stage1.json", R"("fields": ["ch"], "walker": "ChMove", "hidesButtons": false)",
              R"("fields": ["ch"], "walker": "ChMove", "hidesButtons": true)", {"stageTables \"TiredAiSt1\"", "\"Button\""}},
        Wrong{"sleep holding a class that does not exist", "stage2.json", R"("holds": ["ChMoveSt2", "MovePointSt2"])",
              R"("holds": ["ChMoveSt2", "MovePointSt9"])", {"MovePointSt9"}},
        // the animals and the near order
        Wrong{"wanderer of no kind of animation", "stage3.json", R"("DeerBehav": {"animation": "dogTag")",
              R"("DeerBehav": {"animation": "dog")", {"stageTables \"DeerBehav\": field \"animation\"", "\"dogTag\""}},
        Wrong{"wanderer setting the pause a fixed-pause kind has not", "stage1.json", R"("speed": 0.5, "time": 2.0)",
              R"("speed": 0.5, "time": 2.0, "WaitTime": 1.0)", {"Randpmmove.WaitTime\": unknown field"}},
        Wrong{"near order with one name for two fields", "stage1.json", R"("nearDistanceField": "c")",
              R"("nearDistanceField": "Balls")", {"stageTables \"LOrder\"", "a name of its own"}}),
    [](const ::testing::TestParamInfo<Wrong>& i) {
        std::string n;
        for (const char* c = i.param.what; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });
