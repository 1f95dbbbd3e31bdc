// Handles checked at load: the animation parameters a class uses exist on the controllers it
// drives, the zones it must meet are in the scene, animation events find their handlers; a typo
// in a scene or a controller is refused with one line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/assets.hpp"
#include "engine/loader.hpp"
#include "engine_support.hpp"

using ::testing::HasSubstr;

namespace {

const vel::AnimParam walkParam{"walk"};
const vel::AnimParam paintParam{"paint"};
const vel::AnimParam carriedParam{"carried"};
// These two are the ones the fixture's controller lists. "carried" is kept apart because the
// controller lacks it and the driver has to add it.
const vel::AnimParams driveParams{walkParam, paintParam};
const vel::AnimParams carryParams{carriedParam};

// Drives the animator of `body`, watches the parameter the scene names, adds one the controller
// lacks and reacts to the zone "Pond".
class TestHandleDriver : public vel::ScriptComponent {
    // The macro has to declare `describe`, which is defined outside the class.
    VEL_COMPONENT(TestHandleDriver)
public:
    vel::SceneObject* body = nullptr;
    // Only a default: the fixture sets this field to "paint", which is how the test can tell that
    // the scene's value was read.
    vel::AnimParam watch{"walk"};
    vel::ObjectName pondZone{"Pond"};
};
void TestHandleDriver::describe(vel::ClassBuilder<TestHandleDriver>& b) {
    // The calls chained here belong to the field `body`, so a refusal names
    // "TestHandleDriver.body". `usesParam` takes a member pointer because the name is known only
    // once the scene has filled `watch`; its refusal then adds which field the name came from.
    b.field("body", &TestHandleDriver::body)
        .needs(vel::kAnimator)
        .usesParams(driveParams)
        .usesParam(&TestHandleDriver::watch)
        .addsParams(carryParams);
    b.field("watch", &TestHandleDriver::watch);
    // The zone's name is no scene field, so it stays "Pond". The scene passes only if an object of
    // that name exists and has a collider; either one missing gives the same refusal.
    b.needsZone(&TestHandleDriver::pondZone);
}

// Drives its own object's animator; the controller's event calls Stepped.
class TestHandleSelf : public vel::ScriptComponent {
    VEL_COMPONENT(TestHandleSelf)
public:
    void Stepped() { etest::note("stepped"); }
};
void TestHandleSelf::describe(vel::ClassBuilder<TestHandleSelf>& b) {
    // No field leads to the animator here, so a refusal speaks of the controller "of this object".
    b.usesOwnParams(driveParams);
    // The text is what an animation event uses to find the method, as in "TestHandleSelf.Stepped".
    b.handler("Stepped", &TestHandleSelf::Stepped);
}

// Drives the animator of the object tagged "Walker".
class TestHandleTagged : public vel::ScriptComponent {
    VEL_COMPONENT(TestHandleTagged)
};
void TestHandleTagged::describe(vel::ClassBuilder<TestHandleTagged>& b) {
    // The object is found by its tag and not through a field, so the refusal names just the
    // component and adds that the object is tagged "Walker".
    b.needsTag("Walker", vel::kAnimator).usesParams(driveParams);
}

}  // namespace

// Scenes name their component classes as text, so the loader can make these only once they are
// registered.
VEL_REGISTER_COMPONENT(TestHandleDriver)
VEL_REGISTER_COMPONENT(TestHandleSelf)
VEL_REGISTER_COMPONENT(TestHandleTagged)

namespace {

std::string fixtureScene() {
    vel::AssetStore assets(etest::fixtureRoot());
    std::string text, why;
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded and the text is returned anyway.
    if (!assets.readText("scenes/handles.json", vel::kSceneFile, text, why)) ADD_FAILURE() << why;
    return text;
}

// The fixture with each `from` replaced by its `to`.
std::string changed(std::string text, const std::vector<std::pair<std::string, std::string>>& edits) {
    // Edits apply in order, each to the result of the one before, and each replaces only the first
    // place where `from` occurs.
    for (const auto& [from, to] : edits) {
        const auto at = text.find(from);
        if (at == std::string::npos) {
            // Without this a stale `from` would change nothing, and the case would run on the
            // unedited fixture.
            ADD_FAILURE() << "the fixture has no " << from;
            continue;
        }
        text.replace(at, from.size(), to);
    }
    return text;
}

// The trailing comma is part of the text, so cutting it out leaves a valid list in which
// TestHandleTagged moves up to components[0].
const std::string kDriverComponents =
    R"({"class": "TestHandleDriver", "fields": {"body": "boy", "watch": "paint"}},)";
const std::string kTypoController = R"("controller": "anim/handles_typo.json")";
const std::string kController = R"("controller": "anim/handles.json")";

}  // namespace

TEST(EngineHandles, ParametersZonesAndEventsResolveWhenTheSceneLoads) {
    etest::World w;
    w.rt.setScene(vel::loadSceneText(w.rt, fixtureScene(), "handles.json"));
    vel::SceneObject& boy = *w.rt.findById("boy");
    vel::Animator& anim = *boy.animator();
    auto& driver = *w.rt.findById("driver")->getComponent<TestHandleDriver>();

    EXPECT_EQ(driver.watch, paintParam) << "the scene's field names the parameter";
    EXPECT_TRUE(w.rt.findById("pond")->named(driver.pondZone));
    EXPECT_FALSE(boy.named(driver.pondZone));

    // The added parameter is not listed until it is set; then it comes after the controller's.
    using Listed = std::vector<std::pair<std::string, bool>>;
    // The driver's `addsParams` has already taken effect at load, yet "carried" does not show
    // here.
    EXPECT_EQ(anim.params(), (Listed{{"walk", false}, {"paint", false}}));
    anim.set(carriedParam, true);
    EXPECT_TRUE(anim.get(carriedParam));
    EXPECT_EQ(anim.params(), (Listed{{"walk", false}, {"paint", false}, {"carried", true}}));

    // A handle indexes the controller's parameter: the transition and the entry event follow.
    anim.set(walkParam, true);
    // The transition is looked for after a frame. Entering the state "walk" fires the controller's
    // event, which calls Stepped and leaves the note.
    w.frame();
    EXPECT_EQ(anim.stateName(), "walk");
    EXPECT_THAT(etest::traced(), ::testing::ElementsAre("stepped"));
    EXPECT_FALSE(anim.has(vel::AnimParam("run"))) << "a name no controller has";
    // Reading an unknown parameter gives false instead of failing.
    EXPECT_FALSE(anim.get(vel::AnimParam("run")));
}

namespace {

// One broken fixture: the edits that break it and the pieces of text that must all appear in the
// refusal.
struct Typo {
    const char* what;
    std::vector<std::pair<std::string, std::string>> edits;
    std::vector<std::string> says;
    // GoogleTest finds this by argument type and prints the case by its description; otherwise it
    // would fall back to a dump of the struct's bytes.
    friend void PrintTo(const Typo& t, std::ostream* os) { *os << t.what; }
};

class EngineHandlesRefuse : public ::testing::TestWithParam<Typo> {};

}  // namespace

TEST_P(EngineHandlesRefuse, ATypoInTheSceneOrTheControllerWithOneLine) {
    const Typo& t = GetParam();
    etest::World w;
    const std::string text = changed(fixtureScene(), t.edits);
    // Shows that the refusal below comes from the edits and not from a fixture that was already
    // broken.
    w.rt.setScene(vel::loadSceneText(w.rt, fixtureScene(), "handles.json"));   // as it stands, it loads
    try {
        vel::loadSceneText(w.rt, text, "handles.json");
        // FAIL returns from the test and does not throw by default, so the handler below sees only
        // what the loader threw.
        FAIL() << "accepted";
    } catch (const vel::SceneError& e) {
        const std::string msg = e.what();
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix check.
        EXPECT_EQ(msg.rfind("handles.json: ", 0), 0u) << msg;
        EXPECT_EQ(msg.find('\n'), std::string::npos) << "one line: " << msg;
        for (const auto& part : t.says) EXPECT_THAT(msg, HasSubstr(part));
    }
}

// The typo controller upsets all three test classes, but a load reports a single problem. So the
// driver's case uses the full fixture, the tagged case first removes the driver component, and the
// case of the own controller removes both. When a class is added to the fixture, check which
// refusal comes first.
INSTANTIATE_TEST_SUITE_P(
    Fixture, EngineHandlesRefuse,
    ::testing::Values(
        Typo{"controller without a parameter a field's object is driven by",
             {{kController, kTypoController}},
             {R"(object "driver" ("Driver"): field "components[0] TestHandleDriver.body": the animation controller )"
              R"("anim/handles_typo.json" of object "boy" ("Boy") has no parameter "walk"; TestHandleDriver uses it)"}},
        Typo{"scene field naming a parameter the controller lacks",
             {{R"("watch": "paint")", R"("watch": "pain")"}},
             {R"(field "components[0] TestHandleDriver.body")",
              R"(has no parameter "pain"; TestHandleDriver uses it (its field "watch"))"}},
        Typo{"driven animator without a controller",
             {{kController, ""}},
             {R"(field "components[0] TestHandleDriver.body": the animator of object "boy" ("Boy") has no controller; )"
              R"(TestHandleDriver uses its parameter "walk")"}},
        Typo{"controller of the tagged object without a parameter",
             {{kDriverComponents, ""}, {kController, kTypoController}},
             {R"(object "driver" ("Driver"): field "components[0] TestHandleTagged": the animation controller )"
              R"("anim/handles_typo.json" of object "boy" ("Boy"), tagged "Walker", has no parameter "walk")"}},
        Typo{"own controller without a parameter",
             {{kDriverComponents, ""}, {R"({"class": "TestHandleTagged"})", ""}, {kController, kTypoController}},
             {R"(object "boy" ("Boy"): field "components[0] TestHandleSelf": the animation controller )"
              R"("anim/handles_typo.json" of this object has no parameter "walk"; TestHandleSelf uses it)"}},
        Typo{"zone renamed",
             {{R"("name": "Pond")", R"("name": "Pnod")"}},
             {R"(object "driver" ("Driver"): field "components[0] TestHandleDriver": no object named "Pond" has a )"
              R"(collider; TestHandleDriver reacts to touching it)"}},
        Typo{"zone without a collider",
             {{R"(, "collider": {"size": [1, 1]})", ""}},
             {R"(no object named "Pond" has a collider)"}},
        Typo{"controller listing a parameter twice",
             {{kController, R"("controller": "anim/handles_twice.json")"}},
             {R"(object "boy" ("Boy"): field "animator.controller": animator controller "anim/handles_twice.json": )"
              R"(the parameter "walk" is listed twice)"}},
        Typo{"event calling a handler that no component has",
             {{R"("components": [{"class": "TestHandleSelf"}])", R"("components": [])"}},
             {R"(object "boy" ("Boy"): field "animator.controller": animation event calls TestHandleSelf.Stepped, )"
              R"(which no component of this object has)"}}),
    [](const ::testing::TestParamInfo<Typo>& i) {
        std::string n;
        // GoogleTest allows only letters, digits and underscores here, and names must differ
        // within the suite: "zone renamed" becomes "zone_renamed". The cast matters because
        // isalnum is undefined for negative char values.
        for (const char* c = i.param.what; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });
