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

class TestAnimListener : public vel::ScriptComponent {
    VEL_COMPONENT(TestAnimListener)
public:
    void Painted() { note("painted @" + std::to_string(runtime().frameCount())); }
};
void TestAnimListener::describe(vel::ClassBuilder<TestAnimListener>& b) {
    b.handler("Painted", &TestAnimListener::Painted);
}

}  // namespace

VEL_REGISTER_COMPONENT(TestAnimListener)

namespace {

// 1/16 s frames; the controller's walk and paint states run at 10 frames a second.
constexpr float kDt = 0.0625f;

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
    EXPECT_FALSE(w.anim->getBool("walk"));
    EXPECT_FALSE(w.anim->getBool("paint"));
    ASSERT_EQ(w.anim->params().size(), 2u);
}

TEST(EngineAnimator, BooleansDriveTransitionsAndLoopingFrames) {
    AnimWorld w;
    w.anim->setBool("walk", true);
    w.frame(kDt);
    EXPECT_EQ(w.anim->stateName(), "walk");
    EXPECT_EQ(w.image(), "art/walk_0.svg");
    w.frame(kDt);   // 1/16 s in
    EXPECT_EQ(w.image(), "art/walk_0.svg");
    w.frame(kDt);   // 1/8 s: the second frame
    EXPECT_EQ(w.image(), "art/walk_1.svg");
    w.frames(2, kDt);   // 1/4 s: back to the first
    EXPECT_EQ(w.image(), "art/walk_0.svg");

    w.anim->setBool("walk", false);
    w.frame(kDt);
    EXPECT_EQ(w.anim->stateName(), "idle");
    EXPECT_EQ(w.image(), "art/idle_0.svg");
}

TEST(EngineAnimator, AnyStateTransitionTakesPriorityAndAnEventCallsItsHandlerOnce) {
    AnimWorld w;
    w.anim->setBool("walk", true);
    w.frame(kDt);
    ASSERT_EQ(w.anim->stateName(), "walk");
    w.anim->setBool("paint", true);   // paint while walking
    w.frame(kDt);                     // frame 1
    EXPECT_EQ(w.anim->stateName(), "paint");
    EXPECT_EQ(w.image(), "art/paint_0.svg");
    EXPECT_TRUE(traced().empty());
    w.frames(6, kDt);   // the second frame at 1/8 s (frame 3), then it holds: no loop
    EXPECT_EQ(w.image(), "art/paint_1.svg");
    EXPECT_THAT(traced(), ElementsAre("painted @3"));

    w.anim->setBool("paint", false);
    w.frame(kDt);
    EXPECT_EQ(w.anim->stateName(), "idle") << "walk is still set, but paint leads to idle first";
    w.frame(kDt);
    EXPECT_EQ(w.anim->stateName(), "walk");
}

TEST(EngineAnimator, UnknownNamesAreHarmless) {
    AnimWorld w;
    w.anim->setBool("an2t3", true);
    EXPECT_TRUE(w.anim->getBool("an2t3"));
    EXPECT_FALSE(w.anim->getBool("never set"));
    w.frames(3, kDt);
    EXPECT_EQ(w.anim->stateName(), "idle");

    // An animator without a controller keeps its booleans too.
    etest::World plain;
    auto& o = plain.object("o");
    vel::Animator& a = o.addAnimator();
    plain.begin();
    a.setBool("walk", true);
    a.setBool("walk", false);
    a.setBool("run", true);
    plain.frame();
    EXPECT_FALSE(a.getBool("walk"));
    EXPECT_TRUE(a.getBool("run"));
    EXPECT_EQ(a.params().size(), 2u);
}

TEST(EngineAnimator, FrozenByTimeScaleZeroAndWhileInactive) {
    AnimWorld w;
    w.anim->setBool("walk", true);
    w.frame(kDt);
    w.rt.setTimeScale(0.0f);
    w.frames(10, kDt);
    EXPECT_EQ(w.image(), "art/walk_0.svg");
    w.rt.setTimeScale(1.0f);
    w.boy->setActive(false);
    w.frames(10, kDt);
    EXPECT_EQ(w.image(), "art/walk_0.svg");
    w.boy->setActive(true);
    w.frames(2, kDt);
    EXPECT_EQ(w.image(), "art/walk_1.svg");
}
