// The game clock across frames and scene loads, the random source, and refused loads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine_support.hpp"

using ::testing::HasSubstr;

namespace {

// Notes the clock as a component sees it in its frame call.
class TestClockReader : public vel::ScriptComponent {
    VEL_COMPONENT(TestClockReader)
public:
    void onFrame() override {
        // The count is that of the frames already finished, so the fourth note reads "frame 3".
        // std::to_string writes a float with six decimals, which is why the load test below
        // expects "0.010000".
        etest::note("frame " + std::to_string(runtime().frameCount()) + " dt " + std::to_string(runtime().deltaTime()) +
                    " scene " + std::to_string(runtime().activeSceneIndex()));
    }
};
void TestClockReader::describe(vel::ClassBuilder<TestClockReader>&) {}

}  // namespace

VEL_REGISTER_COMPONENT(TestClockReader)

namespace {

struct ClockWorld : etest::World {
    ClockWorld() {
        // Two entries make 0 and 1 the valid indexes; the refusal test relies on 2 being the first
        // one past the end.
        rt.setSceneList({"scenes/clock_a.json", "scenes/clock_b.json"});
        rt.loadSceneNow(0);
    }
};

}  // namespace

TEST(EngineClock, RealFrameTimeIsClampedAndScaled) {
    ClockWorld w;
    struct Case {
        float real, scale, unscaled, scaled;
    };
    // The real time is first held to 0..0.1 s and only then scaled. 30 s at scale 0.5 gives 0.1
    // unscaled and 0.05 scaled; scaling first would give 15 s and end at 0.1.
    const Case cases[] = {
        {0.02f, 1.0f, 0.02f, 0.02f},  {5.0f, 1.0f, 0.1f, 0.1f},    // a stall is one 0.1 s step
        {0.1f, 1.0f, 0.1f, 0.1f},     {-1.0f, 1.0f, 0.0f, 0.0f},   // the clock never runs back
        {0.02f, 0.5f, 0.02f, 0.01f},  {30.0f, 0.5f, 0.1f, 0.05f},
        {0.02f, 0.0f, 0.02f, 0.0f},
    };
    double unscaledTotal = 0;
    for (const Case& c : cases) {
        w.rt.setTimeScale(c.scale);
        w.frame(c.real);
        unscaledTotal += c.unscaled;
        EXPECT_FLOAT_EQ(w.rt.unscaledDeltaTime(), c.unscaled) << c.real;
        EXPECT_FLOAT_EQ(w.rt.deltaTime(), c.scaled) << c.real << " at scale " << c.scale;
    }
    // All cases run in one world, so the unscaled clock adds up over them: 0.02 + 0.1 + 0.1 + 0 +
    // 0.02 + 0.1 + 0.02 = 0.36 s. The tolerance allows for float steps summed in a double.
    EXPECT_NEAR(w.rt.unscaledTime(), unscaledTotal, 1e-6);
}

TEST(EngineClock, FrameCounterAndTimeScaleCarryAcrossSceneLoads) {
    ClockWorld w;
    w.frames(3);
    EXPECT_EQ(w.rt.frameCount(), 3);
    w.rt.setTimeScale(0.25f);
    ASSERT_TRUE(w.rt.loadScene(1));
    w.frame(0.04f);   // frame 3 still runs in scene 0; the load happens at its end
    EXPECT_EQ(w.rt.activeSceneIndex(), 1);
    EXPECT_EQ(w.rt.frameCount(), 4);
    EXPECT_EQ(w.rt.time(), 0.0) << "scaled time counts from the load";
    w.frame(0.04f);
    EXPECT_EQ(w.rt.frameCount(), 5);
    EXPECT_FLOAT_EQ(w.rt.timeScale(), 0.25f);
    EXPECT_FLOAT_EQ(w.rt.deltaTime(), 0.01f);

    const auto seen = etest::traced("frame ");
    // Three frames before the request, the one that ends with the load and one after it give one
    // note each.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[3], "frame 3 dt 0.010000 scene 0");
    EXPECT_EQ(seen[4], "frame 4 dt 0.010000 scene 1");
}

TEST(EngineClock, LoadOutsideTheSceneListIsRefusedAndLogged) {
    ClockWorld w;
    w.frame();
    vel::Scene* before = w.rt.scene();
    // One below the list, one just past its end and one far beyond.
    for (int bad : {-1, 2, 99}) {
        EXPECT_FALSE(w.rt.loadScene(bad));
        ASSERT_FALSE(w.rt.logLines().empty());
        EXPECT_THAT(w.rt.logLines().back(), HasSubstr("scene index " + std::to_string(bad)));
        EXPECT_THAT(w.rt.logLines().back(), HasSubstr("refused"));
    }
    // An accepted load takes effect at the end of a frame, so a refused one that was queued all
    // the same would show only after these.
    w.frames(2);
    EXPECT_EQ(w.rt.scene(), before);
    EXPECT_EQ(w.rt.activeSceneIndex(), 0);
}

TEST(EngineRandom, DrawsStayWithinBothBoundsAndReachThem) {
    ClockWorld w;
    w.rt.seed(7);
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const float v = w.rt.randomRange(-2.5f, 4.0f);
        ASSERT_GE(v, -2.5f);
        ASSERT_LE(v, 4.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // 20000 draws over a width of 6.5 put about 30 in the last 0.01 at each end.
    EXPECT_LT(lo, -2.49f);
    EXPECT_GT(hi, 3.99f);
    EXPECT_EQ(w.rt.randomRange(3.0f, 3.0f), 3.0f);
    for (int i = 0; i < 100; ++i) {
        const float v = w.rt.randomRange(5.0f, 1.0f);   // bounds given the other way round
        EXPECT_GE(v, 1.0f);
        EXPECT_LE(v, 5.0f);
    }
}

TEST(EngineRandom, SameSeedSameDrawsAcrossRuntimes) {
    etest::World a, b;
    a.rt.seed(42);
    b.rt.seed(42);
    std::vector<float> da, db;
    // The draws alternate between the runtimes, so a generator shared by both would hand them
    // different rows.
    for (int i = 0; i < 50; ++i) {
        da.push_back(a.rt.randomRange(0.0f, 10.0f));
        db.push_back(b.rt.randomRange(0.0f, 10.0f));
    }
    EXPECT_EQ(da, db);
    b.rt.seed(43);
    std::vector<float> dc;
    for (int i = 0; i < 50; ++i) dc.push_back(b.rt.randomRange(0.0f, 10.0f));
    EXPECT_NE(da, dc);
    // Reseeding starts the same row again.
    a.rt.seed(42);
    EXPECT_EQ(a.rt.randomRange(0.0f, 10.0f), da[0]);
}
