// Timed sequences: first step at once, waits in scaled time, instances side by side, when they stop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/loader.hpp"
#include "engine_support.hpp"

using etest::note;
using etest::traced;
using ::testing::ElementsAre;

namespace {

// Counts the coroutine frames that are still alive (a local of each sequence).
struct Alive {
    static inline int live = 0;
    Alive() { ++live; }
    ~Alive() { --live; }
    Alive(const Alive&) = delete;
    Alive& operator=(const Alive&) = delete;
};

class TestSeqOwner : public vel::ScriptComponent {
    VEL_COMPONENT(TestSeqOwner)
public:
    bool autoStart = false;     // starts `hold` in its start call
    float holdSeconds = 100.0f;
    std::function<void(TestSeqOwner&)> todo;   // run once from the next frame call

    void onStart() override {
        if (autoStart) startSequence(hold(holdSeconds));
    }
    void onFrame() override {
        note("frame " + now());
        if (todo) {
            auto f = std::move(todo);
            todo = nullptr;
            f(*this);
        }
    }

    std::string now() const { return std::to_string(runtime().frameCount()); }

    // Notes "<tag> <k> @<frame>" at each step.
    vel::TimedSequence steps(std::string tag, std::vector<float> waits) {
        Alive alive;
        note(tag + " 0 @" + now());
        for (std::size_t i = 0; i < waits.size(); ++i) {
            co_await vel::waitSeconds(waits[i]);
            note(tag + " " + std::to_string(i + 1) + " @" + now());
        }
    }
    vel::TimedSequence hold(float seconds) {
        Alive alive;
        note("hold begins");
        co_await vel::waitSeconds(seconds);
        note("hold ends");
    }
    // Starts inner sequences from its first step and from a later one.
    vel::TimedSequence outer() {
        Alive alive;
        note("outer 0 @" + now());
        startSequence(steps("inner", {0.25f}));
        note("outer 0 continues @" + now());
        co_await vel::waitSeconds(0.5f);
        note("outer 1 @" + now());
        startSequence(steps("late", {0.25f}));
        co_await vel::waitSeconds(0.5f);
        note("outer 2 @" + now());
    }
    // Hides its own object in its second step.
    vel::TimedSequence hideSelf() {
        Alive alive;
        co_await vel::waitSeconds(0.25f);
        object().setActive(false);
        note("hid itself, step goes on");
        co_await vel::waitSeconds(0.25f);
        note("after hiding");
    }
    // Notes "<tag> given back" from its guard, however it ends; `onGuard` runs there too.
    vel::TimedSequence guarded(std::string tag, float seconds, std::function<void()> onGuard) {
        Alive alive;
        vel::EndGuard guard([tag, onGuard] {
            note(tag + " given back");
            if (onGuard) onGuard();
        });
        note(tag + " takes");
        co_await vel::waitSeconds(seconds);
        note(tag + " done");
    }
    // Hides another object when its wait is over.
    vel::TimedSequence hideOther(vel::SceneObject* other, float seconds) {
        co_await vel::waitSeconds(seconds);
        note("hiding " + other->name());
        other->setActive(false);
    }
};
void TestSeqOwner::describe(vel::ClassBuilder<TestSeqOwner>& b) {
    b.field("autoStart", &TestSeqOwner::autoStart);
    b.field("holdSeconds", &TestSeqOwner::holdSeconds);
}

}  // namespace

VEL_REGISTER_COMPONENT(TestSeqOwner)

namespace {

struct SeqWorld : etest::World {
    SeqWorld() {
        owner = &add<TestSeqOwner>(object("owner"));
        Alive::live = 0;
        begin();
    }
    // Runs frames until `line` is traced; returns the frame it was traced in, or -1.
    long long frameOf(const std::string& line, int limit, float dt) {
        for (int i = 0; i < limit; ++i) {
            const long long f = rt.frameCount();
            frame(dt);
            for (const auto& s : etest::trace())
                if (s == line + " @" + std::to_string(f)) return f;
        }
        return -1;
    }
    TestSeqOwner* owner;
};

struct WaitCase {
    float dt;
    float wait;
    int frames;   // frames after the starting one
    friend void PrintTo(const WaitCase& c, std::ostream* os) {
        *os << "dt " << c.dt << ", wait " << c.wait << ", " << c.frames << " frames";
    }
};

// Exact in binary and below the frame-time clamp.
constexpr float kDt = 0.0625f;

class EngineSequenceWait : public ::testing::TestWithParam<WaitCase> {};

}  // namespace

