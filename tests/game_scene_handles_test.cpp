// The shipped scenes with a zone or a parameter misspelt: the loader refuses each with one line
// instead of letting a contact or a boolean silently miss; zones a stage may lack stay optional.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/assets.hpp"
#include "engine/loader.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"

using ::testing::HasSubstr;

namespace {

// One case: the scene to load, the text replacements that misspell a name, and the parts the
// refusal must contain. The label also gives the test its name.
struct Misspelt {
    const char* what;
    const char* scene;
    std::vector<std::pair<std::string, std::string>> edits;   // every occurrence of each
    std::vector<std::string> says;
    friend void PrintTo(const Misspelt& m, std::ostream* os) { *os << m.what; }
};

// Reports an unreadable file as a failure but still returns, with whatever text there is: gtest's
// ASSERT macros return void and cannot be used in a function that returns a string.
std::string shipped(vel::Runtime& rt, const std::string& rel) {
    std::string text, why;
    if (!rt.assets().readText(rel, vel::kSceneFile, text, why)) ADD_FAILURE() << rel << ": " << why;
    return text;
}

// Works on the raw text and not on parsed JSON, so each `from` must match the file's spacing
// exactly. The pairs are applied in order, and a later one sees the result of the earlier ones.
std::string edited(std::string text, const std::vector<std::pair<std::string, std::string>>& edits) {
    for (const auto& [from, to] : edits) {
        std::size_t n = 0;
        // The search goes on behind the inserted text. The SleepLook case needs this: its
        // replacement begins with the very text that is searched for, so starting again at `at`
        // would find it for ever.
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()), ++n)
            text.replace(at, from.size(), to);
        // Without this count, an edit that matched nothing would leave the scene as shipped, and
        // the test would complain about the loader instead of the stale search text.
        if (n == 0) ADD_FAILURE() << "the scene has no " << from;
    }
    return text;
}

class ShippedSceneHandles : public ::testing::TestWithParam<Misspelt> {};

}  // namespace

TEST_P(ShippedSceneHandles, RefusesTheMisspeltNameInOneLine) {
    const Misspelt& m = GetParam();
    vel::Runtime rt(VELMORA_TEST_ASSETS);
    rt.setLogSink([](const std::string&) {});
    const std::string text = shipped(rt, m.scene);
    vel::loadSceneText(rt, text, m.scene);   // as shipped, it loads
    try {
        // The edits are made on a copy of the text that has just loaded, so the misspelling is the
        // one difference between the two loads.
        vel::loadSceneText(rt, edited(text, m.edits), m.scene);
        FAIL() << "accepted";
    } catch (const vel::SceneError& e) {
        const std::string msg = e.what();
        EXPECT_EQ(msg.rfind(std::string(m.scene) + ": ", 0), 0u) << msg;
        // A message of several lines would still contain the expected parts, so the single line
        // has to be checked on its own.
        EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
        for (const auto& part : m.says) EXPECT_THAT(msg, HasSubstr(part));
    }
}

// Raw strings keep the JSON quotes readable. The stand point case uses ordinary literals because
// \xC3\xB6, the two UTF-8 bytes of ö, would not be read as escapes in a raw string. The SleepLook
// case misspells nothing that is there: it adds a `param` field with a name the rival's controller
// lacks.
INSTANTIATE_TEST_SUITE_P(
    Shipped, ShippedSceneHandles,
    ::testing::Values(
        Misspelt{"sleep zone", "scenes/stage1.json", {{R"("id": "tired", "name": "tired")", R"("id": "tired", "name": "tird")"}},
                 {R"(no object named "tired" has a collider; Tired)", "reacts to touching it"}},
        Misspelt{"route trigger", "scenes/stage1.json", {{R"("name": "ccc")", R"("name": "cc")"}},
                 {R"(object "rival" ("Tom"): field "components[0] ChMove": no object named "ccc" has a collider; )"
                  R"(ChMove reacts to touching it)"}},
        Misspelt{"boolean the sleep look reads", "scenes/stage1.json",
                 {{R"("class": "SleepLook", "fields": {"sleeper": "rival",)",
                   R"("class": "SleepLook", "fields": {"sleeper": "rival", "param": "an2tslep",)"}},
                 {R"(SleepLook.sleeper": the animation controller)",
                  R"(of object "rival" ("Tom") has no parameter "an2tslep"; SleepLook uses it (its field "param"))"}},
        Misspelt{"depth zone", "scenes/stage3.json", {{R"("name": "Scale1")", R"("name": "Scale 1")"}},
                 {R"(no object named "Scale1" has a collider)"}},
        Misspelt{"layer zone", "scenes/stage2.json", {{R"("name": "Layord0")", R"("name": "Layord1")"}},
                 {R"(no object named "Layord0" has a collider; Layerorder reacts to touching it)"}},
        Misspelt{"tutorial rival's stand point", "scenes/tutorial.json",
                 {{"\"id\": \"stand_easel0\", \"name\": \"s\xC3\xB6vale0\"", "\"id\": \"stand_easel0\", \"name\": \"s\xC3\xB6vale1\""}},
                 {"stageTables \"MovePointTutorial\": field \"easel\": no object of the scene is named \"s\xC3\xB6vale0\""}},
        Misspelt{"tutorial's draw-order zone", "scenes/tutorial.json", {{R"("name": "aaa")", R"("name": "aab")"}},
                 {R"(no object named "aaa" has a collider; OnTriger reacts to touching it)"}}),
    [](const ::testing::TestParamInfo<Misspelt>& i) {
        // Spaces and apostrophes are not allowed in a gtest name, so "tutorial's draw-order zone"
        // becomes tutorial_s_draw_order_zone.
        std::string n;
        for (const char* c = i.param.what; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });

// Stage 1 without its draw-order zones still loads: the painters and the animals do without
// them, as stages 2 and 3 do.
TEST(ShippedSceneHandles, ZonesAStageMayLackAreNotRequired) {
    vel::Runtime rt(VELMORA_TEST_ASSETS);
    rt.setLogSink([](const std::string&) {});
    // The zones are renamed, not removed, which is enough because they are looked up by name.
    // `edited` also fails the test if either name is no longer in the scene, so this cannot pass
    // without having changed anything.
    const std::string text =
        edited(shipped(rt, "scenes/stage1.json"), {{R"("name": "aaa")", R"("name": "front")"}, {R"("name": "bbb")", R"("name": "animals")"}});
    EXPECT_NO_THROW(vel::loadSceneText(rt, text, "scenes/stage1.json"));
}
