// Animator controller files: what is read from one, and the one-line refusal of a broken one,
// naming the file and the place in it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/animator.hpp"
#include "engine/assets.hpp"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// Checks what vel::AssetStore makes of an animator controller's JSON, good or broken. The fixture
// gives each test a folder of its own with one small SVG for states to name as a frame; the test
// writes c.json beside it and opens a store rooted there. One test compares the parsed fields of a
// valid file, the other sends a table of broken texts through refusal() and compares the messages.
// The image has to be on disk before a controller is read, since a frame without a file is itself
// refused.
class ControllerFile : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("velmora-controller-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left; a folder that is
        // not there is no error.
        fs::remove_all(root);
        fs::create_directories(root / "art");
        write("art/a.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>)");
    }
    void TearDown() override { fs::remove_all(root); }
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // a store opens the file.
    void write(const std::string& rel, const std::string& text) { std::ofstream(root / rel, std::ios::binary) << text; }
    // The refusal's message, or "" when the controller reads.
    std::string refusal(const std::string& text) {
        write("c.json", text);
        // A new store for each text, so no answer can come from a controller an earlier case
        // loaded under the same name.
        vel::AssetStore store(root.string());
        try {
            store.controller("c.json");
        } catch (const vel::SceneError& e) {
            return e.what();
        }
        // The caller's prefix check fails on this empty text, so a broken file that reads without
        // complaint fails its case.
        return "";
    }

    fs::path root;
};

}  // namespace

TEST_F(ControllerFile, ReadsStatesTransitionsAndEvents) {
    // A raw string takes no escapes, so the UTF-8 byte order mark stands in an ordinary literal
    // joined to its front; the reader has to skip it.
    write("c.json", "\xEF\xBB\xBF" R"({
      "comment": "other members are left alone",
      "params": ["walk", "paint"],
      "states": [{"name": "idle", "frames": ["art/a.svg"]},
                 {"name": "walk", "frames": ["art/a.svg", "art/a.svg"], "fps": 12.5, "loop": false}],
      "initial": "walk",
      "transitions": [{"from": "*", "to": "idle", "when": {"paint": true, "walk": false}}],
      "events": [{"state": "walk", "frame": 1, "call": "Steps.Step"}, {"state": "idle", "enter": true, "call": "A.B"}]
    })");
    vel::AssetStore store(root.string());
    const vel::AnimatorController& c = store.controller("c.json");
    EXPECT_EQ(c.params, (std::vector<std::string>{"walk", "paint"}));
    ASSERT_EQ(c.states.size(), 2u);
    EXPECT_EQ(c.states[0].fps, 8.0f) << "the rate when none is given";
    EXPECT_TRUE(c.states[0].loop);
    EXPECT_EQ(c.states[1].fps, 12.5f);
    EXPECT_FALSE(c.states[1].loop);
    // State names become indexes: "walk" is the second state, hence 1.
    EXPECT_EQ(c.initial, 1);
    ASSERT_EQ(c.transitions.size(), 1u);
    EXPECT_EQ(c.transitions[0].from, -1);
    ASSERT_EQ(c.transitions[0].when.size(), 2u);
    // "paint" is first in "when" but second in "params", so condition 0 holds index 1; in the
    // order of "params" it would hold 0.
    EXPECT_EQ(c.transitions[0].when[0].param, 1);   // in the file's order
    EXPECT_TRUE(c.transitions[0].when[0].value);
    ASSERT_EQ(c.events.size(), 2u);
    EXPECT_EQ(c.events[0].frame, 1);
    EXPECT_EQ(c.events[0].className, "Steps");
    EXPECT_EQ(c.events[0].handler, "Step");
    EXPECT_TRUE(c.events[1].enterOnly);
}

TEST_F(ControllerFile, RefusesABrokenOneNamingTheFileAndThePlace) {
    const std::string state = R"({"name": "idle", "frames": ["art/a.svg"]})";
    // Puts the members after a valid parameter list and a valid "idle" state, so the only thing to
    // refuse is in the members.
    auto with = [&](const std::string& members) { return R"({"params": ["walk"], "states": [)" + state + "], " + members + "}"; };
    // Each text goes with a part of its message. Columns count from 1: the first text is 20
    // characters long, so its end is reported at column 21. An entry is named by its index until
    // its name is known, as in states[0].name, and by its name after that.
    const struct {
        std::string text;
        std::string says;
    } cases[] = {
        {R"({"params": ["walk"],)", "not valid JSON (line 1, column 21: unexpected end of the text; expected a member name)"},
        {"[1]", "expected a JSON object with \"params\" and \"states\", got [1]"},
        {R"({"states": []})", "\"params\" expects a list of parameter names"},
        {R"({"params": ["walk", 2], "states": []})", "params[1]: expected a parameter name (a string), got 2"},
        {R"({"params": [], "states": {}})", "\"states\" expects a list of states, got {}"},
        {R"({"params": [], "states": []})", "it has no states"},
        {R"({"params": [], "states": [{"frames": []}]})", "states[0].name: expected the state's name (a string), got nothing"},
        {R"({"params": [], "states": [{"name": "idle", "frames": "art/a.svg"}]})",
         "state \"idle\": \"frames\" expects a list of image paths, got \"art/a.svg\""},
        {R"({"params": [], "states": [{"name": "idle", "frames": ["art/none.svg"]}]})",
         "state \"idle\": image \"art/none.svg\": no such file"},
        {R"({"params": [], "states": [{"name": "idle", "frames": ["art/a.svg"], "fps": "fast"}]})",
         "state \"idle\": expected an fps above 0 and at most 1000, got \"fast\""},
        {R"({"params": [], "states": [{"name": "idle", "frames": ["art/a.svg"], "loop": 1}]})",
         "state \"idle\": \"loop\" is true or false, got 1"},
        {with(R"("initial": "run")"), "initial state \"run\" does not exist"},
        {with(R"("transitions": [{"from": "*", "to": "run", "when": {}}])"),
         "transition * -> run names a state that does not exist"},
        {with(R"("transitions": [{"from": "*", "to": "idle"}])"),
         "transition * -> idle: \"when\" expects an object of parameters and their values, got nothing"},
        {with(R"("transitions": [{"from": "*", "to": "idle", "when": {"wlak": true}}])"),
         "transition * -> idle: unknown parameter \"wlak\""},
        {with(R"("transitions": [{"from": "*", "to": "idle", "when": {"walk": 1}}])"),
         "transition * -> idle: \"walk\" is true or false, got 1"},
        {with(R"("events": [{"state": "idle", "frame": -1, "call": "A.B"}])"),
         "event on \"idle\": expected a frame number from 0, got -1"},
        {with(R"("events": [{"state": "idle", "frame": 1.5, "call": "A.B"}])"),
         "event on \"idle\": expected a frame number from 0, got 1.5"},
        {with(R"("events": [{"state": "idle", "call": "A.B"}])"), "event on \"idle\": expected a frame number from 0, got nothing"},
        {with(R"("events": [{"state": "idle", "enter": "yes", "call": "A.B"}])"),
         "event on \"idle\": \"enter\" is true or false, got \"yes\""},
        {with(R"("events": [{"state": "idle", "enter": true}])"), "event on \"idle\": \"call\": expected Class.Handler (a string), got nothing"},
        {with(R"("events": [{"state": "idle", "enter": true, "call": "AB"}])"), "event call \"AB\" is not Class.Handler"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string msg = refusal(c.text);
        // Searching backwards from position 0 can match only at position 0, so this asks whether
        // the message starts with the prefix.
        EXPECT_EQ(msg.rfind("animator controller \"c.json\": ", 0), 0u) << msg;
        EXPECT_THAT(msg, HasSubstr(c.says));
        EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
    }
}
