// One frame step of a stage-sized scene built in code, with no renderer attached.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>

#include "alloc_count.hpp"
#include "engine/math.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "engine/timed_sequence.hpp"
#include "synthetic_scene.hpp"

namespace bench {

namespace {

// Walks its object to a target and picks a new one on arrival.
class BenchWalker final : public vel::ScriptComponent {
public:
    // Units per second, as it is scaled by the frame time: at 1/60 s a step is at most about
    // 0.042.
    float speed = 2.5f;
    vel::Vec2 target{};

    void onStart() override { pick(); }
    void onFrame() override {
        const vel::Vec3 p = object().position();
        const vel::Vec2 n = vel::moveTowards({p.x, p.y}, target, speed * runtime().deltaTime());
        object().setPosition({n.x, n.y, 0.0f});
        // Compared with the position before this frame's move; a target straight above or below
        // counts as facing right.
        const bool left = target.x < p.x;
        // The rotation is written only when the side changes, so walking on in one direction sets
        // just the position.
        if (left != facingLeft_) {
            facingLeft_ = left;
            object().setLocalEulerAngles({0.0f, left ? 180.0f : 0.0f, 0.0f});
        }
        // An exact comparison: arrival counts only once the step has landed on the target itself,
        // and the new target is first used in the next frame.
        if (n == target) {
            ++arrivals;
            pick();
        }
    }
    void onContactBegin(vel::SceneObject&) override { ++begins; }
    void onContactEnd(vel::SceneObject&) override { ++ends; }

    // Running totals since the scene was built, warm-up included; contacts() adds up begins and
    // ends.
    long long arrivals = 0, begins = 0, ends = 0;

private:
    void pick() {
        target = {runtime().randomRange(-kHalfW, kHalfW), runtime().randomRange(-kHalfH, kHalfH)};
    }
    bool facingLeft_ = false;
};

// A sequence that ticks five times at 0.2 s, switching its object's collider, then ends and
// is started again by the next frame call.
class BenchTicker final : public vel::ScriptComponent {
public:
    void onFrame() override {
        if (!running_) {
            // Set before the start and cleared by Tick's last line, so each ticker has at most one
            // sequence under way.
            running_ = true;
            ++starts;
            startSequence(Tick(5));
        }
    }
    vel::TimedSequence Tick(int times) {
        // Five waits of 0.2 s make about one second per run. Five is odd, so a collider switched
        // only here ends each run in the opposite state, and the next run starts from there.
        for (int i = 0; i < times; ++i) {
            co_await vel::waitSeconds(0.2f);
            if (vel::Collider* c = object().collider()) c->setEnabled(!c->enabled());
            // The threshold lies between the two values, so the alpha alternates: 0.9 goes to 0.5,
            // and 0.5 back to 0.9.
            if (vel::Sprite* s = object().sprite()) s->tint.a = s->tint.a > 0.6f ? 0.5f : 0.9f;
        }
        running_ = false;
    }

    long long starts = 0;

private:
    bool running_ = false;
};

// A warmed-up scene for one benchmark. The scene owns the walkers and tickers; the vectors here
// only point at them, so they are usable just as long as the scene lives in `rt`.
struct FrameWorld {
    vel::Runtime rt{VELMORA_TEST_ASSETS};
    std::vector<BenchWalker*> walkers;
    std::vector<BenchTicker*> tickers;
    SceneCounts counts;

    FrameWorld() {
        rt.setLogSink([](const std::string&) {});
        auto scene = std::make_unique<vel::Scene>(rt, "bench-frame");
        // The callbacks add components through `scene`, so the build has to finish before the move
        // below empties that pointer.
        counts = buildSyntheticScene(
            *scene, [&](vel::SceneObject& o) { walkers.push_back(&scene->addComponent<BenchWalker>(o)); },
            [&](vel::SceneObject& o) { tickers.push_back(&scene->addComponent<BenchTicker>(o)); });
        // Moving the unique_ptr hands over ownership but leaves the scene at its address, so the
        // pointers collected above stay good.
        rt.setScene(std::move(scene));
        // Long enough for every pool and buffer to reach its working size.
        for (int i = 0; i < 1200; ++i) rt.frame(1.0f / 60.0f, input);
    }

    // Begins and ends are added together, so one contact that starts and finishes counts as two.
    long long contacts() const {
        long long n = 0;
        for (const BenchWalker* w : walkers) n += w->begins + w->ends;
        return n;
    }

    // Left at its defaults, so every frame gets the same input.
    vel::FrameInput input;
};

void BM_FrameStep(benchmark::State& state) {
    FrameWorld w;
    // Both starting values are read after the constructor's 1200 warm-up frames, so setup and
    // buffer growth stay out of the per-frame figures.
    const long long contacts0 = w.contacts();
    const std::uint64_t allocs0 = allocationCount();
    for (auto _ : state) w.rt.frame(1.0f / 60.0f, w.input);
    // Read before the counters are filled in, because storing those can allocate too.
    const std::uint64_t allocs = allocationCount() - allocs0;
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
    state.counters["contacts_per_frame"] = static_cast<double>(w.contacts() - contacts0) / n;
    // A snapshot after the last frame, not an average over the run.
    state.counters["sequences"] = static_cast<double>(w.rt.scene()->sequences().running());
    state.counters["objects"] = static_cast<double>(w.counts.objects);
    state.counters["colliders"] = static_cast<double>(w.counts.colliders);
}
BENCHMARK(BM_FrameStep);

// The same frame, phase by phase, to see where the time goes. The scene's phases are called
// in the order of Runtime::frame, without the runtime around them (its frame counter stands).
void BM_FramePhases(benchmark::State& state) {
    FrameWorld w;
    using Clock = std::chrono::steady_clock;
    // Summed nanoseconds in call order: starts, physics, frame calls, sequences, then animators
    // together with the after-render calls.
    double ns[5] = {};
    vel::Scene& s = *w.rt.scene();
    // Continues from the warm-up's last count and is advanced by hand below, since the runtime's
    // own counter stands still and resumeSequences needs a number that moves on.
    long long frame = w.rt.frameCount();
    std::uint64_t physicsAllocs = 0;
    for (auto _ : state) {
        // Each time point closes one phase and opens the next, so the five figures cover the step
        // from t0 to t5 without gaps.
        const auto t0 = Clock::now();
        s.runStarts();
        const auto t1 = Clock::now();
        // Both readings lie between t1 and t2, so the physics time includes these two atomic
        // loads.
        const std::uint64_t a = allocationCount();
        s.stepPhysics();
        physicsAllocs += allocationCount() - a;
        const auto t2 = Clock::now();
        s.runFrameCalls();
        const auto t3 = Clock::now();
        s.resumeSequences(frame, 1.0f / 60.0f);
        const auto t4 = Clock::now();
        s.advanceAnimators(1.0f / 60.0f);
        s.runAfterRender();
        const auto t5 = Clock::now();
        ++frame;
        ns[0] += std::chrono::duration<double, std::nano>(t1 - t0).count();
        ns[1] += std::chrono::duration<double, std::nano>(t2 - t1).count();
        ns[2] += std::chrono::duration<double, std::nano>(t3 - t2).count();
        ns[3] += std::chrono::duration<double, std::nano>(t4 - t3).count();
        ns[4] += std::chrono::duration<double, std::nano>(t5 - t4).count();
    }
    // Turns sums into per-frame means: 5,000,000 ns over 1,000 iterations is shown as 5,000.
    const double n = static_cast<double>(state.iterations());
    state.counters["starts_ns"] = ns[0] / n;
    state.counters["physics_ns"] = ns[1] / n;
    state.counters["frame_calls_ns"] = ns[2] / n;
    state.counters["sequences_ns"] = ns[3] / n;
    state.counters["anim_after_ns"] = ns[4] / n;
    state.counters["physics_allocs_per_frame"] = static_cast<double>(physicsAllocs) / n;
}
BENCHMARK(BM_FramePhases);

}  // namespace

}  // namespace bench