TEST_P(EngineSequenceWait, ResumesInTheFirstFrameAtWhichTheScaledTimeWaitedReachesTheWait) {
    const WaitCase c = GetParam();
    SeqWorld w;
    w.owner->todo = [&](TestSeqOwner& o) { o.startSequence(o.steps("s", {c.wait})); };
    w.frame(c.dt);   // frame 0 starts it
    ASSERT_THAT(traced("s "), ElementsAre("s 0 @0"));
    EXPECT_EQ(w.frameOf("s 1", 400, c.dt), c.frames);
    // Resumed after the frame calls of that frame.
    const auto& t = etest::trace();
    const auto step = std::find(t.begin(), t.end(), "s 1 @" + std::to_string(c.frames));
    const auto call = std::find(t.begin(), t.end(), "frame " + std::to_string(c.frames));
    ASSERT_NE(step, t.end());
    EXPECT_LT(call, step);
    EXPECT_EQ(Alive::live, 0) << "a finished sequence is freed";
}

INSTANTIATE_TEST_SUITE_P(Timing, EngineSequenceWait,
                         ::testing::Values(WaitCase{0.0625f, 0.5f, 8}, WaitCase{0.0625f, 0.0625f, 1},
                                           WaitCase{0.03f, 0.5f, 17}, WaitCase{0.05f, 0.5f, 10},
                                           WaitCase{1.0f / 60.0f, 0.5f, 30}, WaitCase{1.0f / 60.0f, 2.8f, 168},
                                           WaitCase{1.0f / 60.0f, 1.6f, 96},
                                           WaitCase{0.1f, 0.3f, 3},      // float sum a hair short of the wait
                                           WaitCase{0.0625f, 0.0f, 1},   // a zero wait still yields a frame
                                           WaitCase{0.5f, 0.5f, 5}));    // real frames are clamped to 0.1 s

TEST(EngineSequence, FirstStepRunsInsideTheStartingCall) {
    SeqWorld w;
    w.owner->todo = [](TestSeqOwner& o) {
        note("before");
        o.startSequence(o.steps("s", {0.5f}));
        note("after");
    };
    w.frame();
    EXPECT_THAT(traced(), ElementsAre("frame 0", "before", "s 0 @0", "after"));
}

TEST(EngineSequence, EachWaitIsTimedFromTheStepThatBeganIt) {
    SeqWorld w;
    w.owner->todo = [](TestSeqOwner& o) { o.startSequence(o.steps("s", {0.5f, 1.0f, 0.25f})); };
    w.frames(40, kDt);
    EXPECT_THAT(traced("s "), ElementsAre("s 0 @0", "s 1 @8", "s 2 @24", "s 3 @28"));
}

TEST(EngineSequence, TimeScaleZeroFreezesWaitsAndAHalfScaleDoublesThem) {
    SeqWorld w;
    w.owner->todo = [](TestSeqOwner& o) { o.startSequence(o.steps("s", {1.0f, 1.0f})); };
    w.frames(9, kDt);   // frames 0..8: half of the first wait
    w.rt.setTimeScale(0.0f);
    w.frames(100, kDt);
    EXPECT_THAT(traced("s "), ElementsAre("s 0 @0")) << "frozen";
    w.rt.setTimeScale(1.0f);
    EXPECT_EQ(w.frameOf("s 1", 40, kDt), 116) << "the other half of the wait";
    w.rt.setTimeScale(0.5f);
    EXPECT_EQ(w.frameOf("s 2", 80, kDt), 148) << "1 s at half speed takes 32 frames";
}

TEST(EngineSequence, InstancesRunSideBySide) {
    SeqWorld w;
    w.owner->todo = [](TestSeqOwner& o) {
        o.startSequence(o.steps("a", {0.5f, 0.5f}));
        o.startSequence(o.steps("b", {0.25f}));
    };
    w.frames(4, kDt);
    w.owner->todo = [](TestSeqOwner& o) { o.startSequence(o.steps("a", {0.5f, 0.5f})); };
    w.frames(40, kDt);
    EXPECT_THAT(traced("a "), ElementsAre("a 0 @0", "a 0 @4", "a 1 @8", "a 1 @12", "a 2 @16", "a 2 @20"));
    EXPECT_THAT(traced("b "), ElementsAre("b 0 @0", "b 1 @4"));
    EXPECT_EQ(Alive::live, 0);
}

TEST(EngineSequence, SequenceStartedFromInsideASequenceRunsItsFirstStepThereAndTimesItsOwnWaits) {
    SeqWorld w;
    w.owner->todo = [](TestSeqOwner& o) { o.startSequence(o.outer()); };
    w.frames(40, kDt);
    EXPECT_THAT(traced(), ::testing::IsSupersetOf({"outer 0 @0", "inner 0 @0", "outer 0 continues @0"}));
    const auto t = etest::trace();
    EXPECT_LT(std::find(t.begin(), t.end(), "inner 0 @0"), std::find(t.begin(), t.end(), "outer 0 continues @0"));
    EXPECT_THAT(traced("inner "), ElementsAre("inner 0 @0", "inner 1 @4"));
    EXPECT_THAT(traced("outer "), ElementsAre("outer 0 @0", "outer 0 continues @0", "outer 1 @8", "outer 2 @16"));
    EXPECT_THAT(traced("late "), ElementsAre("late 0 @8", "late 1 @12"));
    EXPECT_EQ(Alive::live, 0);
}

TEST(EngineSequence, DisablingTheComponentDoesNotStopIt) {
    SeqWorld w;
    w.owner->todo = [](TestSeqOwner& o) { o.startSequence(o.steps("s", {0.5f})); };
    w.frame(kDt);
    w.owner->setEnabled(false);
    w.frames(16, kDt);
    EXPECT_THAT(traced("s "), ElementsAre("s 0 @0", "s 1 @8"));
}

TEST(EngineSequence, DeactivatingTheOwnersObjectStopsAndFreesIt) {
    etest::World w;
    auto& parent = w.object("parent");
    auto& child = w.object("child", &parent);
    auto& other = w.object("other");
    auto& a = w.add<TestSeqOwner>(child);
    auto& b = w.add<TestSeqOwner>(other);
    Alive::live = 0;
    w.begin();
    w.frame();
    a.startSequence(a.steps("a", {0.5f}));
    b.startSequence(b.steps("b", {0.5f}));
    ASSERT_EQ(Alive::live, 2);

    parent.setActive(false);   // the owner's object through its parent
    EXPECT_EQ(Alive::live, 1) << "freed at once";
    w.frames(3, kDt);
    parent.setActive(true);
    w.frames(20, kDt);
    EXPECT_THAT(traced("a "), ElementsAre("a 0 @1")) << "never resumes, not even when shown again";
    EXPECT_EQ(traced("b ").size(), 2u) << "other objects' sequences go on";
    EXPECT_EQ(Alive::live, 0);
}

TEST(EngineSequence, SequenceHiddenByAnotherInTheSameFrameDoesNotResume) {
    etest::World w;
    auto& first = w.object("first");
    auto& second = w.object("second");
    auto& a = w.add<TestSeqOwner>(first);
    auto& b = w.add<TestSeqOwner>(second);
    Alive::live = 0;
    w.begin();
    a.todo = [&](TestSeqOwner& o) { o.startSequence(o.hideOther(&second, 0.5f)); };
    b.todo = [](TestSeqOwner& o) { o.startSequence(o.steps("b", {0.5f})); };
    w.frames(20, kDt);
    EXPECT_THAT(traced("hiding"), ElementsAre("hiding second"));
    EXPECT_THAT(traced("b "), ElementsAre("b 0 @0"));
    EXPECT_EQ(Alive::live, 0);
}

TEST(EngineSequence, SequenceThatHidesItsOwnObjectFinishesThatStepAndNoMore) {
    SeqWorld w;
    w.owner->todo = [](TestSeqOwner& o) { o.startSequence(o.hideSelf()); };
    w.frames(20, kDt);
    EXPECT_THAT(traced("hid"), ElementsAre("hid itself, step goes on"));
    EXPECT_TRUE(traced("after hiding").empty());
    EXPECT_EQ(Alive::live, 0);
}

TEST(EngineSequence, AGuardRunsOnceAfterTheLastStepAndOnceWhenStoppedButNotWhenTheSceneGoes) {
    etest::World w;
    auto& a = w.add<TestSeqOwner>(w.object("a"));
    auto& b = w.add<TestSeqOwner>(w.object("b"));
    auto& c = w.add<TestSeqOwner>(w.object("c"));
    Alive::live = 0;
    w.begin();
    w.frame();
    a.startSequence(a.guarded("ends", 0.25f, nullptr));
    b.startSequence(b.guarded("stopped", 10.0f, nullptr));
    c.startSequence(c.guarded("discarded", 10.0f, nullptr));
    w.frames(8, kDt);
    b.object().setActive(false);
    EXPECT_THAT(traced("stopped"), ElementsAre("stopped takes", "stopped given back")) << "at once";
    w.rt.setScene(std::make_unique<vel::Scene>(w.rt, "empty"));
    EXPECT_THAT(traced("ends"), ElementsAre("ends takes", "ends done", "ends given back"));
    EXPECT_THAT(traced("discarded"), ElementsAre("discarded takes"));
    EXPECT_EQ(Alive::live, 0);
}

TEST(EngineSequence, AGuardMayHideStartAndStopOthersWhileSequencesAreBeingFreed) {
    etest::World w;
    auto& parent = w.object("parent");
    auto& a = w.add<TestSeqOwner>(w.object("a", &parent));
    auto& b = w.add<TestSeqOwner>(w.object("b"));
    auto& c = w.add<TestSeqOwner>(w.object("c"));
    Alive::live = 0;
    w.begin();
    w.frame();
    // a's guard hides b (whose guard starts a sequence on c) and c's own earlier sequence goes on.
    c.startSequence(c.steps("c", {0.5f}));
    b.startSequence(b.guarded("b", 10.0f, [&c] { c.startSequence(c.steps("late", {0.25f})); }));
    a.startSequence(a.guarded("a", 10.0f, [&b] { b.object().setActive(false); }));
    a.startSequence(a.guarded("a2", 10.0f, nullptr));
    parent.setActive(false);
    EXPECT_THAT(traced("a"), ElementsAre("a takes", "a2 takes", "a given back", "a2 given back"));
    EXPECT_THAT(traced("b "), ElementsAre("b takes", "b given back"));
    w.frames(20, kDt);
    EXPECT_THAT(traced("c "), ElementsAre("c 0 @1", "c 1 @8"));
    EXPECT_THAT(traced("late"), ElementsAre("late 0 @1", "late 1 @4"));
    EXPECT_EQ(Alive::live, 0);
}

TEST(EngineSequence, NotStartedOnAnInactiveObject) {
    SeqWorld w;
    w.owner->object().setActive(false);
    w.owner->startSequence(w.owner->steps("s", {0.1f}));
    w.owner->object().setActive(true);
    w.frames(5);
    EXPECT_TRUE(traced("s ").empty());
    EXPECT_EQ(Alive::live, 0);
}

TEST(EngineSequence, ReplacingTheSceneFreesItsRunningSequences) {
    SeqWorld w;
    w.owner->todo = [](TestSeqOwner& o) {
        o.startSequence(o.hold(50.0f));
        o.startSequence(o.outer());
    };
    w.frame();
    ASSERT_EQ(Alive::live, 3);
    w.rt.setScene(std::make_unique<vel::Scene>(w.rt, "empty"));
    EXPECT_EQ(Alive::live, 0);
    w.frames(100, 0.1f);
    EXPECT_TRUE(traced("hold ends").empty());
}

TEST(EngineSequence, LoadingASceneByIndexFreesTheSequencesOfTheOldOne) {
    etest::World w;
    w.rt.setSceneList({"scenes/holder.json", "scenes/empty.json"});
    Alive::live = 0;
    w.rt.loadSceneNow(0);
    w.frame();
    ASSERT_THAT(traced(), ElementsAre("hold begins", "frame 0"));
    ASSERT_EQ(Alive::live, 1);
    EXPECT_EQ(w.rt.scene()->sequences().running(), 1u);

    ASSERT_TRUE(w.rt.loadScene(1));
    EXPECT_EQ(Alive::live, 1) << "the load waits for the end of the frame";
    w.frame();
    EXPECT_EQ(w.rt.activeSceneIndex(), 1);
    EXPECT_EQ(Alive::live, 0);
    EXPECT_EQ(w.rt.scene()->sequences().running(), 0u);
    EXPECT_TRUE(traced("hold ends").empty());
}

namespace {
// Starts a sequence from its creation call, which for the first scene runs before frame 0.
class TestSeqAtCreation : public vel::ScriptComponent {
    VEL_COMPONENT(TestSeqAtCreation)
public:
    void onCreate() override { startSequence(wait()); }
    vel::TimedSequence wait() {
        co_await vel::waitSeconds(0.125f);
        note("waited @" + std::to_string(runtime().frameCount()));
    }
};
void TestSeqAtCreation::describe(vel::ClassBuilder<TestSeqAtCreation>&) {}
VEL_REGISTER_COMPONENT(TestSeqAtCreation)
}  // namespace

TEST(EngineSequence, WaitBegunWhileTheFirstSceneLoadsCountsFrameZero) {
    // Installed between frames, as the start-up load is: frame 0's time counts toward the wait.
    etest::World w;
    w.add<TestSeqAtCreation>(w.object("creator"));
    w.begin();
    w.frames(4, kDt);
    EXPECT_THAT(traced("waited"), ElementsAre("waited @1"));
}
