// The shipped stages with one thing of their stage tables changed: the loader refuses each with
// one line naming the file, the table (or object) and the field, before anything runs.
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

// One refusal case: a stage scene, one text edit to it, and the pieces of the message that edit
// must provoke. The test below reads the named scene, loads it as it stands, applies the edit and
// loads it again, and the second load has to throw. The edit works on raw text, not on parsed
// JSON, so spacing and quotes in a case must match the scene file character for character.
struct Changed {
    // Has two uses: printed as the parameter's value, and turned into the test's name suffix. Two
    // cases must therefore still differ once punctuation has become underscores.
    const char* what;
    const char* scene;
    // An empty `to` deletes the text. The case that drops "recordsStartColour" takes the trailing
    // comma along, so what is left is not broken by a stray comma.
    std::string from, to;   // the text of the shipped scene, and what it becomes
    // Fragments rather than the full message, so a case can leave a part open. "field \"rows[" and
    // ".target\"" pin the field without fixing the row's number.
    std::vector<std::string> says;
    // GoogleTest finds this by argument-dependent lookup and uses it to print the parameter.
    // Without it a failure would show the struct as raw bytes.
    friend void PrintTo(const Changed& c, std::ostream* os) { *os << c.what; }
};

class ShippedStageTables : public ::testing::TestWithParam<Changed> {};

// The row several stage1.json cases start from, each changing one value of it: slot 1 to 29,
// target Tree01 to Tree00, index 1 to 0 or to 12. It has to stay identical to the row in the
// scene, or those cases stop at the search for their text.
const std::string kRow1 = R"({"target": "Tree01", "list": "trees", "index": 1, "kind": "tint", "slot": 1})";

}  // namespace

// Loads the same scene twice in one runtime, first untouched and then edited. As the two texts
// differ in one place, a refusal of the second can be put down to the edit.
TEST_P(ShippedStageTables, RefuseAChangeTheStageCannotPlay) {
    const Changed& c = GetParam();
    // A new runtime for each case, so nothing loaded by one case carries over to the next.
    vel::Runtime rt(VELMORA_TEST_ASSETS);
    // Drops whatever the runtime logs. The verdict rests on the thrown message alone.
    rt.setLogSink([](const std::string&) {});
    // The first operand has to be a std::string, since two C strings cannot be joined with +.
    // "stage1.json" gives "scenes/stage1.json", the same name the message must later begin with.
    const std::string file = std::string("scenes/") + c.scene;
    std::string text, why;
    // Fatal on failure, because the remaining steps need the text; the reason is printed with it.
    ASSERT_TRUE(rt.assets().readText(file, vel::kSceneFile, text, why)) << why;
    // Stands outside the try block on purpose: an exception here fails the test instead of being
    // taken for the expected refusal.
    vel::loadSceneText(rt, text, file);   // as shipped, it loads
    // Finds the first occurrence, and that one alone gets replaced. A case whose text appears more
    // than once in the scene must quote enough around it to make the first match the intended one.
    const std::size_t at = text.find(c.from);
    // Guards the replace below, which would throw std::out_of_range for npos. When a scene is
    // edited and a case no longer matches, this names the text to bring up to date.
    ASSERT_NE(at, std::string::npos) << "not in the shipped scene: " << c.from;
    text.replace(at, c.from.size(), c.to);
    // Only SceneError counts as a refusal. An exception of another type passes the handler and
    // fails the test.
    try {
        vel::loadSceneText(rt, text, file);
        // Reached when the load returns normally, which means the edited scene was taken.
        FAIL() << "accepted";
    } catch (const vel::SceneError& e) {
        const std::string msg = e.what();
        // rfind with start position 0 can match at the very beginning and nowhere else, so this is
        // a "starts with" test. A file name further along in the message would not pass.
        EXPECT_EQ(msg.rfind(file + ": ", 0), 0u) << msg;
        // A newline at the very end counts as well, so the message must come without one.
        EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
        // Each fragment is checked on its own and without stopping, so one run reports every
        // missing one. Their order within the message is not checked.
        for (const auto& part : c.says) EXPECT_THAT(msg, HasSubstr(part));
    }
}

// Many cases sit just past a limit. With 29 slots the valid ones are 0 to 28, so slot 29 is the
// first refused; index 12 needs 13 entries where the list has 10; 30 leading stops exceed a route
// of 29. Indices in messages count from zero: a name put after "time", "b1", "b2" is reported as
// fields[3]. The two startsFromReference cases mirror each other: switched off, the scene's
// Referans becomes an unknown field; switched on, it becomes a missing one. A new case needs its
// own `what`.
INSTANTIATE_TEST_SUITE_P(
    Shipped, ShippedStageTables,
    ::testing::Values(
        Changed{"a class without its table", "stage1.json", R"("PlayerPaint": {"walker")", R"("PlayerPaintX": {"walker")",
                {"object \"player\" (\"Lily\"): field \"components[1].class\"", "the scene has no stage table for PlayerPaint"}},
        Changed{"a table for a class the stage does not use", "stage1.json", R"("ColorScNewCh": {)",
                R"("ColorScNewChSt2": {"walker": "PlayerMoveSt2"}, "ColorScNewCh": {)",
                {"stageTables \"ColorScNewChSt2\"", "no component of the scene has the class ColorScNewChSt2"}},
        Changed{"a field the table no longer uses", "stage1.json",
                R"("ColorScPrite": {"walker": "PlayerMove", "startsFromReference": true})",
                R"("ColorScPrite": {"walker": "PlayerMove", "startsFromReference": false})",
                {"object \"lamps_player\" (\"LampPanel\")", "components[0] ColorScPrite.Referans",
                 "unknown field of ColorScPrite (known: player, ColorSheep, Sight)"}},
        Changed{"a field the table now uses", "stage2.json",
                R"("ColorScPriteSt2": {"walker": "PlayerMoveSt2", "startsFromReference": false})",
                R"("ColorScPriteSt2": {"walker": "PlayerMoveSt2", "startsFromReference": true})",
                {"components[0] ColorScPriteSt2.Referans", "missing; expected an object id"}},
        Changed{"a walker class that does not exist", "stage1.json",
                R"("ColorScPrite": {"walker": "PlayerMove", )", R"("ColorScPrite": {"walker": "PlayerWalk", )",
                {"stageTables \"ColorScPrite\": field \"walker\": unknown component class \"PlayerWalk\""}},
        Changed{"a slot past the progress array", "stage1.json", kRow1,
                R"({"target": "Tree01", "list": "trees", "index": 1, "kind": "tint", "slot": 29})",
                {"stageTables \"PlayerPaint\"", "field \"rows[1].slot\"", "slot 29 is past the progress array (\"slots\": 29)"}},
        Changed{"two rows for one target", "stage1.json", kRow1,
                R"({"target": "Tree00", "list": "trees", "index": 1, "kind": "tint", "slot": 1})",
                {"field \"rows[1].target\"", "a second row for \"Tree00\""}},
        Changed{"two rows for one entry", "stage1.json", kRow1,
                R"({"target": "Tree01", "list": "trees", "index": 0, "kind": "tint", "slot": 1})",
                {"field \"rows[1].index\"", "a second row for entry 0 of its list"}},
        Changed{"a row whose target no object is named", "stage3.json", R"({"target": "Wheat02")",
                R"({"target": "Wheat22")", {"field \"rows[", ".target\"", "no object of the scene is named \"Wheat22\""}},
        Changed{"an easel off its cover list", "stage3.json",
                R"("list": "Backg", "index": 3, "kind": "uncover")", R"("list": "Flowers", "index": 3, "kind": "uncover")",
                {".kind\"", "easels uncover their cover in \"Backg\", and only they"}},
        Changed{"a list shorter than the rows read", "stage1.json", kRow1,
                R"({"target": "Tree01", "list": "trees", "index": 12, "kind": "tint", "slot": 1})",
                {"object \"player\" (\"Lily\")", "PlayerPaint.trees", "the list has 10 entries; PlayerPaint needs at least 13"}},
        Changed{"a gate that no row has", "stage2.json", R"("gate": "flower010")", R"("gate": "flower011")",
                {"stageTables \"PlayerPaintSt2\"", "field \"gate\"", "no row has the target \"flower011\""}},
        Changed{"the clean-brush rule without the starting colour", "stage2.json", R"("recordsStartColour": true,)", "",
                {"field \"cleanBrushRule\"", "set \"recordsStartColour\""}},
        Changed{"a mistyped list", "stage2.json", R"("list": "GardenTools")", R"("list": "Gardentools")",
                {"stageTables \"PlayerPaintSt2\"", "expected one of \"trees\", \"GardenTools\", \"Flowers\", \"HouseParts\", \"Backg\", "
                                                   "got \"Gardentools\""}},
        Changed{"a rival row whose stand point no object is named", "stage2.json", R"({"standPoint": "house3")",
                R"({"standPoint": "house33")", {"stageTables \"MovePointSt2\"", ".standPoint\"", "no object of the scene is named \"house33\""}},
        Changed{"a rival easel row on a copy list", "stage1.json", R"("list": "Backg", "index": 4, "kind": "easel")",
                R"("list": "trees", "index": 4, "kind": "easel")", {"stageTables \"MovePoint\"", "list and kind disagree"}},
        Changed{"an unknown field of a rival row", "stage3.json", R"({"standPoint": "cherry1")", R"({"stand": "x", "standPoint": "cherry1")",
                {"stageTables \"MovePointSt3\"", ".stand\"", "unknown field (known: standPoint, list, index, kind, tested, buttons)"}},
        Changed{"a tutorial lesson on an object the scene does not have", "tutorial.json", R"("arrow": "arrow")",
                R"("arrow": "Arrow")", {"stageTables \"PlayerPaintTutorial\"", "field \"arrow\"", "no object of the scene is named \"Arrow\""}},
        // the tap walker: a stage without depth zones takes no scale pair
        Changed{"scale pair on a walker without depth", "stage1.json", R"("dia": "playerTag", "colls")",
                R"("dia": "playerTag", "a": 0.5, "colls")", {"PlayerMove.a\": unknown field"}},
        Changed{"walker switching more targets than it has", "tutorial.json", R"("switchedColliders": 3)",
                R"("switchedColliders": 4)", {"PlayerMoveTutorial.colls", "4"}},
        Changed{"walker table with a mistyped flag", "stage2.json", R"("startsAtPoint": true, "depthZones": false)",
                R"("startsAtPoint": 1, "depthZones": false)", {"stageTables \"PlayerMoveSt2\": field \"startsAtPoint\"", "true or false"}},
        // the rival walker
        Changed{"more leading stops than the route has", "stage1.json", R"("leading": 8,)", R"("leading": 30,)",
                {"stageTables \"ChMove\": field \"leading\"", "30 leading positions on a route of 29"}},
        Changed{"rival fields without one it reads", "stage1.json", R"("player", "colls", "Obj", "Ref", "speed", "dia"], "animation": "player", "brushFromColour": true)",
                R"("player", "colls", "Obj", "Ref", "speed"], "animation": "player", "brushFromColour": true)",
                {"stageTables \"ChMove\": field \"fields\"", "\"dia\""}},
        Changed{"rival field that no rival walker has", "stage2.json", R"(["time", "b1", "b2", "coli")",
                R"(["time", "b1", "b2", "colour", "coli")", {"field \"fields[3]\"", "unknown field \"colour\""}},
        Changed{"rival field declared twice", "stage2.json", R"(["time", "b1", "b2", "coli")",
                R"(["time", "b1", "b2", "b1", "coli")", {"field \"fields[3]\"", "declared twice"}},
        Changed{"depth field on a rival without depth", "stage1.json", R"("Ref", "speed", "dia"], "animation": "player", "brushFromColour": true)",
                R"("Ref", "a", "speed", "dia"], "animation": "player", "brushFromColour": true)", {"field \"fields[11]\"", "depth"}},
        Changed{"rival fields that are not a list of names", "stage3.json", R"("fields": ["time", "b1", "b2", "sight", "point", "color", "coli", "player", "colls", "Obj", "Ref", "a")",
                R"("fields": ["time", 1, "b2", "sight", "point", "color", "coli", "player", "colls", "Obj", "Ref", "a")",
                {"stageTables \"ChMoveSt3\": field \"fields[1]\"", "expected a string"}},
        Changed{"rival repeats past the route", "stage2.json", R"("repeatAt": 10, "repeats": 2)", R"("repeatAt": 47, "repeats": 2)",
                {"field \"repeats\"", "repeat past the route's 49"}},
        Changed{"rival animation of no kind", "stage2.json", R"("animation": "enemyTag")", R"("animation": "enemy")",
                {"field \"animation\"", "\"player\", \"enemyTag\""}},
        Changed{"rival route longer than its stand points", "stage3.json", R"("positions": 44,)", R"("positions": 46,)",
                {"ChMoveSt3.colls", "46"}},
        // the sleeps
        Changed{"sleep stopping the other character's walker", "stage1.json", R"("walker": "PlayerMove", "hidesButtons": true)",
                R"("walker": "ChMove", "hidesButtons": true)", {"TiredSt1.Pm", "carries no ChMove component"}},
        Changed{"sleep with two walker fields", "stage2.json", R"("fields": ["ch", "Button"])", R"("fields": ["ch", "Pm", "Button"])",
                {"stageTables \"TiredAi\": field \"fields\"", "2 walker fields"}},
        Changed{"sleep hiding buttons it does not declare", "stage1.json", R"("fields": ["ch"], "walker": "ChMove", "hidesButtons": false)",
                R"("fields": ["ch"], "walker": "ChMove", "hidesButtons": true)", {"stageTables \"TiredAiSt1\"", "\"Button\""}},
        Changed{"sleep holding a class that does not exist", "stage2.json", R"("holds": ["ChMoveSt2", "MovePointSt2"])",
                R"("holds": ["ChMoveSt2", "MovePointSt9"])",
                {"stageTables \"TiredAi\": field \"holds[1]\": unknown component class \"MovePointSt9\""}},
        // the animals and the near order
        Changed{"wanderer of no kind of animation", "stage3.json", R"("DeerBehav": {"animation": "dogTag")",
                R"("DeerBehav": {"animation": "dog")", {"stageTables \"DeerBehav\": field \"animation\"", "\"dogTag\""}},
        Changed{"wanderer setting the pause a fixed-pause kind has not", "stage1.json", R"("speed": 0.5, "time": 2.0)",
                R"("speed": 0.5, "time": 2.0, "WaitTime": 1.0)", {"Randpmmove.WaitTime\": unknown field"}},
        Changed{"near order with one name for two fields", "stage1.json", R"("nearDistanceField": "c")",
                R"("nearDistanceField": "Balls")", {"stageTables \"LOrder\"", "a name of its own"}}),
    [](const ::testing::TestParamInfo<Changed>& i) {
        // Builds the suffix of the test's name, for which GoogleTest accepts letters, digits and
        // underscores and requires uniqueness within the suite.
        std::string n;
        // Replaces character by character without merging, so "a class without its table" becomes
        // "a_class_without_its_table". The cast matters because isalnum is undefined for a
        // negative char other than EOF.
        for (const char* c = i.param.what; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });
