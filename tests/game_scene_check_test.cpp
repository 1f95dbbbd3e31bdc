// The shipped stage 1 with one thing taken away (or pointed elsewhere) that a component uses:
// each of these scenes used to pass the check and then crash in play; now the loader refuses it
// with one line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "engine/loader.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "json_edit.hpp"

using ::testing::HasSubstr;
using etest::Json;

namespace {

// Hands back a reference into the document, not a copy, so that a later edit reaches the text
// dumped for the second load. The first object with the id wins.
Json& object(Json& s, const std::string& id) {
    for (auto& o : s["objects"])
        if (o["id"] == id) return o;
    // Throwing here makes a case fail when the shipped scene no longer has the object. The call
    // runs outside the test's try block, so this is not mistaken for a refusal.
    throw std::runtime_error("no object " + id);
}

// Removes a part; a null removes one that the object takes from its template.
std::function<void(Json&)> without(std::string id, std::string part) {
    // The strings are captured by value because the returned function is kept in the test's
    // parameter and runs long after the arguments are gone.
    return [id, part](Json& s) {
        Json& o = object(s, id);
        if (o.contains("template")) o[part] = nullptr;
        else o.erase(part);
    };
}

// Points a component's field at another object.
std::function<void(Json&)> rewired(std::string id, std::string cls, std::string field, std::string to) {
    // Each component of the class on the object is changed. If none matches, the scene stays as
    // shipped, loads, and the case fails with "accepted".
    return [id, cls, field, to](Json& s) {
        for (auto& c : object(s, id)["components"])
            if (c["class"] == cls) c["fields"][field] = to;
    };
}

// One case: a label that also becomes the test's name, the edit to make, and the texts that must
// each occur somewhere in the message.
struct Taken {
    const char* what;
    std::function<void(Json&)> change;
    std::vector<std::string> says;
    // gtest finds this friend by argument-dependent lookup and prints the label instead of the raw
    // bytes of the struct.
    friend void PrintTo(const Taken& t, std::ostream* os) { *os << t.what; }
};

class Stage1SceneCheck : public ::testing::TestWithParam<Taken> {};

}  // namespace

TEST_P(Stage1SceneCheck, RefusesTheSceneInsteadOfCrashingInPlay) {
    vel::Runtime rt(VELMORA_TEST_ASSETS);
    rt.setLogSink([](const std::string&) {});
    std::string text;
    std::string why;
    // An assertion that stops the test, since parsing an empty text below would only hide the
    // reason held in `why`.
    ASSERT_TRUE(rt.assets().readText("scenes/stage1.json", vel::kSceneFile, text, why));
    Json s = Json::parse(text);
    // Both loads take a dump of the same parsed document, so the second refusal comes from the
    // change and not from the round trip through the parser.
    vel::loadSceneText(rt, s.dump(), "scenes/stage1.json");   // as shipped, it loads
    GetParam().change(s);
    try {
        vel::loadSceneText(rt, s.dump(), "scenes/stage1.json");
        // Reached when the load does not throw. An exception of another type than SceneError
        // passes the handler by and fails the test as well.
        FAIL() << "accepted";
    } catch (const vel::SceneError& e) {
        const std::string msg = e.what();
        // With 0 as the start position, rfind can match at the very beginning and nowhere else, so
        // this is a prefix test.
        EXPECT_EQ(msg.rfind("scenes/stage1.json: ", 0), 0u) << msg;
        for (const auto& part : GetParam().says) EXPECT_THAT(msg, HasSubstr(part));
    }
}

// Adjacent literals join into one expected text, as in the first case, while a comma between them
// makes two parts that are searched for separately, as in the second.
INSTANTIATE_TEST_SUITE_P(
    Shipped, Stage1SceneCheck,
    ::testing::Values(
        Taken{"paint target without a collider", without("tree3", "collider"),
              {"object \"player\" (\"Lily\"): field \"components[0] PlayerMove.colls[3]\": object \"tree3\" (\"Tree03\") "
               "has no collider; PlayerMove uses the collider of the first 29 entries"}},
        Taken{"character without an animation controller", without("player", "animator"),
              {"object \"player\" (\"Lily\"): field \"components[0] PlayerMove.player\"", "has no animation controller"}},
        Taken{"flower without a sprite", without("flower4", "sprite"),
              {"field \"components[1] PlayerPaint.Flowers[4]\": object \"flower4\"", "has no sprite; PlayerPaint uses the "
                                                                                     "sprite of the first 9 entries"}},
        Taken{"brush without a sprite", without("playerBrush", "sprite"),
              {"PlayerPaint.sight\": object \"playerBrush\"", "has no sprite"}},
        Taken{"rival stand point without a collider", without("stand_easel2", "collider"),
              {"object \"rival\" (\"Tom\"): field \"components[0] ChMove.colls[2]\"", "has no collider"}},
        Taken{"rival copy colour without a sprite", without("colorref", "sprite"),
              {"field \"components[1] MovePoint.colorref\"", "has no sprite"}},
        Taken{"lamp colour without a sprite", without("lamp5", "sprite"),
              {"ColorSheep[4]\": object \"lamp5\"", "has no sprite"}},   // the lamp panel or the lamp ring
        Taken{"sleeper's look pointed at an object without a controller", rewired("rival", "SleepLook", "sleeper", "fence3"),
              {"field \"components[5] SleepLook.sleeper\"", "has no animation controller"}},
        Taken{"sleep zone without a collider", without("tired", "collider"),
              {"object \"sleepLamp\" (\"SleepLamp\"): field \"components[0] Light.Tired\"", "has no collider"}}),
    [](const ::testing::TestParamInfo<Taken>& i) {
        // gtest accepts letters, digits and underscores in a name, so "flower without a sprite"
        // becomes flower_without_a_sprite. Labels must still differ after this replacement. The
        // cast matters because isalnum is undefined for a negative char.
        std::string n;
        for (const char* c = i.param.what; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });
