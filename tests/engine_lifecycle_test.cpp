// When the engine calls a component: creation, start, frame, contacts, after-render; tag lookup.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine_support.hpp"

using etest::note;
using etest::traced;
using ::testing::ElementsAre;

namespace {

// Writes every call it gets as "<object>:<call>".
class TestLifeProbe : public vel::ScriptComponent {
    VEL_COMPONENT(TestLifeProbe)
public:
    void onCreate() override { note(who() + ":create"); }
    void onStart() override { note(who() + ":start"); }
    void onFrame() override { note(who() + ":frame"); }
    void onContactBegin(vel::SceneObject& o) override { note(who() + ":begin:" + o.name()); }
    void onContactEnd(vel::SceneObject& o) override { note(who() + ":end:" + o.name()); }
    void onAfterRender() override { note(who() + ":after"); }

private:
    // Every note starts with the object's name, which lets the tests filter by "A:". Contact notes
    // end with the other object's name, so "B:begin:A" is B hearing of A.
    std::string who() const { return object().name(); }
};
void TestLifeProbe::describe(vel::ClassBuilder<TestLifeProbe>&) {}

// Enables another component from its frame call, once.
class TestLifeEnabler : public vel::ScriptComponent {
    VEL_COMPONENT(TestLifeEnabler)
public:
    // Set by the test in code, not by a scene; while it is null the frame call does nothing.
    vel::ScriptComponent* target = nullptr;
    void onFrame() override {
        // Once the target is enabled this condition is false, which is what keeps the note to a
        // single frame.
        if (target && !target->enabled()) {
            note("enabler:enables");
            target->setEnabled(true);
        }
    }
};
void TestLifeEnabler::describe(vel::ClassBuilder<TestLifeEnabler>&) {}

// Hides its own object as soon as it is created.
class TestLifeHider : public vel::ScriptComponent {
    VEL_COMPONENT(TestLifeHider)
public:
    void onCreate() override {
        note(object().name() + ":create");
        // Calls setActive from inside the activation that is creating this component, so the
        // engine has to cope with being re-entered here.
        object().setActive(false);
    }
};
void TestLifeHider::describe(vel::ClassBuilder<TestLifeHider>&) {}

}  // namespace

VEL_REGISTER_COMPONENT(TestLifeProbe)
VEL_REGISTER_COMPONENT(TestLifeEnabler)
VEL_REGISTER_COMPONENT(TestLifeHider)

TEST(EngineLifecycle, CreationAtAwakenForActiveObjectsOnlyInSceneOrder) {
    etest::World w;
    auto& a = w.object("A");
    auto& b = w.object("B");
    auto& parent = w.object("P");
    auto& c = w.object("C", &parent);
    w.add<TestLifeProbe>(a);
    w.add<TestLifeProbe>(b, false);   // disabled components are created too
    w.add<TestLifeProbe>(c);
    // A second probe on A, added after the others. The expected order A, B, A follows the order of
    // adding and does not group A's two probes together.
    w.add<TestLifeProbe>(a);
    parent.setActive(false);
    EXPECT_TRUE(etest::trace().empty()) << "nothing runs while the scene is built";

    w.begin();
    // C is missing because its parent is hidden, although C itself was never switched off.
    EXPECT_THAT(traced(), ElementsAre("A:create", "B:create", "A:create"));
}

TEST(EngineLifecycle, CreationWhenFirstActivatedAndOnlyOnce) {
    etest::World w;
    auto& parent = w.object("P");
    auto& child = w.object("C", &parent);
    w.add<TestLifeProbe>(child);
    parent.setActive(false);
    // Creation is skipped here since C is hidden through P, and the frames that follow must not
    // make up for it.
    w.begin();
    w.frames(3);
    EXPECT_TRUE(traced().empty());

    parent.setActive(true);
    EXPECT_THAT(traced(), ElementsAre("C:create")) << "created inside the activating call";
    parent.setActive(false);
    parent.setActive(true);
    // The second showing must not create again, so one entry remains after two activations.
    EXPECT_EQ(traced("C:create").size(), 1u);
}

TEST(EngineLifecycle, StartOnceBeforeTheFirstFrameCall) {
    etest::World w;
    w.add<TestLifeProbe>(w.object("A"));
    w.add<TestLifeProbe>(w.object("B"));
    w.begin();
    EXPECT_THAT(traced(), ElementsAre("A:create", "B:create"));
    etest::trace().clear();
    w.frame();
    // Each phase runs over all components before the next begins: both starts, both frame calls,
    // then both after-render calls. A component may therefore rely on the others having started by
    // its first frame call.
    EXPECT_THAT(traced(), ElementsAre("A:start", "B:start", "A:frame", "B:frame", "A:after", "B:after"));
    etest::trace().clear();
    w.frame();
    EXPECT_THAT(traced(), ElementsAre("A:frame", "B:frame", "A:after", "B:after"));
}

TEST(EngineLifecycle, DisabledComponentGetsNoStartNorFrameUntilEnabled) {
    etest::World w;
    auto& a = w.object("A");
    // The second argument adds the probe disabled; that holds back its start and frame calls but
    // not its creation.
    auto& probe = w.add<TestLifeProbe>(a, false);
    w.begin();
    w.frames(3);
    EXPECT_THAT(traced(), ElementsAre("A:create"));

    etest::trace().clear();
    probe.setEnabled(true);
    EXPECT_TRUE(traced().empty()) << "start waits for the next frame";
    w.frame();
    EXPECT_THAT(traced(), ElementsAre("A:start", "A:frame", "A:after"));

    // Disabled again: no frame calls; enabled again: no second start.
    etest::trace().clear();
    probe.setEnabled(false);
    w.frame();
    EXPECT_TRUE(traced().empty());
    probe.setEnabled(true);
    w.frame();
    // The start is remembered across disabling, so only the frame and after-render calls return.
    EXPECT_THAT(traced(), ElementsAre("A:frame", "A:after"));
}

TEST(EngineLifecycle, ComponentEnabledDuringAFrameStartsInTheNextFrameBeforeItsFirstFrameCall) {
    etest::World w;
    auto& a = w.object("A");
    auto& b = w.object("B");
    auto& enabler = w.add<TestLifeEnabler>(a);
    // B's probe comes after the enabler, so it is already enabled when a plain loop would reach it
    // in the same frame. The engine must still pass it over, because its start has not run.
    auto& late = w.add<TestLifeProbe>(b, false);
    enabler.target = &late;
    w.begin();
    etest::trace().clear();
    w.frame();
    // The after-render call is held back in this frame as well, not just the frame call.
    EXPECT_THAT(traced(), ElementsAre("enabler:enables")) << "no frame call before its start";
    etest::trace().clear();
    w.frame();
    EXPECT_THAT(traced(), ElementsAre("B:start", "B:frame", "B:after"));
}

TEST(EngineLifecycle, StartOnlyWhileTheObjectIsActive) {
    etest::World w;
    auto& a = w.object("A");
    w.add<TestLifeProbe>(a);
    a.setActive(false);
    w.begin();
    w.frames(2);
    EXPECT_TRUE(traced().empty());

    a.setActive(true);
    // Creation happens inside setActive, while the start waits for the frame below.
    EXPECT_THAT(traced(), ElementsAre("A:create"));
    w.frame();
    // The trace was not cleared, so the creation note is still in front.
    EXPECT_THAT(traced(), ElementsAre("A:create", "A:start", "A:frame", "A:after"));

    // Started and then hidden: no frame or after-render calls, and no second start when shown.
    etest::trace().clear();
    a.setActive(false);
    w.frames(2);
    EXPECT_TRUE(traced().empty());
    a.setActive(true);
    w.frame();
    EXPECT_THAT(traced(), ElementsAre("A:frame", "A:after"));
}

TEST(EngineLifecycle, ObjectHiddenByItsOwnCreationCallStaysHiddenWithItsChildren) {
    etest::World w;
    auto& p = w.object("P");
    auto& child = w.object("C", &p);
    // The hider must be added before the probe: its creation call hides P before the turn of P's
    // probe and of the child's.
    w.add<TestLifeHider>(p);
    w.add<TestLifeProbe>(p);
    w.add<TestLifeProbe>(child);
    // Hidden before the scene begins, so that creation is triggered by the setActive call below
    // and not by `begin`.
    p.setActive(false);
    w.begin();

    // During this call the hider switches P off again. The inner call wins: P is inactive on
    // return, and the rest of the activation is dropped.
    p.setActive(true);
    EXPECT_FALSE(p.activeInHierarchy());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_THAT(traced(), ElementsAre("P:create")) << "nothing else is created on a hidden object";
    w.frame();
    // A later frame must not pick up the creations that were skipped.
    EXPECT_THAT(traced(), ElementsAre("P:create"));
}

TEST(EngineLifecycle, DisabledComponentsStillGetContactsInactiveObjectsGetNothing) {
    etest::World w;
    auto& a = w.object("A");
    auto& b = w.object("B");
    auto& hidden = w.object("H");
    for (auto* o : {&a, &b, &hidden}) o->addCollider();   // all three overlap at the origin
    w.add<TestLifeProbe>(a, false);
    w.add<TestLifeProbe>(b);
    w.add<TestLifeProbe>(hidden);
    // Leaves A and B as the only pair in contact, though H has a collider in the same place.
    hidden.setActive(false);
    w.begin();
    etest::trace().clear();
    w.frame();
    // A's probe is disabled, so the contact is the only thing it hears: no start, frame or
    // after-render.
    EXPECT_THAT(traced("A:"), ElementsAre("A:begin:B"));
    // Also fixes the order within a frame: contacts come after the start and before the frame
    // call.
    EXPECT_THAT(traced("B:"), ElementsAre("B:start", "B:begin:A", "B:frame", "B:after"));
    EXPECT_TRUE(traced("H:").empty());
    // Looks for H as the other party, such as "A:begin:H", which the check on H's own notes would
    // miss.
    for (const auto& s : traced()) EXPECT_EQ(s.find(":H"), std::string::npos) << s;

    // Hiding B ends its contact: A hears of it, B does not.
    etest::trace().clear();
    b.setActive(false);
    // The end of the contact is looked for after the next frame. A is still disabled, so this one
    // note is all that frame leaves.
    w.frame();
    EXPECT_THAT(traced(), ElementsAre("A:end:B"));
}

TEST(EngineLifecycle, TagLookupReturnsTheFirstActiveObjectInSceneOrder) {
    etest::World w;
    auto& first = w.object("first");
    auto& hiddenParent = w.object("hiddenParent");
    auto& underHidden = w.object("underHidden", &hiddenParent);
    auto& third = w.object("third");
    auto& fourth = w.object("fourth");
    // The hidden parent itself carries no tag; only its child does.
    for (auto* o : {&first, &underHidden, &third, &fourth}) o->setTag("Player");
    first.setActive(false);
    hiddenParent.setActive(false);
    w.begin();

    // `first` is switched off and `underHidden` is hidden through its parent, so `third` wins over
    // `fourth` by coming earlier.
    EXPECT_EQ(w.scene->findWithTag(vel::TagName("Player")), &third);
    EXPECT_EQ(w.rt.findWithTag(vel::TagName("Player")), &third);
    hiddenParent.setActive(true);
    // Showing the parent is enough: its child comes before `third` in the scene and takes over the
    // lookup, so the answer cannot be kept from an earlier call.
    EXPECT_EQ(w.rt.findWithTag(vel::TagName("Player")), &underHidden);
    first.setActive(true);
    EXPECT_EQ(w.rt.findWithTag(vel::TagName("Player")), &first);
    EXPECT_EQ(w.rt.findWithTag(vel::TagName("player")), nullptr) << "tags compare exactly";
    EXPECT_EQ(w.rt.findWithTag(vel::TagName("Nobody")), nullptr);
}
