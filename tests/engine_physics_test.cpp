// Which pairs physics tests, and that the events stay those of a world where every pair is
// live: objects without a contact hook, colliders moved or switched by code, a listener that
// joins an object while it overlaps another.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "engine/loader.hpp"
#include "engine/physics.hpp"
#include "engine_support.hpp"

using etest::note;
using etest::traced;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

namespace {

// Runs small scenes of overlapping colliders frame by frame and compares the contact events that
// scripts hear with exact lists. The probe classes write each event into a shared trace as
// "hearer:begin:other" or "hearer:end:other"; PhysWorld builds the boxes, and its step() empties
// the trace, runs one frame and returns what was written. A test places its boxes, calls begin(),
// steps once to settle the first contacts, then changes something and steps again. The body counts
// show which colliders physics treats as moving, while the event lists show that this saving stays
// unnoticed.
class TestPhysProbe : public vel::ScriptComponent {
    VEL_COMPONENT(TestPhysProbe)
public:
    void onContactBegin(vel::SceneObject& o) override { note(object().name() + ":begin:" + o.name()); }
    void onContactEnd(vel::SceneObject& o) override { note(object().name() + ":end:" + o.name()); }
};
void TestPhysProbe::describe(vel::ClassBuilder<TestPhysProbe>&) {}

// Busy every frame, deaf to contacts.
class TestPhysQuiet : public vel::ScriptComponent {
    VEL_COMPONENT(TestPhysQuiet)
public:
    void onFrame() override { ++frames; }
    int frames = 0;
};
void TestPhysQuiet::describe(vel::ClassBuilder<TestPhysQuiet>&) {}

// Hears only ends, as a trigger that resets a draw order does.
class EndOnly : public vel::ScriptComponent {
public:
    // Overrides the end hook alone, so an object must count as hearing contacts even when it has
    // no begin hook.
    void onContactEnd(vel::SceneObject& o) override { note(object().name() + ":end:" + o.name()); }
};

// Hears through its base class.
class BeginBase : public vel::ScriptComponent {
public:
    void onContactBegin(vel::SceneObject& o) override { note(object().name() + ":begin:" + o.name()); }
};
// Overrides no contact hook itself. Its object must still count as a listener through the
// inherited one, so a check of the most derived class alone would miss it.
class BeginDerived final : public BeginBase {
public:
    void onFrame() override {}
};

}  // namespace

// The scene text in the loader test names these two classes, so they need registering; EndOnly and
// BeginDerived are attached from code only.
VEL_REGISTER_COMPONENT(TestPhysProbe)
VEL_REGISTER_COMPONENT(TestPhysQuiet)

namespace {

struct PhysWorld : etest::World {
    // A box collider; `hearing` picks what its object carries.
    enum Hearing { Deaf, Probe, Ends, Derived };
    // Each box carries the quiet script whatever its hearing, so a Deaf box shows that having a
    // script, even one that runs every frame, does not make a moving body. The position is the
    // middle of the box: size 1 at x 0.5 covers 0 to 1.
    vel::SceneObject& box(const std::string& name, vel::Vec2 at, Hearing hearing, vel::Vec2 size = {1, 1}) {
        vel::SceneObject& o = object(name);
        o.setLocalPosition({at.x, at.y, 0});
        o.addCollider().size = size;
        add<TestPhysQuiet>(o);
        if (hearing == Probe) add<TestPhysProbe>(o);
        if (hearing == Ends) add<EndOnly>(o);
        if (hearing == Derived) add<BeginDerived>(o);
        return o;
    }
    std::vector<std::string> step() {
        // Clearing first limits the result to this one frame; anything noted between two steps is
        // dropped.
        etest::trace().clear();
        frame();
        return traced();
    }
};

}  // namespace

TEST(EnginePhysics, OnlyCollidersOfObjectsThatHearContactsAreMovingBodies) {
    PhysWorld w;
    w.box("deaf", {0, 0}, PhysWorld::Deaf);
    w.box("probe", {0, 0}, PhysWorld::Probe);
    w.box("ends", {0, 0}, PhysWorld::Ends);
    w.box("derived", {0, 0}, PhysWorld::Derived);
    // A collider on an object with no script at all: it adds to the five bodies but not to the
    // three moving ones.
    auto& bare = w.object("bare");
    bare.addCollider();
    w.begin();
    EXPECT_EQ(w.scene->physics().bodyCount(), 5u);
    EXPECT_EQ(w.scene->physics().movingBodyCount(), 3u);
}

TEST(EnginePhysics, LoadedComponentsTellWhetherTheyHearContacts) {
    etest::World w;
    auto scene = vel::loadSceneText(w.rt, R"({"objects": [
        {"id": "a", "name": "a", "collider": {"size": [1, 1]}, "components": [{"class": "TestPhysQuiet"}]},
        {"id": "b", "name": "b", "collider": {"size": [1, 1]}, "components": [{"class": "TestPhysQuiet"}]},
        {"id": "c", "name": "c", "position": [0.5, 0, 0], "collider": {"size": [1, 1]},
         "components": [{"class": "TestPhysQuiet"}, {"class": "TestPhysProbe"}]}
    ]})", "physics.json");
    // Taken before the pointer is moved into the runtime, since the local one must not be used
    // after that.
    vel::Scene& s = *scene;
    w.rt.setScene(std::move(scene));
    etest::trace().clear();
    w.frame();
    EXPECT_EQ(s.physics().movingBodyCount(), 1u);
    // a and b lie on the same spot and overlap each other as well, but neither hears contacts, so
    // that pair leaves no trace.
    EXPECT_THAT(traced(), UnorderedElementsAre("c:begin:a", "c:begin:b"));
}

// A resting listener and a deaf target: whatever code does to the target, the listener hears it.
struct TargetChange {
    const char* what;
    PhysWorld::Hearing listener;
    std::function<void(vel::SceneObject& target, bool away)> change;   // away, then back
    std::vector<std::string> begin, end;   // what the listener hears at each
    friend void PrintTo(const TargetChange& c, std::ostream* os) { *os << c.what; }
};

class EnginePhysicsTarget : public ::testing::TestWithParam<TargetChange> {};

// Goes through first contact, rest, change away, and change back. The empty steps in between show
// that an event is delivered once and not repeated while nothing changes.
TEST_P(EnginePhysicsTarget, ARestingListenerHearsATargetMovedOrSwitchedByCode) {
    const TargetChange& c = GetParam();
    PhysWorld w;
    // The walker covers x -0.3 to 0.3 and the target 0 to 1, so they overlap; the other box starts
    // at 0.4 and stays clear of the walker.
    w.box("walker", {0, 0}, c.listener, {0.6f, 0.6f});
    auto& target = w.box("target", {0.5f, 0}, PhysWorld::Deaf);
    w.box("other", {0.9f, 0}, PhysWorld::Deaf);   // over the target throughout, clear of the walker
    w.begin();
    EXPECT_THAT(w.step(), ElementsAreArray(c.begin)) << "first step";
    // The pair rests for a few frames, so the change that follows meets a listener that has not
    // moved for a while.
    for (int i = 0; i < 3; ++i) EXPECT_THAT(w.step(), IsEmpty());
    c.change(target, true);
    EXPECT_THAT(w.step(), ElementsAreArray(c.end)) << "away";
    EXPECT_THAT(w.step(), IsEmpty());
    c.change(target, false);
    EXPECT_THAT(w.step(), ElementsAreArray(c.begin)) << "back";
    EXPECT_THAT(w.step(), IsEmpty());
}

// Each change has to separate the pair by itself: moved to x 3 the target covers 2.5 to 3.5, and
// scaled to 0.1 it covers 0.45 to 0.55, past the walker's edge at 0.3. The last two rows have one
// empty list each, because their listener has just one of the two hooks.
INSTANTIATE_TEST_SUITE_P(
    Changes, EnginePhysicsTarget,
    ::testing::Values(
        TargetChange{"moved", PhysWorld::Probe,
                     [](vel::SceneObject& t, bool away) { t.setPosition({away ? 3.0f : 0.5f, 0, 0}); },
                     {"walker:begin:target"}, {"walker:end:target"}},
        TargetChange{"shrunk", PhysWorld::Probe,
                     [](vel::SceneObject& t, bool away) { t.setLocalScale({away ? 0.1f : 1.0f, 1, 1}); },
                     {"walker:begin:target"}, {"walker:end:target"}},
        TargetChange{"switched", PhysWorld::Probe,
                     [](vel::SceneObject& t, bool away) { t.collider()->setEnabled(!away); },
                     {"walker:begin:target"}, {"walker:end:target"}},
        TargetChange{"deactivated", PhysWorld::Probe, [](vel::SceneObject& t, bool away) { t.setActive(!away); },
                     {"walker:begin:target"}, {"walker:end:target"}},
        TargetChange{"moved, heard by an end-only class", PhysWorld::Ends,
                     [](vel::SceneObject& t, bool away) { t.setPosition({away ? 3.0f : 0.5f, 0, 0}); },
                     {}, {"walker:end:target"}},
        TargetChange{"switched, heard through a base class", PhysWorld::Derived,
                     [](vel::SceneObject& t, bool away) { t.collider()->setEnabled(!away); },
                     {"walker:begin:target"}, {}}),
    [](const ::testing::TestParamInfo<TargetChange>& i) {
        std::string n;
        // Test names may hold only letters, digits and underscores, so "moved, heard" becomes
        // "moved__heard". The cast matters because isalnum is undefined for negative char values.
        for (const char* c = i.param.what; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });

TEST(EnginePhysics, AListenerSwitchedWhileOverlappedBeginsAndEnds) {
    PhysWorld w;
    auto& walker = w.box("walker", {0, 0}, PhysWorld::Probe);
    w.box("target", {0.5f, 0}, PhysWorld::Deaf);
    w.begin();
    EXPECT_THAT(w.step(), ElementsAre("walker:begin:target"));
    walker.collider()->setEnabled(false);
    EXPECT_THAT(w.step(), ElementsAre("walker:end:target"));
    walker.collider()->setEnabled(true);
    EXPECT_THAT(w.step(), ElementsAre("walker:begin:target"));
    // Unlike switching off the collider, deactivating the object silences its script too, so no
    // end is heard. The contact is dropped all the same: activating the object again gives a new
    // begin.
    walker.setActive(false);
    EXPECT_THAT(w.step(), IsEmpty()) << "an inactive object hears nothing";
    walker.setActive(true);
    EXPECT_THAT(w.step(), ElementsAre("walker:begin:target"));
}

TEST(EnginePhysics, TwoDeafCollidersThatMoveOverEachOtherStayQuiet) {
    PhysWorld w;
    auto& a = w.box("a", {0, 0}, PhysWorld::Deaf);
    w.box("b", {3, 0}, PhysWorld::Deaf);
    w.box("listener", {-3, 0}, PhysWorld::Probe);
    w.begin();
    EXPECT_THAT(w.step(), IsEmpty());
    a.setPosition({2.8f, 0, 0});
    EXPECT_THAT(w.step(), IsEmpty());
    // The box now covers -3 to -2 and the listener -3.5 to -2.5. Moves that nobody heard must
    // still have kept the collider's place up to date, or this contact would be missed.
    a.setPosition({-2.5f, 0, 0});
    EXPECT_THAT(w.step(), ElementsAre("listener:begin:a"));
}

// A listener joins a deaf object while it overlaps others: the pairs it already touches go on
// without a new begin (and, for the other side, without an end and a begin), and end when they
// part, as if every pair had been live all along.
struct Joining {
    const char* what;
    // Runs in the frame the listener joins, after it joined.
    std::function<void(vel::SceneObject& joiner, vel::SceneObject& deaf, vel::SceneObject& heard)> then;
    // Ends are due here even for pairs whose begin the joiner never heard, because it was still
    // deaf when they met.
    std::vector<std::string> next;   // delivered in the next step
    std::function<void(vel::SceneObject& joiner)> later;   // then, one step after
    std::vector<std::string> after;
    friend void PrintTo(const Joining& c, std::ostream* os) { *os << c.what; }
};

class EnginePhysicsJoining : public ::testing::TestWithParam<Joining> {};

// The joiner covers -0.5 to 0.5, the deaf box 0 to 1 and the heard one -1.2 to -0.2, so the joiner
// touches both while they stay clear of each other.
TEST_P(EnginePhysicsJoining, AListenerJoiningMidOverlapGivesNoSpuriousEvents) {
    const Joining& c = GetParam();
    PhysWorld w;
    auto& joiner = w.box("joiner", {0, 0}, PhysWorld::Deaf);
    auto& deaf = w.box("deaf", {0.5f, 0}, PhysWorld::Deaf);
    auto& heard = w.box("heard", {-0.7f, 0}, PhysWorld::Probe);   // clear of the deaf one
    w.box("far", {5, 0}, PhysWorld::Deaf);
    w.begin();
    EXPECT_THAT(w.step(), ElementsAre("heard:begin:joiner"));
    // One more step, so the overlaps are old contacts by the time the listener joins.
    w.step();
    // The case means something only if the joiner is not yet a moving body; the heard box is the
    // one that counts here.
    ASSERT_EQ(w.scene->physics().movingBodyCount(), 1u);

    etest::trace().clear();
    w.add<TestPhysProbe>(joiner);
    // The count rises as soon as the component is added, before any step has run.
    EXPECT_EQ(w.scene->physics().movingBodyCount(), 2u);
    if (c.then) c.then(joiner, deaf, heard);
    // The order of events among several pairs is left open, so the lists are compared as sets.
    EXPECT_THAT(w.step(), UnorderedElementsAreArray(c.next)) << "the step after joining";
    EXPECT_THAT(w.step(), IsEmpty());
    if (c.later) {
        c.later(joiner);
        EXPECT_THAT(w.step(), UnorderedElementsAreArray(c.after)) << "later";
    }
}

// A shift by 0.1 keeps both overlaps and must stay silent; moving to y 3 parts them. That gives
// three ends, as the pair with the heard box is reported to both sides and the deaf box hears
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnginePhysicsJoining,
    ::testing::Values(
        Joining{"stays, then moves away", nullptr, {},
                [](vel::SceneObject& j) { j.setPosition({0, 3, 0}); },
                {"joiner:end:deaf", "joiner:end:heard", "heard:end:joiner"}},
        Joining{"moves a little, then onto the far one",
                [](vel::SceneObject& j, vel::SceneObject&, vel::SceneObject&) { j.setPosition({0.1f, 0, 0}); }, {},
                [](vel::SceneObject& j) { j.setPosition({5, 0.2f, 0}); },
                {"joiner:end:deaf", "joiner:end:heard", "heard:end:joiner", "joiner:begin:far"}},
        Joining{"moves away in the same frame",
                [](vel::SceneObject& j, vel::SceneObject&, vel::SceneObject&) { j.setPosition({0, 3, 0}); },
                {"joiner:end:deaf", "joiner:end:heard", "heard:end:joiner"}, nullptr, {}},
        Joining{"the deaf one switched off in the same frame",
                [](vel::SceneObject&, vel::SceneObject& d, vel::SceneObject&) { d.collider()->setEnabled(false); },
                {"joiner:end:deaf"}, nullptr, {}},
        Joining{"the deaf one switched off and on in the same frame",
                [](vel::SceneObject&, vel::SceneObject& d, vel::SceneObject&) {
                    // Switching off and on before the step leaves the boxes overlapping as before,
                    // yet the contact still counts as broken and made anew: an end and a begin
                    // arrive together.
                    d.collider()->setEnabled(false);
                    d.collider()->setEnabled(true);
                },
                {"joiner:end:deaf", "joiner:begin:deaf"}, nullptr, {}},
        Joining{"the heard one switched off in the same frame",
                [](vel::SceneObject&, vel::SceneObject&, vel::SceneObject& h) { h.collider()->setEnabled(false); },
                {"joiner:end:heard", "heard:end:joiner"}, nullptr, {}},
        Joining{"itself switched off in the same frame",
                [](vel::SceneObject& j, vel::SceneObject&, vel::SceneObject&) { j.collider()->setEnabled(false); },
                {"joiner:end:deaf", "joiner:end:heard", "heard:end:joiner"},
                [](vel::SceneObject& j) { j.collider()->setEnabled(true); },
                {"joiner:begin:deaf", "joiner:begin:heard", "heard:begin:joiner"}}),
    [](const ::testing::TestParamInfo<Joining>& i) {
        std::string n;
        // The same rule for test names as above: anything but a letter or digit becomes an
        // underscore.
        for (const char* c = i.param.what; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });

TEST(EnginePhysics, AListenerJoiningBeforeTheFirstStepHearsEveryOverlap) {
    PhysWorld w;
    auto& a = w.box("a", {0, 0}, PhysWorld::Deaf);
    w.box("b", {0.5f, 0}, PhysWorld::Deaf);
    w.begin();
    // No step has run yet, so there is no earlier contact to carry on, and the overlap must be
    // announced. After a first step the same call would stay silent, as the joining cases require.
    w.add<TestPhysProbe>(a);
    EXPECT_THAT(w.step(), ElementsAre("a:begin:b"));
}

TEST(EnginePhysics, AColliderSwitchedOnInTheFrameItsObjectStartsHearingBeginsItsContacts) {
    PhysWorld w;
    auto& a = w.box("a", {0, 0}, PhysWorld::Deaf);
    w.box("b", {0.5f, 0}, PhysWorld::Deaf);
    a.collider()->setEnabled(false);
    w.begin();
    w.step();
    w.step();
    // The collider was off during both steps, so its overlap with b is new. Joining in the same
    // frame must not pass it off as a contact that was already there.
    a.collider()->setEnabled(true);
    w.add<TestPhysProbe>(a);
    EXPECT_THAT(w.step(), ElementsAre("a:begin:b"));
}

TEST(EnginePhysics, ADeafTargetSwitchedOnUnderTwoRestingListenersBeginsWithBoth) {
    PhysWorld w;
    // The listeners cover -0.55 to -0.05 and 0.05 to 0.55, clear of each other, while the target
    // between them reaches from -0.5 to 0.5 and touches both.
    w.box("one", {-0.3f, 0}, PhysWorld::Probe, {0.5f, 0.5f});
    auto& target = w.box("target", {0, 0}, PhysWorld::Deaf);
    w.box("two", {0.3f, 0}, PhysWorld::Probe, {0.5f, 0.5f});
    target.collider()->setEnabled(false);
    w.begin();
    EXPECT_THAT(w.step(), IsEmpty());
    target.collider()->setEnabled(true);
    EXPECT_THAT(w.step(), UnorderedElementsAre("one:begin:target", "two:begin:target"));
    target.collider()->setEnabled(false);
    EXPECT_THAT(w.step(), UnorderedElementsAre("one:end:target", "two:end:target"));
}

// A target switched on in the frame a listener walks onto it, whichever was made first.
TEST(EnginePhysics, ATargetSwitchedOnAsTheListenerArrivesBeginsOnce) {
    // Both creation orders are run, so that the result cannot hang on which collider physics comes
    // to first.
    for (const bool targetFirst : {true, false}) {
        PhysWorld w;
        vel::SceneObject* target = nullptr;
        if (targetFirst) target = &w.box("target", {0, 0}, PhysWorld::Deaf);
        auto& walker = w.box("walker", {-4, 0}, PhysWorld::Probe, {0.5f, 0.5f});
        if (!targetFirst) target = &w.box("target", {0, 0}, PhysWorld::Deaf);
        w.box("beside", {0.4f, 0}, PhysWorld::Deaf);
        target->collider()->setEnabled(false);
        w.begin();
        EXPECT_THAT(w.step(), IsEmpty());
        // The walker now covers -0.65 to -0.15: over the target, which starts at -0.5, but short
        // of the box beside it, which starts at -0.1. Both sides of the pair changed in this
        // frame, and still one begin is due.
        walker.setPosition({-0.4f, 0, 0});
        target->collider()->setEnabled(true);
        EXPECT_THAT(w.step(), ElementsAre("walker:begin:target")) << (targetFirst ? "target first" : "walker first");
        EXPECT_THAT(w.step(), IsEmpty());
        // From 0.05 to 0.55 the walker is still on the target, so just the new neighbour is
        // announced.
        walker.setPosition({0.3f, 0, 0});
        EXPECT_THAT(w.step(), ElementsAre("walker:begin:beside"));
    }
}

TEST(EnginePhysics, ACollidersShapeChangedWhileTouchingEndsAndBeginsInOneDelivery) {
    PhysWorld w;
    auto& walker = w.box("walker", {0, 0}, PhysWorld::Probe);
    w.box("target", {0.7f, 0}, PhysWorld::Deaf);
    w.begin();
    w.step();
    // The circle of radius 0.5 still reaches the target's edge at 0.2, yet a new shape ends the
    // old contact and begins another, in that order. Changing shape and radius together gives one
    // such pair of events, not two.
    walker.collider()->shape = vel::ColliderShape::Circle;
    walker.collider()->radius = 0.5f;
    EXPECT_THAT(w.step(), ElementsAre("walker:end:target", "walker:begin:target"));
    // A radius of 0.1 stops short of 0.2, so this time the end has no begin after it.
    walker.collider()->radius = 0.1f;
    EXPECT_THAT(w.step(), ElementsAre("walker:end:target"));
}
