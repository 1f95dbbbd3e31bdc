// Scene files: what the loader builds, and the broken scenes it refuses with a one-line reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/loader.hpp"
#include "engine_support.hpp"
#include "json_edit.hpp"

using ::testing::HasSubstr;
using etest::Json;

namespace {

class TestLoadOther : public vel::ScriptComponent {
    VEL_COMPONENT(TestLoadOther)
public:
    int n = 0;
    int pings = 0;
    void Ping() { ++pings; }
};
void TestLoadOther::describe(vel::ClassBuilder<TestLoadOther>& b) {
    b.field("n", &TestLoadOther::n);
    b.handler("Ping", &TestLoadOther::Ping);
}

class TestLoadTarget : public vel::ScriptComponent {
    VEL_COMPONENT(TestLoadTarget)
public:
    float speed = 0;
    int count = 0;
    bool flag = false;
    std::string label;
    vel::Vec2 spot{};
    vel::Vec3 home{};
    vel::Rgba tint{};
    vel::SceneObject* target = nullptr;
    vel::SceneObject* spare = nullptr;
    vel::ObjectList items;
    TestLoadOther* buddy = nullptr;
    void Poke() {}
};
void TestLoadTarget::describe(vel::ClassBuilder<TestLoadTarget>& b) {
    b.field("speed", &TestLoadTarget::speed);
    b.field("count", &TestLoadTarget::count);
    b.field("flag", &TestLoadTarget::flag);
    b.field("label", &TestLoadTarget::label);
    b.field("spot", &TestLoadTarget::spot);
    b.field("home", &TestLoadTarget::home);
    b.field("tint", &TestLoadTarget::tint);
    b.field("target", &TestLoadTarget::target);
    b.field("spare", &TestLoadTarget::spare).optional();
    b.field("items", &TestLoadTarget::items).atLeast(2);
    b.field("buddy", &TestLoadTarget::buddy).optional();
    b.handler("Poke", &TestLoadTarget::Poke);
}

}  // namespace

VEL_REGISTER_COMPONENT(TestLoadOther)
VEL_REGISTER_COMPONENT(TestLoadTarget)

namespace {

// A valid scene; each broken case changes one thing in it.
Json goodScene() {
    return Json::parse(R"({
      "objects": [
        {"id": "t1", "name": "Tree00", "position": [1, 2, 0],
         "components": [{"class": "TestLoadTarget", "fields": {
            "speed": 1.5, "count": 3, "flag": true, "label": "hi", "spot": [1, 2], "home": [1, 2, 3],
            "tint": [1, 0, 0.5, 1], "target": "t2", "items": ["t2", "t1", "t2"], "buddy": "t2"}}]},
        {"id": "t2", "name": "Çiçek ö", "components": [{"class": "TestLoadOther", "fields": {"n": 7}}]},
        {"id": "btn", "name": "End", "button": {"size": [1, 1],
         "onPress": [{"target": "t2", "call": "TestLoadOther.Ping"}]}},
        {"id": "pic", "name": "Pic", "sprite": {"image": "art/wide.svg"}}
      ]
    })");
}

Json& fields(Json& s) { return s["objects"][0]["components"][0]["fields"]; }

struct World : etest::World {
    std::unique_ptr<vel::Scene> load(const std::string& text, const std::string& label = "stage.json") {
        return vel::loadSceneText(rt, text, label);
    }
    // The refusal's message, or "" when the scene loads.
    std::string refusal(const std::string& text) {
        try {
            load(text, "broken.json");
        } catch (const vel::SceneError& e) {
            return e.what();
        }
        return "";
    }
};

struct Broken {
    const char* what;
    std::function<void(Json&)> change;
    std::vector<std::string> says;
    const char* raw = nullptr;   // the whole text, instead of a change of the good scene
    friend void PrintTo(const Broken& b, std::ostream* os) { *os << b.what; }
};

class EngineLoaderRefuses : public ::testing::TestWithParam<Broken> {};

const std::string kT1 = "object \"t1\" (\"Tree00\")";
const std::string kF = "components[0] TestLoadTarget.";

}  // namespace

TEST_P(EngineLoaderRefuses, NamingFileObjectFieldAndWhatWasExpected) {
    const Broken& b = GetParam();
    std::string text = b.raw ? std::string(b.raw) : "";
    if (!b.raw) {
        Json s = goodScene();
        b.change(s);
        text = s.dump();
    }
    World w;
    const std::string msg = w.refusal(text);
    ASSERT_FALSE(msg.empty()) << "the scene was accepted";
    EXPECT_EQ(msg.rfind("broken.json: ", 0), 0u) << msg;
    EXPECT_EQ(msg.find('\n'), std::string::npos) << "one line: " << msg;
    for (const auto& s : b.says) EXPECT_THAT(msg, HasSubstr(s));
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, EngineLoaderRefuses,
    ::testing::Values(
        Broken{"unknown class", [](Json& s) { s["objects"][0]["components"][0]["class"] = "TestNoSuchClass"; },
               {kT1, "field \"components[0].class\"", "unknown component class \"TestNoSuchClass\""}},
        Broken{"unknown component field", [](Json& s) { fields(s)["sped"] = 1; },
               {kT1, kF + "sped", "unknown field of TestLoadTarget", "known: speed, count"}},
        Broken{"unknown object field", [](Json& s) { s["objects"][0]["positon"] = Json::array({1, 2}); },
               {kT1, "field \"positon\"", "unknown field"}},
        Broken{"unknown sprite field", [](Json& s) { s["objects"][3]["sprite"]["colour"] = 1; },
               {"object \"pic\" (\"Pic\")", "sprite.colour", "unknown field (known: image, size, tint"}},
        Broken{"float given a string", [](Json& s) { fields(s)["speed"] = "fast"; },
               {kT1, kF + "speed", "expected a number, got \"fast\""}},
        Broken{"int given a fraction", [](Json& s) { fields(s)["count"] = 2.5; },
               {kT1, kF + "count", "expected a whole number, got 2.5"}},
        Broken{"bool given a number", [](Json& s) { fields(s)["flag"] = 1; },
               {kT1, kF + "flag", "expected true or false, got 1"}},
        Broken{"string given a number", [](Json& s) { fields(s)["label"] = 4; }, {kT1, kF + "label", "expected a string"}},
        Broken{"short vector", [](Json& s) { fields(s)["spot"] = Json::array({1}); },
               {kT1, kF + "spot", "expected an array of 2 numbers, got [1]"}},
        Broken{"colour out of range", [](Json& s) { fields(s)["tint"] = Json::array({2, 0, 0, 1}); },
               {kT1, kF + "tint", "expected an array of 4 numbers in 0..1"}},
        Broken{"reference given a number", [](Json& s) { fields(s)["target"] = 5; },
               {kT1, kF + "target", "expected an object id (string), got 5"}},
        Broken{"dangling reference", [](Json& s) { fields(s)["target"] = "nope"; },
               {kT1, kF + "target", "no object has the id \"nope\""}},
        Broken{"dangling id in a list", [](Json& s) { fields(s)["items"] = Json::array({"t2", "ghost"}); },
               {kT1, kF + "items[1]", "no object has the id \"ghost\""}},
        Broken{"list shorter than needed", [](Json& s) { fields(s)["items"] = Json::array({"t2"}); },
               {kT1, kF + "items", "the list has 1 entries; TestLoadTarget needs at least 2"}},
        Broken{"required reference left out", [](Json& s) { fields(s).erase("target"); },
               {kT1, kF + "target", "missing; expected an object id"}},
        Broken{"component reference to an object without it", [](Json& s) { fields(s)["buddy"] = "t1"; },
               {kT1, kF + "buddy", "object \"t1\" carries no TestLoadOther component"}},
        Broken{"unknown handler in a button binding",
               [](Json& s) { s["objects"][2]["button"]["onPress"][0]["call"] = "TestLoadOther.Pong"; },
               {"object \"btn\" (\"End\")", "button.onPress[0].call", "TestLoadOther has no handler \"Pong\""}},
        Broken{"button bound to a class the target lacks",
               [](Json& s) { s["objects"][2]["button"]["onPress"][0]["call"] = "TestLoadTarget.Poke"; },
               {"object \"btn\" (\"End\")", "button.onPress[0].call", "carries no TestLoadTarget component"}},
        Broken{"button call without a class", [](Json& s) { s["objects"][2]["button"]["onPress"][0]["call"] = "Ping"; },
               {"button.onPress[0].call", "expected \"Class.Handler\""}},
        Broken{"button bound to a dangling id",
               [](Json& s) { s["objects"][2]["button"]["onPress"][0]["target"] = "gone"; },
               {"button.onPress[0].target", "no object has the id \"gone\""}},
        Broken{"missing image", [](Json& s) { s["objects"][3]["sprite"]["image"] = "art/missing.svg"; },
               {"object \"pic\" (\"Pic\")", "sprite.image", "image \"art/missing.svg\"", "no such file"}},
        Broken{"image that does not decode", [](Json& s) { s["objects"][3]["sprite"]["image"] = "art/corrupt.png"; },
               {"sprite.image", "image \"art/corrupt.png\"", "does not load"}},
        Broken{"image outside the assets", [](Json& s) { s["objects"][3]["sprite"]["image"] = "../engine/art/wide.svg"; },
               {"sprite.image", "inside the assets folder"}},
        Broken{"SVG without a size", [](Json& s) { s["objects"][3]["sprite"]["image"] = "art/nosize.svg"; },
               {"sprite.image", "no width and height"}},
        Broken{"duplicate id", [](Json& s) { s["objects"][3]["id"] = "t1"; },
               {"object \"t1\" (\"Pic\")", "field \"id\"", "the id \"t1\" is used twice"}},
        Broken{"object without an id", [](Json& s) { s["objects"][3].erase("id"); },
               {"object \"?\" (\"Pic\")", "field \"id\"", "non-empty string id"}},
        Broken{"dangling parent", [](Json& s) { s["objects"][0]["parent"] = "ghost"; },
               {kT1, "field \"parent\"", "no object has the id \"ghost\""}},
        Broken{"parent loop",
               [](Json& s) {
                   s["objects"][0]["parent"] = "t2";
                   s["objects"][1]["parent"] = "t1";
               },
               {"field \"parent\"", "loops back"}},
        Broken{"unknown template", [](Json& s) { s["objects"][3]["template"] = "Nope"; },
               {"object \"pic\" (\"Pic\")", "field \"template\"", "expected the name of an entry of \"templates\""}},
        Broken{"template loop",
               [](Json& s) {
                   s["templates"] = {{"a", {{"template", "b"}}}, {"b", {{"template", "a"}}}};
                   s["objects"][3]["template"] = "a";
               },
               {"object \"pic\" (\"Pic\")", "field \"template\"", "the templates loop: \"a\" -> \"b\" -> \"a\""}},
        Broken{"template chain too long",
               [](Json& s) {
                   s["templates"] = Json::object();
                   for (int i = 0; i < 12; ++i) s["templates"]["t" + std::to_string(i)] = {{"template", "t" + std::to_string(i + 1)}};
                   s["templates"]["t12"] = Json::object();
                   s["objects"][3]["template"] = "t0";
               },
               {"object \"pic\" (\"Pic\")", "field \"template\"", "templates nest deeper than 8"}},
        Broken{"unknown collider shape", [](Json& s) { s["objects"][3]["collider"] = {{"shape", "triangle"}}; },
               {"collider.shape", "expected \"box\" or \"circle\", got \"triangle\""}},
        Broken{"mistyped active flag", [](Json& s) { s["objects"][3]["active"] = "no"; },
               {"object \"pic\" (\"Pic\")", "field \"active\"", "expected true or false"}},
        Broken{"missing animator controller",
               [](Json& s) { s["objects"][3]["animator"] = {{"controller", "anim/none.json"}}; },
               {"animator.controller", "anim/none.json", "no such file"}},
        Broken{"animation event without its handler",
               [](Json& s) { s["objects"][3]["animator"] = {{"controller", "anim/walker.json"}}; },
               {"object \"pic\" (\"Pic\")", "animator.controller", "animation event calls TestAnimListener.Painted"}},
        Broken{"unknown top-level field", [](Json& s) { s["object"] = Json::array(); }, {"unknown top-level field \"object\""}},
        Broken{"bad JSON", nullptr, {"not valid JSON"}, R"({"objects": [ {"id": "a", "name": "A"} )"},
        Broken{"JSON that is not a scene", nullptr, {"a scene file is a JSON object"}, "[1, 2]"}),
    [](const ::testing::TestParamInfo<Broken>& i) {
        std::string n;
        for (const char* c = i.param.what; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });

TEST(EngineLoader, TheGoodSceneLoads) {
    World w;
    EXPECT_EQ(w.refusal(goodScene().dump()), "");
}

TEST(EngineLoader, RefusalFromAFileNamesThatFile) {
    World w;
    try {
        vel::loadSceneFile(w.rt, "scenes/dangling.json");
        FAIL() << "accepted";
    } catch (const vel::SceneError& e) {
        EXPECT_THAT(e.what(), HasSubstr("scenes/dangling.json: object \"walker\" (\"Player\")"));
        EXPECT_THAT(e.what(), HasSubstr("no object has the id \"nowhere\""));
    }
    EXPECT_THROW(vel::loadSceneFile(w.rt, "scenes/not_there.json"), vel::SceneError);
}

TEST(EngineLoader, FieldsReferencesComponentReferencesAndLists) {
    World w;
    auto scene = w.load(goodScene().dump());
    vel::SceneObject* t1 = scene->findById("t1");
    vel::SceneObject* t2 = scene->findById("t2");
    ASSERT_TRUE(t1 && t2);
    EXPECT_EQ(scene->findByName("Çiçek ö"), t2) << "names are kept byte for byte";
    EXPECT_EQ(t1->position(), (vel::Vec3{1, 2, 0}));

    auto* c = t1->getComponent<TestLoadTarget>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->classInfo()->name, "TestLoadTarget");
    EXPECT_FLOAT_EQ(c->speed, 1.5f);
    EXPECT_EQ(c->count, 3);
    EXPECT_TRUE(c->flag);
    EXPECT_EQ(c->label, "hi");
    EXPECT_EQ(c->spot, (vel::Vec2{1, 2}));
    EXPECT_EQ(c->home, (vel::Vec3{1, 2, 3}));
    EXPECT_EQ(c->tint, (vel::Rgba{1, 0, 0.5f, 1}));
    EXPECT_EQ(c->target, t2) << "a reference to an object later in the file";
    EXPECT_EQ(c->spare, nullptr) << "optional and left out";
    ASSERT_EQ(c->items.size(), 3u);
    EXPECT_EQ(c->items[0], t2);
    EXPECT_EQ(c->items[1], t1);
    EXPECT_EQ(c->items[2], t2);
    EXPECT_EQ(c->buddy, t2->getComponent<TestLoadOther>()) << "resolved to the component on that object";
    EXPECT_EQ(c->buddy->n, 7);

    // The button calls the bound handler.
    const vel::Button* btn = scene->findById("btn")->button();
    ASSERT_NE(btn, nullptr);
    ASSERT_EQ(btn->onPress.size(), 1u);
    EXPECT_EQ(btn->onPress[0].component, c->buddy);
    btn->onPress[0].handlerInfo->invoke(*btn->onPress[0].component);
    EXPECT_EQ(c->buddy->pings, 1);

    // A sprite without a size takes the image's: 100 image units per world unit.
    EXPECT_EQ(scene->findById("pic")->sprite()->size, (vel::Vec2{2.0f, 0.5f}));
}

TEST(EngineLoader, TemplatesWithOverridesNestedTemplatesHierarchyAndActiveFlags) {
    World w;
    auto scene = w.load(R"({
      "templates": {
        "target": {"name": "Target", "tag": "Paint",
                   "sprite": {"image": "art/square.svg", "tint": [1, 1, 1, 1], "order": 2},
                   "collider": {"size": [0.5, 0.5], "enabled": false},
                   "components": [{"class": "TestLoadOther", "fields": {"n": 1}}]},
        "redTarget": {"template": "target", "sprite": {"tint": [1, 0, 0, 1]}}
      },
      "objects": [
        {"id": "group", "name": "Group", "active": false},
        {"id": "a", "template": "target", "name": "Tree00", "parent": "group", "position": [1, 0, 0]},
        {"id": "b", "template": "redTarget", "name": "Flower00",
         "components": [{"class": "TestLoadOther", "fields": {"n": 5}}]},
        {"id": "c", "template": "target", "active": true, "sprite": {"order": 7}}
      ]
    })");
    auto* a = scene->findById("a");
    auto* b = scene->findById("b");
    auto* c = scene->findById("c");
    EXPECT_EQ(a->name(), "Tree00");
    EXPECT_EQ(c->name(), "Target") << "the template's name when not overridden";
    EXPECT_EQ(a->tag(), "Paint");
    EXPECT_EQ(a->sprite()->image, "art/square.svg");
    EXPECT_EQ(a->sprite()->tint, (vel::Rgba{1, 1, 1, 1}));
    EXPECT_EQ(a->sprite()->drawOrder, 2);
    EXPECT_EQ(b->sprite()->tint, (vel::Rgba{1, 0, 0, 1})) << "nested template";
    EXPECT_EQ(b->sprite()->image, "art/square.svg");
    EXPECT_EQ(c->sprite()->drawOrder, 7);
    EXPECT_EQ(c->sprite()->tint, (vel::Rgba{1, 1, 1, 1}));
    EXPECT_FALSE(a->collider()->enabled());
    EXPECT_EQ(a->collider()->size, (vel::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(a->getComponent<TestLoadOther>()->n, 1);
    EXPECT_EQ(b->getComponent<TestLoadOther>()->n, 5) << "an override replaces the component list";
    EXPECT_EQ(b->components().size(), 1u);

    EXPECT_EQ(a->parent(), scene->findById("group"));
    EXPECT_EQ(a->position(), (vel::Vec3{1, 0, 0}));
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_TRUE(c->activeInHierarchy());
}

// --- what components use of the objects they reference, and numbers the game can use -----------

namespace {

class TestNeedy : public vel::ScriptComponent {
    VEL_COMPONENT(TestNeedy)
public:
    vel::SceneObject* zone = nullptr;
    vel::ObjectList pics;
    vel::SceneObject* host = nullptr;
    float rate = 1;
};
void TestNeedy::describe(vel::ClassBuilder<TestNeedy>& b) {
    b.field("zone", &TestNeedy::zone).needs(vel::kCollider);
    b.field("pics", &TestNeedy::pics).atLeast(2).eachNeeds(vel::kSprite, 2);
    b.field("host", &TestNeedy::host).carries("TestLoadOther");
    b.field("rate", &TestNeedy::rate).within(1, 10);
    b.needsOwn(vel::kAnimator);
    b.looksUp("TestLoadOther");
    b.needsTag("Enemy", vel::kAnimator);
}

class TestLooksUpGhost : public vel::ScriptComponent {
    VEL_COMPONENT(TestLooksUpGhost)
};
void TestLooksUpGhost::describe(vel::ClassBuilder<TestLooksUpGhost>& b) { b.looksUp("TestNoSuchClass"); }

}  // namespace

VEL_REGISTER_COMPONENT(TestNeedy)
VEL_REGISTER_COMPONENT(TestLooksUpGhost)

namespace {

// Everything TestNeedy uses is there; only the first two `pics` need sprites. "pic" keeps a
// scale z of 0 beside its collider, as the walkers leave it.
Json needyScene() {
    return Json::parse(R"({
      "objects": [
        {"id": "n", "name": "Needy", "animator": {},
         "components": [{"class": "TestNeedy", "fields": {"zone": "z", "pics": ["p1", "p2", "z"], "host": "h", "rate": 5}}]},
        {"id": "z", "name": "Zone", "collider": {"size": [1, 1]}},
        {"id": "p1", "name": "Pic1", "sprite": {"image": "art/square.svg"}},
        {"id": "p2", "name": "Pic2", "sprite": {"image": "art/square.svg"}},
        {"id": "h", "name": "Host", "components": [{"class": "TestLoadOther"}]},
        {"id": "e", "name": "Foe", "tag": "Enemy", "animator": {}},
        {"id": "pic", "name": "Pic", "sprite": {"image": "art/wide.svg"}, "label": {"text": "Hello"},
         "collider": {"shape": "circle", "radius": 0.5}, "scale": [1, 1, 0]}
      ]
    })");
}

Json& object(Json& s, const std::string& id) {
    for (auto& o : s["objects"])
        if (o["id"] == id) return o;
    throw std::runtime_error("no object " + id);
}

struct Unusable {
    const char* what;
    std::function<void(Json&)> change;
    std::vector<std::string> says;
    std::function<std::string(std::string)> edit = nullptr;   // on the text, after the change
    friend void PrintTo(const Unusable& u, std::ostream* os) { *os << u.what; }
};

class EngineLoaderRefusesUnusable : public ::testing::TestWithParam<Unusable> {};

const std::string kNeedy = "object \"n\" (\"Needy\"): field \"components[0] TestNeedy";
const std::string kPic = "object \"pic\" (\"Pic\"): field \"";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

}  // namespace

TEST(EngineLoader, TheSceneThatGivesEveryNeedLoads) {
    World w;
    EXPECT_EQ(w.refusal(needyScene().dump()), "");
}

TEST(EngineLoader, ATagLookedUpMayBeTheComponentsOwnObjectInactiveAtStart) {
    Json s = needyScene();
    object(s, "e")["active"] = false;
    object(s, "n")["tag"] = "Enemy";
    object(s, "n")["active"] = false;   // it looks the tag up once it is shown, and then finds itself
    World w;
    EXPECT_EQ(w.refusal(s.dump()), "");
}

TEST_P(EngineLoaderRefusesUnusable, NamingFileObjectFieldAndWhatWasExpected) {
    const Unusable& u = GetParam();
    Json s = needyScene();
    if (u.change) u.change(s);
    std::string text = s.dump();
    if (u.edit) text = u.edit(text);
    World w;
    const std::string msg = w.refusal(text);
    ASSERT_FALSE(msg.empty()) << "the scene was accepted";
    EXPECT_EQ(msg.rfind("broken.json: ", 0), 0u) << msg;
    EXPECT_EQ(msg.find('\n'), std::string::npos) << "one line: " << msg;
    for (const auto& part : u.says) EXPECT_THAT(msg, HasSubstr(part));
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, EngineLoaderRefusesUnusable,
    ::testing::Values(
        Unusable{"reference without the part used", [](Json& s) { object(s, "n")["components"][0]["fields"]["zone"] = "p1"; },
                 {kNeedy + ".zone\": object \"p1\" (\"Pic1\") has no collider; TestNeedy uses its collider"}},
        Unusable{"list entry without the part used",
                 [](Json& s) { object(s, "n")["components"][0]["fields"]["pics"] = Json::array({"p1", "z"}); },
                 {kNeedy + ".pics[1]\": object \"z\" (\"Zone\") has no sprite; TestNeedy uses the sprite of the first 2 entries"}},
        Unusable{"reference without the component used",
                 [](Json& s) { object(s, "n")["components"][0]["fields"]["host"] = "p1"; },
                 {kNeedy + ".host\": object \"p1\" (\"Pic1\") carries no TestLoadOther component; TestNeedy uses it"}},
        Unusable{"own object without the part used", [](Json& s) { object(s, "n").erase("animator"); },
                 {kNeedy + "\": this object has no animation controller; TestNeedy uses its own"}},
        Unusable{"lookup of a class that does not exist",
                 [](Json& s) { object(s, "h")["components"].push_back({{"class", "TestLooksUpGhost"}}); },
                 {"object \"h\" (\"Host\"): field \"components[1] TestLooksUpGhost\": TestLooksUpGhost looks up a "
                  "component class \"TestNoSuchClass\" that does not exist"}},
        Unusable{"no active object with the tag looked up", [](Json& s) { object(s, "e")["active"] = false; },
                 {kNeedy + "\": no object tagged \"Enemy\" is active at start; TestNeedy looks it up"}},
        Unusable{"tagged object without the part used", [](Json& s) { object(s, "p1")["tag"] = "Enemy"; },
                 {kNeedy + "\": object \"p1\" (\"Pic1\") is tagged \"Enemy\" but has no animation controller"}},
        Unusable{"field outside the range the class uses", [](Json& s) { object(s, "n")["components"][0]["fields"]["rate"] = 0; },
                 {kNeedy + ".rate\": expected a number from 1 to 10; TestNeedy cannot use 0"}},
        Unusable{"number beyond the world", [](Json& s) { object(s, "n")["position"] = Json::array({1e6, 0, 0}); },
                 {"object \"n\" (\"Needy\"): field \"position\": expected a number from -100000 to 100000"}},
        // JSON has no infinities: a number too large for a double is refused by the parser.
        Unusable{"number that is not finite", [](Json& s) { object(s, "n")["position"] = Json::array({12345.5, 0, 0}); },
                 {"broken.json: not valid JSON", "the number 1e400 is out of range"},
                 [](std::string t) { return replaced(t, "12345.5", "1e400"); }},
        Unusable{"zero scale on an object with a collider", [](Json& s) { object(s, "pic")["scale"] = Json::array({0, 1, 1}); },
                 {kPic + "scale\": expected x and y of at least 0.0001 in size on an object with a collider or children"}},
        Unusable{"place in the world beyond it through a parent",
                 [](Json& s) {
                     object(s, "p1")["scale"] = Json::array({1e5, 1e5, 1});
                     object(s, "p2")["parent"] = "p1";
                     object(s, "p2")["position"] = Json::array({1e5, 0, 0});
                 },
                 {"object \"p2\" (\"Pic2\"): field \"position\": through its parents the object lands outside -100000 to 100000"}},
        Unusable{"parent chain too long",
                 [](Json& s) {
                     for (int i = 0; i < 65; ++i)
                         s["objects"].push_back({{"id", "c" + std::to_string(i)}, {"name", "Link"},
                                                 {"parent", i ? Json("c" + std::to_string(i - 1)) : Json(nullptr)}});
                 },
                 {"object \"c64\" (\"Link\"): field \"parent\": the parent chain is longer than 64 objects"}},
        Unusable{"zero collider size", [](Json& s) { object(s, "z")["collider"]["size"] = Json::array({0, 1}); },
                 {"object \"z\" (\"Zone\"): field \"collider.size\": expected a width and height above 0"}},
        Unusable{"negative collider radius", [](Json& s) { object(s, "pic")["collider"]["radius"] = -1; },
                 {kPic + "collider.radius\": expected a radius above 0"}},
        Unusable{"draw order beyond an int", [](Json& s) { object(s, "pic")["sprite"]["order"] = 3000000000LL; },
                 {kPic + "sprite.order\": expected a whole number that fits an int, got 3000000000"}},
        Unusable{"animation rate of 0",
                 [](Json& s) { object(s, "pic")["animator"] = {{"controller", "anim/zero_fps.json"}}; },
                 {kPic + "animator.controller\": animator controller \"anim/zero_fps.json\": state \"idle\": expected an "
                         "fps above 0"}},
        Unusable{"animation state without frames",
                 [](Json& s) { object(s, "pic")["animator"] = {{"controller", "anim/no_frames.json"}}; },
                 {kPic + "animator.controller\": animator controller \"anim/no_frames.json\": state \"idle\" has no frames"}},
        Unusable{"SVG larger than a texture", [](Json& s) { object(s, "pic")["sprite"]["image"] = "art/huge.svg"; },
                 {kPic + "sprite.image\": image \"art/huge.svg\": the image is 5000x100; the largest side the renderer "
                         "draws is 4096"}},
        Unusable{"PNG that declares more than a texture", [](Json& s) { object(s, "pic")["sprite"]["image"] = "art/huge.png"; },
                 {kPic + "sprite.image\": image \"art/huge.png\": the image is 100000x100000"}},
        Unusable{"label longer than a texture",
                 [](Json& s) { object(s, "pic")["label"]["text"] = std::string(65, 'W'); },
                 {kPic + "label.text\": the text has 65 characters; a label holds at most 64"}},
        Unusable{"camera larger than a texture",
                 [](Json& s) { object(s, "n")["camera"] = {{"logicalSize", Json::array({5000, 720})}}; },
                 {"object \"n\" (\"Needy\"): field \"camera.logicalSize\": expected a width and height from 1 to 4096"}},
        Unusable{"scene nested too deep", nullptr, {"broken.json: nested deeper than 64 levels"},
                 [](std::string) { return "{\"objects\": " + std::string(100000, '[') + std::string(100000, ']') + "}"; }},
        Unusable{"animator controller nested too deep",
                 [](Json& s) { object(s, "pic")["animator"] = {{"controller", "anim/deep.json"}}; },
                 {kPic + "animator.controller\": animator controller \"anim/deep.json\": nested deeper than 64 levels"}}),
    [](const ::testing::TestParamInfo<Unusable>& i) {
        std::string n;
        for (const char* c = i.param.what; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });
