// Animation controllers: named booleans, authored transitions, frames and animation events.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/animator.hpp"
#include "engine/loader.hpp"
#include "engine_support.hpp"

using etest::note;
using etest::traced;
using ::testing::ElementsAre;

namespace {

// Notes the frame number at each call of its handler, so a test can read from traced() both when
// an animation event fired and how many times.
class TestAnimListener : public vel::ScriptComponent {
    VEL_COMPONENT(TestAnimListener)
public:
    void Painted() { note("painted @" + std::to_string(runtime().frameCount())); }
};
void TestAnimListener::describe(vel::ClassBuilder<TestAnimListener>& b) {
    b.handler("Painted", &TestAnimListener::Painted);
}

}  // namespace

// The scene text below names this class, so the loader has to be able to find it by that name.
VEL_REGISTER_COMPONENT(TestAnimListener)

namespace {

// 1/16 s frames; the controller's walk and paint states run at 10 frames a second.
constexpr float kDt = 0.0625f;
const vel::AnimParam walk{"walk"};
const vel::AnimParam paint{"paint"};

// One object carries the sprite, the animator and the listener, so an event raised by its
// animation has a handler on the same object. Both pointers lead into the scene held by rt.
struct AnimWorld : etest::World {
    AnimWorld() {
        rt.setScene(vel::loadSceneText(rt, R"({"objects": [
            {"id": "boy", "name": "Boy", "sprite": {"image": "art/idle_0.svg"},
             "animator": {"controller": "anim/walker.json"},
             "components": [{"class": "TestAnimListener"}]}
        ]})", "anim.json"));
        boy = rt.findById("boy");
        anim = boy->animator();
    }
    const std::string& image() const { return boy->sprite()->image; }
    vel::SceneObject* boy;
    vel::Animator* anim;
};

}  // namespace

TEST(EngineAnimator, StartsInTheInitialStateWithEveryParameterFalse) {
    AnimWorld w;
    ASSERT_NE(w.anim->controller(), nullptr);
    EXPECT_EQ(w.anim->stateName(), "idle");
    EXPECT_EQ(w.image(), "art/idle_0.svg");
    EXPECT_FALSE(w.anim->get(walk));
    EXPECT_FALSE(w.anim->get(paint));
    ASSERT_EQ(w.anim->params().size(), 2u);
}

TEST(EngineAnimator, BooleansDriveTransitionsAndLoopingFrames) {
    AnimWorld w;
    w.anim->set(walk, true);
    // This frame only makes the transition: walk starts at time 0, and its clock first advances on
    // the next frame.
    w.frame(kDt);
    EXPECT_EQ(w.anim->stateName(), "walk");
    EXPECT_EQ(w.image(), "art/walk_0.svg");
    w.frame(kDt);   // 1/16 s in
    EXPECT_EQ(w.image(), "art/walk_0.svg");
    w.frame(kDt);   // 1/8 s: the second frame
    EXPECT_EQ(w.image(), "art/walk_1.svg");
    // At 10 frames a second, 0.125 s falls in picture 1, while 0.25 s falls in picture 2, which
    // wraps to 0 in a loop of two.
    w.frames(2, kDt);   // 1/4 s: back to the first
    EXPECT_EQ(w.image(), "art/walk_0.svg");

    w.anim->set(walk, false);
    w.frame(kDt);
    EXPECT_EQ(w.anim->stateName(), "idle");
    EXPECT_EQ(w.image(), "art/idle_0.svg");
}

TEST(EngineAnimator, AnyStateTransitionTakesPriorityAndAnEventCallsItsHandlerOnce) {
    AnimWorld w;
    w.anim->set(walk, true);
    w.frame(kDt);
    ASSERT_EQ(w.anim->stateName(), "walk");
    // walk stays true, so the change to paint has to win while the walk state's own condition
    // still holds.
    w.anim->set(paint, true);   // paint while walking
    w.frame(kDt);                     // frame 1
    EXPECT_EQ(w.anim->stateName(), "paint");
    EXPECT_EQ(w.image(), "art/paint_0.svg");
    EXPECT_TRUE(traced().empty());
    // Six frames reach 0.375 s. A loop of two would show paint_1 then as well, so the single note
    // is what proves the hold: a loop would have entered the second picture again at 0.3125 s and
    // fired twice.
    w.frames(6, kDt);   // the second frame at 1/8 s (frame 3), then it holds: no loop
    EXPECT_EQ(w.image(), "art/paint_1.svg");
    EXPECT_THAT(traced(), ElementsAre("painted @3"));

    w.anim->set(paint, false);
    // One transition is taken per frame here, so getting from paint back to walk needs two.
    w.frame(kDt);
    EXPECT_EQ(w.anim->stateName(), "idle") << "walk is still set, but paint leads to idle first";
    w.frame(kDt);
    EXPECT_EQ(w.anim->stateName(), "walk");
}

TEST(EngineAnimator, AParameterTheControllerLacksIsNotThere) {
    AnimWorld w;
    const vel::AnimParam missing{"an2t3"};
    EXPECT_FALSE(w.anim->has(missing));
    EXPECT_FALSE(w.anim->get(missing));
    EXPECT_TRUE(w.anim->has(walk));
    // Running some frames after the lookups shows that asking for an unknown name neither moves
    // the state nor adds a parameter.
    w.frames(3, kDt);
    EXPECT_EQ(w.anim->stateName(), "idle");
    EXPECT_EQ(w.anim->params().size(), 2u) << "nothing was added";
}
