// Trigger contacts: when they begin and end, once each, for boxes, circles and placed objects.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "engine/loader.hpp"
#include "engine_support.hpp"

using etest::note;
using etest::traced;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

class TestTouchProbe : public vel::ScriptComponent {
    VEL_COMPONENT(TestTouchProbe)
public:
    // The hearing object comes first, then the other one. When both sides carry a probe, one
    // contact leaves two notes, such as "A:begin:B" and "B:begin:A".
    void onContactBegin(vel::SceneObject& o) override { note(object().name() + ":begin:" + o.name()); }
    void onContactEnd(vel::SceneObject& o) override { note(object().name() + ":end:" + o.name()); }
};
void TestTouchProbe::describe(vel::ClassBuilder<TestTouchProbe>&) {}

// Switches its own collider off when a contact begins, as a walker closes its triggers.
class TestTouchCloser : public vel::ScriptComponent {
    VEL_COMPONENT(TestTouchCloser)
public:
    // This runs while contacts are being delivered. The end that follows from it is not heard in
    // the same frame but in the next one.
    void onContactBegin(vel::SceneObject&) override { object().collider()->setEnabled(false); }
};
void TestTouchCloser::describe(vel::ClassBuilder<TestTouchCloser>&) {}

}  // namespace

// Scene text names its components by class, as the loaded-colliders test below does with
// TestTouchProbe.
VEL_REGISTER_COMPONENT(TestTouchProbe)
VEL_REGISTER_COMPONENT(TestTouchCloser)

namespace {

struct TouchWorld : etest::World {
    // The position is local, so under a parent it is moved and scaled with that parent. The probe
    // is added here, so each box reports its own side of a contact.
    vel::SceneObject& box(const std::string& name, vel::Vec2 at, vel::Vec2 size, vel::SceneObject* parent = nullptr) {
        vel::SceneObject& o = object(name, parent);
        o.setLocalPosition({at.x, at.y, 0});
        vel::Collider& c = o.addCollider();
        c.size = size;
        add<TestTouchProbe>(o);
        return o;
    }
    vel::SceneObject& circle(const std::string& name, vel::Vec2 at, float radius) {
        vel::SceneObject& o = object(name);
        o.setLocalPosition({at.x, at.y, 0});
        vel::Collider& c = o.addCollider();
        c.shape = vel::ColliderShape::Circle;
        c.radius = radius;
        add<TestTouchProbe>(o);
        return o;
    }
    // One frame; returns what was delivered in it.
    std::vector<std::string> step() {
        // Anything noted since the last frame is dropped here. A test that wants to show that a
        // switch delivers nothing by itself has to read traced() before it calls step().
        etest::trace().clear();
        frame();
        return traced();
    }
};

}  // namespace

TEST(EngineContacts, BeginOnceForObjectsThatOverlapAndEndWhenTheyMoveApart) {
    TouchWorld w;
    auto& a = w.box("A", {0, 0}, {1, 1});
    // Two boxes 1 wide touch while their centres are less than 1 apart. B is 0.8 from A here, and
    // 0.9 after A's small move below; at x = -2 the distance is 2.8 and the contact ends.
    w.box("B", {0.8f, 0}, {1, 1});
    w.box("far", {5, 0}, {1, 1});
    w.begin();
    EXPECT_THAT(w.step(), UnorderedElementsAre("A:begin:B", "B:begin:A"));
    for (int i = 0; i < 5; ++i) EXPECT_THAT(w.step(), IsEmpty()) << "no repeats while they stay";

    a.setPosition({-0.1f, 0, 0});   // still overlapping
    EXPECT_THAT(w.step(), IsEmpty());
    a.setPosition({-2, 0, 0});
    EXPECT_THAT(w.step(), UnorderedElementsAre("A:end:B", "B:end:A"));
    EXPECT_THAT(w.step(), IsEmpty());
    // 0.5 from "far" but 3.7 from B, so only the one new pair begins.
    a.setPosition({4.5f, 0, 0});
    EXPECT_THAT(w.step(), UnorderedElementsAre("A:begin:far", "far:begin:A"));
}

TEST(EngineContacts, SwitchingAColliderOnOverAnotherBeginsAndOffEndsAtTheNextDelivery) {
    TouchWorld w;
    auto& a = w.box("A", {0, 0}, {1, 1});
    w.box("B", {0, 0}, {1, 1});
    a.collider()->setEnabled(false);
    w.begin();
    EXPECT_THAT(w.step(), IsEmpty());

    // Cleared so that the check after the two switches sees only what they noted themselves.
    etest::trace().clear();
    a.collider()->setEnabled(true);
    a.collider()->setEnabled(true);   // same value: free
    EXPECT_THAT(traced(), IsEmpty()) << "nothing is delivered from inside the switch";
    EXPECT_THAT(w.step(), UnorderedElementsAre("A:begin:B", "B:begin:A"));
    EXPECT_THAT(w.step(), IsEmpty());

    etest::trace().clear();
    a.collider()->setEnabled(false);
    a.collider()->setEnabled(false);
    EXPECT_THAT(traced(), IsEmpty());
    EXPECT_THAT(w.step(), UnorderedElementsAre("A:end:B", "B:end:A"));
    EXPECT_THAT(w.step(), IsEmpty());

    // Off and on again between two deliveries: an end, then a new begin.
    a.collider()->setEnabled(true);
    // Delivers the begin first, so that the pair is in contact when the collider goes off and on.
    w.step();
    a.collider()->setEnabled(false);
    a.collider()->setEnabled(true);
    const auto got = w.step();
    // An assert, because the iterator ranges below reach two places into the list and would run
    // past the end of a shorter one.
    ASSERT_EQ(got.size(), 4u);
    // Both ends must come before both begins; which side hears first within each half is left
    // open.
    EXPECT_THAT(std::vector<std::string>(got.begin(), got.begin() + 2), UnorderedElementsAre("A:end:B", "B:end:A"));
    EXPECT_THAT(std::vector<std::string>(got.begin() + 2, got.end()), UnorderedElementsAre("A:begin:B", "B:begin:A"));
    EXPECT_THAT(w.step(), IsEmpty());
}

TEST(EngineContacts, ColliderSwitchedOffInsideAContactCallEndsAtTheNextDelivery) {
    TouchWorld w;
    auto& walker = w.box("walker", {0, 0}, {1, 1});
    // The walker now has two listeners: the probe notes the contact and the closer switches the
    // collider off in the same delivery.
    w.add<TestTouchCloser>(walker);
    w.box("target", {0.5f, 0}, {1, 1});
    w.begin();
    // The target still hears its begin, although the walker's collider is off by the end of this
    // frame.
    EXPECT_THAT(w.step(), UnorderedElementsAre("walker:begin:target", "target:begin:walker"));
    EXPECT_FALSE(walker.collider()->enabled());
    EXPECT_THAT(w.step(), UnorderedElementsAre("walker:end:target", "target:end:walker"));
    walker.collider()->setEnabled(true);
    EXPECT_THAT(w.step(), UnorderedElementsAre("walker:begin:target", "target:begin:walker"));
}

TEST(EngineContacts, DeactivationEndsTheContactForTheOtherSideOnly) {
    TouchWorld w;
    auto& parent = w.object("parent");
    w.box("A", {0, 0}, {1, 1});
    w.box("child", {0, 0}, {1, 1}, &parent);
    w.begin();
    w.step();
    parent.setActive(false);
    // The child is inactive through its parent and hears nothing, so the exact list holds A's note
    // alone. Once the parent is active again the contact starts afresh for both sides.
    EXPECT_THAT(w.step(), ElementsAre("A:end:child"));
    EXPECT_THAT(w.step(), IsEmpty());
    parent.setActive(true);
    EXPECT_THAT(w.step(), UnorderedElementsAre("A:begin:child", "child:begin:A"));
}

TEST(EngineContacts, ScalingOrTurningAnObjectInContactFiresNothing) {
    TouchWorld w;
    auto& a = w.box("A", {0, 0}, {1, 1});
    // All three pairs overlap at the start: the circle reaches left to x = 0.1, while A's right
    // edge is at 0.5 and B's at 0.25.
    auto& c = w.circle("C", {0.6f, 0}, 0.5f);
    w.box("B", {0, 0}, {0.5f, 0.5f});
    w.begin();
    w.step();
    a.setLocalScale({1.5f, 1.5f, 1});
    // The radius becomes 0.4 and the circle reaches left only to 0.2, still inside B's edge at
    // 0.25, so no pair is lost.
    c.setLocalScale({0.8f, 0.8f, 1});
    EXPECT_THAT(w.step(), IsEmpty());
    a.setLocalEulerAngles({0, 0, 30});
    EXPECT_THAT(w.step(), IsEmpty());
    a.setLocalEulerAngles({0, 180, 30});
    EXPECT_THAT(w.step(), IsEmpty());
    // Shrunk away from the circle: that contact ends, the other stays.
    a.setLocalScale({0.2f, 0.2f, 1});
    a.setLocalEulerAngles({0, 0, 0});
    EXPECT_THAT(w.step(), UnorderedElementsAre("A:end:C", "C:end:A"));
}

struct Placement {
    // Also the source of the test's name, so it must stay unique once spaces and commas have
    // become underscores.
    const char* what;
    bool overlap;
    // Builds the two parties; the second one carries the probe that is read.
    std::function<void(TouchWorld&)> build;
    // GoogleTest finds this by argument lookup and prints the row's text in messages instead of
    // the raw bytes of the struct.
    friend void PrintTo(const Placement& p, std::ostream* os) { *os << p.what; }
};

class EngineContactShapes : public ::testing::TestWithParam<Placement> {};

// The expected notes are fixed, so every row has to name its two parties "one" and "two".
TEST_P(EngineContactShapes, OverlapFollowsShapeAndPlacement) {
    TouchWorld w;
    GetParam().build(w);
    w.begin();
    const auto got = w.step();
    if (GetParam().overlap) {
        EXPECT_THAT(got, UnorderedElementsAre("one:begin:two", "two:begin:one"));
    } else {
        EXPECT_THAT(got, IsEmpty());
    }
}

// Several rows overlap by their bounding boxes but not by their shapes. Circles of radius 0.5 at
// (0.75, 0.75) are 1.06 apart, more than the 1.0 they span together; at (0.6, 0.6) it is 0.85 and
// they touch. The box at (0.9, 0.9) has its near corner at (0.4, 0.4), 0.57 from the circle's
// centre and so outside its radius.
INSTANTIATE_TEST_SUITE_P(
    Placed, EngineContactShapes,
    ::testing::Values(
        Placement{"boxes side by side", false,
                  [](TouchWorld& w) { w.box("one", {0, 0}, {1, 1}); w.box("two", {1.1f, 0}, {1, 1}); }},
        Placement{"wide box reaches", true,
                  [](TouchWorld& w) { w.box("one", {0, 0}, {3, 1}); w.box("two", {1.8f, 0}, {1, 1}); }},
        Placement{"circles apart", false,
                  [](TouchWorld& w) { w.circle("one", {0, 0}, 0.5f); w.circle("two", {0.75f, 0.75f}, 0.5f); }},
        Placement{"circles touch", true,
                  [](TouchWorld& w) { w.circle("one", {0, 0}, 0.5f); w.circle("two", {0.6f, 0.6f}, 0.5f); }},
        Placement{"box corner outside circle", false,
                  [](TouchWorld& w) { w.circle("one", {0, 0}, 0.5f); w.box("two", {0.9f, 0.9f}, {1, 1}); }},
        Placement{"box edge inside circle", true,
                  [](TouchWorld& w) { w.circle("one", {0, 0}, 0.5f); w.box("two", {0.9f, 0}, {1, 1}); }},
        Placement{"scaled box", true,
                  [](TouchWorld& w) {
                      // Scaled by 3, the box reaches x = 1.5 and the other starts at 1.3; unscaled
                      // it would stop at 0.5.
                      w.box("one", {0, 0}, {1, 1}).setLocalScale({3, 1, 1});
                      w.box("two", {1.8f, 0}, {1, 1});
                  }},
        Placement{"scaled box, beyond", false,
                  [](TouchWorld& w) {
                      w.box("one", {0, 0}, {1, 1}).setLocalScale({3, 1, 1});
                      // Starts at 1.7, past the scaled edge at 1.5.
                      w.box("two", {2.2f, 0}, {1, 1});
                  }},
        Placement{"scaled circle", true,
                  [](TouchWorld& w) {
                      // The radius doubles to 1, so the two reach 1.5 together against a distance
                      // of 1.3. Without the scale they would reach only 1.0.
                      w.circle("one", {0, 0}, 0.5f).setLocalScale({2, 2, 1});
                      w.circle("two", {1.3f, 0}, 0.5f);
                  }},
        Placement{"rotated long box", true,
                  [](TouchWorld& w) {
                      // After the quarter turn the long side is upright: it reaches 2 up and 0.25
                      // to the side. The other box spans y from 1.25 to 1.75.
                      w.box("one", {0, 0}, {4, 0.5f}).setLocalEulerAngles({0, 0, 90});
                      w.box("two", {0, 1.5f}, {0.5f, 0.5f});
                  }},
        Placement{"rotated long box, beside", false,
                  [](TouchWorld& w) {
                      w.box("one", {0, 0}, {4, 0.5f}).setLocalEulerAngles({0, 0, 90});
                      // Starts at x = 1.25. The box would reach it unturned, with its 2 to the
                      // side, but not with the 0.25 left after the turn.
                      w.box("two", {1.5f, 0}, {0.5f, 0.5f});
                  }},
        Placement{"child of a scaled, moved parent", true,
                  [](TouchWorld& w) {
                      auto& p = w.object("parent");
                      p.setLocalPosition({5, 0, 0});
                      p.setLocalScale({2, 2, 1});
                      w.box("one", {1, 0}, {1, 1}, &p);   // world centre 7, 2 wide
                      // Spans 7.8 to 8.0, inside the child's 6 to 8. The child gets there only if
                      // the parent's scale acts on its position as well as its size.
                      w.box("two", {7.9f, 0}, {0.2f, 0.2f});
                  }},
        Placement{"child of a scaled, moved parent, beyond", false,
                  [](TouchWorld& w) {
                      auto& p = w.object("parent");
                      p.setLocalPosition({5, 0, 0});
                      p.setLocalScale({2, 2, 1});
                      w.box("one", {1, 0}, {1, 1}, &p);
                      // Starts at 8.2, just past the child's right edge at 8.
                      w.box("two", {8.3f, 0}, {0.2f, 0.2f});
                  }},
        Placement{"offset collider on a mirrored object", true,
                  [](TouchWorld& w) {
                      auto& o = w.box("one", {0, 0}, {1, 1});
                      o.collider()->offset = {2, 0};
                      // A half turn about y flips x, so the offset of 2 puts the collider around x
                      // = -2, from -2.5 to -1.5.
                      o.setLocalEulerAngles({0, 180, 0});
                      w.box("two", {-2, 0}, {0.5f, 0.5f});
                  }},
        Placement{"offset collider on a mirrored object, unmirrored side", false,
                  [](TouchWorld& w) {
                      auto& o = w.box("one", {0, 0}, {1, 1});
                      o.collider()->offset = {2, 0};
                      o.setLocalEulerAngles({0, 180, 0});
                      // Where the collider would be if the turn were ignored; nothing may be heard
                      // here.
                      w.box("two", {2, 0}, {0.5f, 0.5f});
                  }}),
    [](const ::testing::TestParamInfo<Placement>& i) {
        std::string n;
        // The cast matters because isalnum is undefined for negative char values.
        for (const char* c = i.param.what; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });

TEST(EngineContacts, LoadedCollidersHaveTheirAuthoredShapes) {
    etest::World w;
    // Each pair needs a value from the text. "wide" reaches x = 2 and "near" starts at 1.55;
    // "round" reaches up to y = 4.5 and "above" starts at 4.05; "shifted" stands at y = -3, but
    // its offset lifts the collider to -0.2, within the 0.5 that "wide" reaches down.
    auto scene = vel::loadSceneText(w.rt, R"({"objects": [
        {"id": "wide", "name": "wide", "collider": {"size": [4, 1]},
         "components": [{"class": "TestTouchProbe"}]},
        {"id": "near", "name": "near", "position": [1.8, 0, 0], "collider": {"size": [0.5, 0.5]},
         "components": [{"class": "TestTouchProbe"}]},
        {"id": "round", "name": "round", "position": [0, 3, 0], "collider": {"shape": "circle", "radius": 1.5},
         "components": [{"class": "TestTouchProbe"}]},
        {"id": "above", "name": "above", "position": [0, 4.3, 0], "collider": {"size": [0.5, 0.5], "offset": [0, 0]},
         "components": [{"class": "TestTouchProbe"}]},
        {"id": "shifted", "name": "shifted", "position": [0, -3, 0], "collider": {"size": [0.5, 0.5], "offset": [0, 2.8]},
         "components": [{"class": "TestTouchProbe"}]}
    ]})", "contacts.json");
    w.rt.setScene(std::move(scene));
    // Drops whatever was noted while the scene was loaded and set, so that only the frame's
    // contacts are compared.
    etest::trace().clear();
    w.frame();
    EXPECT_THAT(traced(), UnorderedElementsAre("wide:begin:near", "near:begin:wide", "round:begin:above",
                                               "above:begin:round", "wide:begin:shifted", "shifted:begin:wide"));
}

TEST(EngineContacts, ChangingAColliderInCodeTakesEffectAtTheNextStep) {
    TouchWorld w;
    auto& a = w.box("A", {0, 0}, {1, 1});
    w.box("B", {2, 0}, {1, 1});
    w.begin();
    EXPECT_THAT(w.step(), IsEmpty());
    // A plain field write with no call to announce it. A's right edge goes from 0.5 to 2, past B's
    // left edge at 1.5.
    a.collider()->size = {4, 1};
    EXPECT_THAT(w.step(), UnorderedElementsAre("A:begin:B", "B:begin:A"));
    // The collider now spans x from -5 to -1 while the object itself stays at 0.
    a.collider()->offset = {-3, 0};
    EXPECT_THAT(w.step(), UnorderedElementsAre("A:end:B", "B:end:A"));
}
