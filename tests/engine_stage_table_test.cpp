// Stage tables: a staged behaviour's names share one class, each with the table the scene holds
// under that name; the loader refuses a table that does not fit its schema or its checks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/loader.hpp"
#include "engine_support.hpp"

using ::testing::HasSubstr;

namespace {

enum class Probe { Poke, Prod };

// One entry of the table's row list. A row built in code may rely on these defaults, but one read
// from a scene must give all three fields, since describeRow marks none as optional.
struct ProbeRow {
    std::string name;
    Probe kind = Probe::Poke;
    std::size_t slot = 0;
};

struct ProbeGate {
    std::size_t index = 0;
};

// The values set here are what a table keeps for an optional field it leaves out: a table without
// "pace" runs with 1.0. The required fields, slots and rows, start out empty, so a default-built
// table would not meet the bounds set in describeTable.
struct ProbeTable {
    std::size_t slots = 0;
    bool usesSpare = false;
    float pace = 1.0f;
    ProbeGate gate;
    std::vector<ProbeRow> rows;
    vel::Vec2 spot{};
    vel::ObjectName meets;               // a zone it reacts to, as a handle
    std::vector<vel::ClassRef> holds;    // classes it finds on its own object
};

// One C++ class stands behind both registered names. What differs between them comes from the
// table, which an instance reads through stage(), so code here must not assume that a field such
// as spare was offered by the scene: without usesSpare it stays null.
class TestProbe final : public vel::Staged<ProbeTable> {
    VEL_BEHAVIOUR(TestProbe, ProbeTable)
public:
    vel::ObjectList items;
    vel::SceneObject* spare = nullptr;
    // The note holds the class name and two values of the table, so the trace shows both which
    // table the instance got and that it was readable by the time this callback ran.
    void onCreate() override {
        etest::note(classInfo()->name + " sees " + std::to_string(stage().rows.size()) + " rows, slots " +
                    std::to_string(stage().slots));
    }
};

void describeRow(vel::TableBuilder<ProbeRow>& r) {
    r.field("name", &ProbeRow::name);
    // The scene writes the word and the row holds the enum value. A word outside this list is
    // refused, and the message names the allowed ones in this order.
    r.choice("kind", &ProbeRow::kind, {{"poke", Probe::Poke}, {"prod", Probe::Prod}});
    r.field("slot", &ProbeRow::slot);
}

void describeGate(vel::TableBuilder<ProbeGate>& g) { g.field("index", &ProbeGate::index); }

// Declares how the JSON of a table maps onto ProbeTable. Whatever is not marked optional must be
// present, and the order of the calls is the order in which the "unknown field" message lists the
// known names, so reordering them changes text the refusal cases compare.
void TestProbe::describeTable(vel::TableBuilder<ProbeTable>& t) {
    // Both ends are allowed: 8 slots load, 9 are refused.
    t.field("slots", &ProbeTable::slots).within(1, 8);
    t.field("usesSpare", &ProbeTable::usesSpare).optional();
    t.field("pace", &ProbeTable::pace).optional().within(0.5, 2);
    // The nested object is read by its own describe function, so its fields have a separate set of
    // names from the table's. Leaving the whole part out keeps the gate's index at 0.
    t.part("gate", &ProbeTable::gate, describeGate).optional();
    // For a list the bounds count its entries, so an empty one is refused even when the field is
    // present.
    t.rows("rows", &ProbeTable::rows, describeRow).within(1, 8);
    t.field("spot", &ProbeTable::spot).optional();
    t.field("meets", &ProbeTable::meets).optional();
    t.field("holds", &ProbeTable::holds).optional();
    // Rules that one field's bounds cannot express go here: they compare a row with the table's
    // own slot count and with the objects of the scene.
    t.check([](const ProbeTable& table, const vel::TableCheck& c) {
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            // The path is spelled as the loader spells its own, so a failed check reads like any
            // other bad field, for example "rows[0].slot".
            const std::string at = "rows[" + std::to_string(i) + "]";
            // Slots count from 0, so with 3 slots the valid ones are 0, 1 and 2, and a row with
            // slot 3 already fails.
            if (table.rows[i].slot >= table.slots)
                c.fail(at + ".slot", "slot " + std::to_string(table.rows[i].slot) + " is past the " +
                                         std::to_string(table.slots) + " slots");
            if (!c.sceneHasObjectNamed(table.rows[i].name))
                c.fail(at + ".name", "no object is named \"" + table.rows[i].name + "\"");
        }
    });
}

// The scene fields of a name depend on its table, so the two names offer different fields although
// they share this class.
void TestProbe::describe(vel::ClassBuilder<TestProbe>& b, const ProbeTable& table) {
    // Ties the list in the scene to the table: two rows need at least two items, so code can pair
    // each row with an item without running off the end.
    b.field("items", &TestProbe::items).atLeast(table.rows.size());
    // Without the flag the field does not exist for that name, and a scene that still fills it in
    // is refused as having an unknown field.
    if (table.usesSpare) b.field("spare", &TestProbe::spare);
    // Asked for only when the table names a zone. The scene must then have an object of that name
    // with a collider, or the contact could never happen.
    if (table.meets.valid()) b.needsZone(table.meets);
}

}  // namespace

VEL_REGISTER_BEHAVIOUR(TestProbe, "TestProbeSt1", "TestProbeSt2")

namespace {

// The first table gives just the required fields, so it shows the defaults; the second fills in
// the optional ones as well. Its "meets" names B, which is why object b in the scene below carries
// a collider.
const std::string kTables = R"({
  "TestProbeSt1": {"slots": 2, "rows": [{"name": "A", "kind": "poke", "slot": 0}, {"name": "B", "kind": "prod", "slot": 1}]},
  "TestProbeSt2": {"slots": 3, "usesSpare": true, "pace": 1.5, "gate": {"index": 2}, "spot": [-1.5, 2],
                   "meets": "B", "holds": ["TestProbeSt1"], "rows": [{"name": "B", "kind": "prod", "slot": 2}]}
})";

// Builds a whole scene around the given tables. Only the fields of object a can be swapped; those
// of b are fixed, and its first component always sets "spare" and one item. A table for
// TestProbeSt2 must therefore set usesSpare and hold a single row, or the scene is refused for
// that reason.
std::string scene(const std::string& tables = kTables, const std::string& firstFields = R"({"items": ["a", "b"]})") {
    return R"({"stageTables": )" + tables + R"(, "objects": [
      {"id": "a", "name": "A", "components": [{"class": "TestProbeSt1", "fields": )" + firstFields + R"(}]},
      {"id": "b", "name": "B", "collider": {"shape": "box", "size": [1, 1]}, "components": [{"class": "TestProbeSt2", "fields": {"items": ["a"], "spare": "a"}},
                                              {"class": "TestProbeSt1", "fields": {"items": ["b", "a"]}}]}
    ]})";
}

struct World : etest::World {
    std::unique_ptr<vel::Scene> loaded;
    // Gives the loader's message, or an empty string when the scene was accepted and now sits in
    // loaded. Only SceneError is caught, so an exception of another type still fails the test.
    std::string refusal(const std::string& text) {
        try {
            loaded = vel::loadSceneText(rt, text, "stage.json");
        } catch (const vel::SceneError& e) {
            return e.what();
        }
        return "";
    }
};

}  // namespace

TEST(EngineStageTable, EachNameGetsItsTableAndTheFieldsItEnablesUnderTheNameTheSceneUsed) {
    World w;
    ASSERT_EQ(w.refusal(scene()), "");
    vel::SceneObject& a = *w.loaded->findById("a");
    vel::SceneObject& b = *w.loaded->findById("b");
    const auto& first = static_cast<const TestProbe&>(*a.components()[0]);
    const auto& second = static_cast<const TestProbe&>(*b.components()[0]);
    EXPECT_EQ(first.classInfo()->name, "TestProbeSt1");
    EXPECT_EQ(second.classInfo()->name, "TestProbeSt2");
    EXPECT_EQ(second.classInfo()->behaviour, "TestProbe");
    // Compares addresses, not contents: both objects must point at the same class info.
    EXPECT_EQ(first.classInfo(), b.components()[1]->classInfo()) << "one class, one table, for every use of a name";

    EXPECT_EQ(first.stage().slots, 2u);
    ASSERT_EQ(first.stage().rows.size(), 2u);
    EXPECT_EQ(first.stage().rows[1].name, "B");
    EXPECT_EQ(first.stage().rows[1].kind, Probe::Prod);
    EXPECT_FLOAT_EQ(first.stage().pace, 1.0f) << "left out: the struct's own value";
    EXPECT_EQ(second.stage().gate.index, 2u);
    EXPECT_FLOAT_EQ(second.stage().pace, 1.5f);
    EXPECT_EQ(second.stage().spot, (vel::Vec2{-1.5f, 2.0f}));
    // The first table leaves usesSpare out, so its class must not know the field at all, while the
    // second one's does.
    EXPECT_EQ(first.classInfo()->findField("spare"), nullptr);
    ASSERT_NE(second.classInfo()->findField("spare"), nullptr);
    // The scene wrote the id "a", which loading has turned into a pointer to that object.
    EXPECT_EQ(second.spare, &a);
    EXPECT_EQ(first.classInfo()->findField("items")->minLength, 2u) << "a list as long as the table reads";
    EXPECT_TRUE(b.named(second.stage().meets)) << "a name in the table is the handle contacts compare";
    EXPECT_FALSE(a.named(second.stage().meets));
    ASSERT_EQ(second.stage().holds.size(), 1u);
    EXPECT_EQ(vel::componentOf(b, second.stage().holds[0]), b.components()[1].get())
        << "a class of the table finds the scene's own class made under that name";
    // Object a has no component made under that name, so the lookup gives null.
    EXPECT_EQ(vel::componentOf(a, vel::ClassRef("TestProbeSt2")), nullptr);

    // The runtime takes ownership and loaded is null from here on, so everything read through
    // w.loaded has to come before this line.
    w.rt.setScene(std::move(w.loaded));
    // Callbacks follow the order of objects and then of components: a's single one, then the two
    // of b. The first and last lines match because they share a name and so a table.
    EXPECT_THAT(etest::traced(), ::testing::ElementsAre("TestProbeSt1 sees 2 rows, slots 2", "TestProbeSt2 sees 1 rows, slots 3",
                                                        "TestProbeSt1 sees 2 rows, slots 2"))
        << "the table is there from the first callback";
}

TEST(EngineStageTable, ComponentsAddedInCodeTakeTheirTable) {
    etest::World w;
    vel::SceneObject& o = w.object("o");
    ProbeTable table;
    table.slots = 4;
    // Slot 3 is the last of the 4 set above.
    table.rows = {{"A", Probe::Prod, 3}};
    auto& probe = w.scene->addComponent<TestProbe>(o, table, true, "TestProbeSt2");
    EXPECT_EQ(probe.classInfo()->name, "TestProbeSt2");
    EXPECT_EQ(probe.stage().rows.at(0).slot, 3u);
    // The name belongs to a different class, so it cannot carry a ProbeTable. That is a mistake in
    // code and not in scene data, hence logic_error and not SceneError.
    EXPECT_THROW(w.scene->addComponent<TestProbe>(o, ProbeTable{}, true, "TestLoadTarget"), std::logic_error);
}

namespace {

// One refused scene: the text to load and the pieces its message must contain. The label in what
// also becomes the test's name, so two cases must not share one.
struct BadTable {
    const char* what;
    std::string text;
    std::vector<std::string> says;
    // The test library finds this by argument lookup and prints the label for a failing case, not
    // the whole struct.
    friend void PrintTo(const BadTable& b, std::ostream* os) { *os << b.what; }
};

// Keeps the first table small, with one row, and so gives object a one item to match. Only the
// second table varies, which leaves one cause for each refusal.
std::string withTables(const std::string& st2) {
    return scene(R"({"TestProbeSt1": {"slots": 2, "rows": [{"name": "A", "kind": "poke", "slot": 0}]}, "TestProbeSt2": )" + st2 + "}",
                 R"({"items": ["a"]})");
}
// The accepted form that the refusal cases depart from, mostly by one change. Slot 2 is the
// highest that 3 slots allow.
const std::string kGoodSt2 = R"({"slots": 3, "usesSpare": true, "rows": [{"name": "B", "kind": "prod", "slot": 2}]})";

class EngineStageTableRefuses : public ::testing::TestWithParam<BadTable> {};

}  // namespace

// Guards the cases below: if this base were refused for some other reason, they could fail to load
// without showing anything about the change each one makes.
TEST(EngineStageTable, TheTablesOfTheRefusalsLoadAsTheyStand) {
    World w;
    EXPECT_EQ(w.refusal(withTables(kGoodSt2)), "");
}

TEST_P(EngineStageTableRefuses, InOneLineNamingTheTableAndField) {
    World w;
    const std::string msg = w.refusal(GetParam().text);
    ASSERT_FALSE(msg.empty()) << "the scene was accepted";
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the message begins with the file name.
    EXPECT_EQ(msg.rfind("stage.json: ", 0), 0u) << msg;
    EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
    // Pieces are looked for separately, so a case pins the place and the reason without fixing the
    // words between them.
    for (const auto& s : GetParam().says) EXPECT_THAT(msg, HasSubstr(s));
}

// Cases with an extra table insert it before the first "TestProbeSt1", which is the key in
// stageTables; replacing zero characters there removes nothing. The last two cases have tables
// that are valid in themselves but clash with object b: one drops usesSpare while b still sets
// "spare", and the other has two rows while b lists one item.
INSTANTIATE_TEST_SUITE_P(
    Tables, EngineStageTableRefuses,
    ::testing::Values(
        BadTable{"a name without its table",
                 scene(R"({"TestProbeSt2": {"slots": 3, "usesSpare": true, "rows": [{"name": "B", "kind": "prod", "slot": 2}]}})"),
                 {"object \"a\" (\"A\")", "field \"components[0].class\"", "no stage table for TestProbeSt1"}},
        BadTable{"a table for no class", withTables(kGoodSt2).replace(withTables(kGoodSt2).find("\"TestProbeSt1\""), 0,
                                                                       R"("TestProbeSt3": {}, )"),
                 {"stageTables \"TestProbeSt3\"", "unknown component class \"TestProbeSt3\""}},
        BadTable{"a table for a class that takes none", withTables(kGoodSt2).replace(withTables(kGoodSt2).find("\"TestProbeSt1\""), 0,
                                                                                      R"("TestLoadTarget": {}, )"),
                 {"stageTables \"TestLoadTarget\"", "TestLoadTarget takes no stage table"}},
        BadTable{"a table for a name no component uses", withTables(kGoodSt2).replace(withTables(kGoodSt2).find("\"TestProbeSt1\""), 0,
                                                                                       R"("TestProbe": {}, )"),
                 {"stageTables \"TestProbe\"", "no component of the scene has the class TestProbe"}},
        BadTable{"tables that are not an object", scene("[]"), {"\"stageTables\" must be a JSON object"}},
        BadTable{"an unknown field", withTables(R"({"slots": 3, "usesSpare": true, "speed": 1, "rows": []})"),
                 {"stageTables \"TestProbeSt2\"", "field \"speed\"",
                  "unknown field (known: slots, usesSpare, pace, gate, rows, spot, meets, holds)"}},
        BadTable{"a point of one number",
                 withTables(R"({"slots": 3, "usesSpare": true, "spot": [1], "rows": [{"name": "B", "kind": "prod", "slot": 2}]})"),
                 {"field \"spot\"", "expected an array of 2 numbers, got [1]"}},
        BadTable{"an unknown field of a row",
                 withTables(R"({"slots": 3, "usesSpare": true, "rows": [{"name": "B", "kind": "prod", "slot": 2, "list": "x"}]})"),
                 {"field \"rows[0].list\"", "unknown field (known: name, kind, slot)"}},
        BadTable{"a field left out", withTables(R"({"usesSpare": true, "rows": [{"name": "B", "kind": "prod", "slot": 2}]})"),
                 {"field \"slots\"", "missing; expected a whole number"}},
        BadTable{"a row's field left out", withTables(R"({"slots": 3, "usesSpare": true, "rows": [{"name": "B", "kind": "prod"}]})"),
                 {"field \"rows[0].slot\"", "missing; expected a whole number"}},
        BadTable{"a number out of range",
                 withTables(R"({"slots": 9, "usesSpare": true, "rows": [{"name": "B", "kind": "prod", "slot": 2}]})"),
                 {"field \"slots\"", "expected a whole number from 1 to 8, got 9"}},
        BadTable{"a negative count",
                 withTables(R"({"slots": 3, "usesSpare": true, "rows": [{"name": "B", "kind": "prod", "slot": -1}]})"),
                 {"field \"rows[0].slot\"", "expected a whole number from 0 to"}},
        BadTable{"a fraction for a number that takes none",
                 withTables(R"({"slots": 2.5, "usesSpare": true, "rows": [{"name": "B", "kind": "prod", "slot": 2}]})"),
                 {"field \"slots\"", "expected a whole number"}},
        BadTable{"a flag given a string",
                 withTables(R"({"slots": 3, "usesSpare": "yes", "rows": [{"name": "B", "kind": "prod", "slot": 2}]})"),
                 {"field \"usesSpare\"", "expected true or false, got \"yes\""}},
        BadTable{"a number past its bounds",
                 withTables(R"({"slots": 3, "usesSpare": true, "pace": 4, "rows": [{"name": "B", "kind": "prod", "slot": 2}]})"),
                 {"field \"pace\"", "expected a number from 0.5 to 2, got 4"}},
        BadTable{"a choice it does not have",
                 withTables(R"({"slots": 3, "usesSpare": true, "rows": [{"name": "B", "kind": "paint", "slot": 2}]})"),
                 {"field \"rows[0].kind\"", "expected one of \"poke\", \"prod\", got \"paint\""}},
        BadTable{"no rows", withTables(R"({"slots": 3, "usesSpare": true, "rows": []})"),
                 {"field \"rows\"", "the table has 0 rows; expected 1 to 8"}},
        BadTable{"a part that is not an object",
                 withTables(R"({"slots": 3, "usesSpare": true, "gate": 2, "rows": [{"name": "B", "kind": "prod", "slot": 2}]})"),
                 {"field \"gate\"", "expected a JSON object, got 2"}},
        BadTable{"a row its check refuses",
                 withTables(R"({"slots": 3, "usesSpare": true, "rows": [{"name": "B", "kind": "prod", "slot": 3}]})"),
                 {"stageTables \"TestProbeSt2\"", "field \"rows[0].slot\"", "slot 3 is past the 3 slots"}},
        BadTable{"a row naming no object of the scene",
                 withTables(R"({"slots": 3, "usesSpare": true, "rows": [{"name": "C", "kind": "prod", "slot": 1}]})"),
                 {"field \"rows[0].name\"", "no object is named \"C\""}},
        BadTable{"a class no class is named",
                 withTables(R"({"slots": 3, "usesSpare": true, "holds": ["TestProbeSt1", "TestProbeSt9"], "rows": [{"name": "B", "kind": "prod", "slot": 2}]})"),
                 {"stageTables \"TestProbeSt2\"", "field \"holds[1]\"", "unknown component class \"TestProbeSt9\""}},
        BadTable{"a zone of the table without a collider",
                 withTables(R"({"slots": 3, "usesSpare": true, "meets": "A", "rows": [{"name": "B", "kind": "prod", "slot": 2}]})"),
                 {"object \"b\" (\"B\")", "no object named \"A\" has a collider; TestProbeSt2 reacts to touching it"}},
        BadTable{"a field its table does not use", withTables(R"({"slots": 3, "rows": [{"name": "B", "kind": "prod", "slot": 2}]})"),
                 {"object \"b\" (\"B\")", "components[0] TestProbeSt2.spare", "unknown field of TestProbeSt2 (known: items)"}},
        BadTable{"a list shorter than its table reads",
                 withTables(R"({"slots": 3, "usesSpare": true, "rows": [{"name": "B", "kind": "prod", "slot": 2}, {"name": "A", "kind": "poke", "slot": 0}]})"),
                 {"components[0] TestProbeSt2.items", "the list has 1 entries; TestProbeSt2 needs at least 2"}}),
    [](const ::testing::TestParamInfo<BadTable>& i) {
        // Test names may hold only letters, digits and underscores, so "a row's field left out"
        // becomes a_row_s_field_left_out.
        std::string n;
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold.
        for (const char* c = i.param.what; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });
