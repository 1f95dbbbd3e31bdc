// Frame step of a trigger-heavy scene at 1x, 2x and 4x its colliders: 110 trigger areas that
// never move, two walkers each switching its own list of them every frame (49 and 50 at 1x),
// about 20 live timed sequences.
//
// The field stays the same at every size: stages 2 and 3 double the colliders on the same
// screen, so the areas get denser and overlap more, which is the case that must stay linear.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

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

constexpr int kAreas = 110;
constexpr int kSwitched[2] = {49, 50};
constexpr int kSequencers = 20;
constexpr float kDt = 1.0f / 60.0f;

// Walks to a point, stands a little, walks on; every frame it sets each collider of its list
// on or off, on a pattern that shifts over time (most calls keep the flag, some switch it).
class ScalingWalker final : public vel::ScriptComponent {
public:
    std::vector<vel::Collider*> colls;
    std::uint32_t seed = 1;
    long long begins = 0, ends = 0;

    void onStart() override {
        rng_.seed(seed);
        pick();
    }
    void onFrame() override {
        ++frame_;
        if (wait_ > 0) {
            --wait_;
        } else {
            const vel::Vec3 p = object().position();
            const vel::Vec2 n = vel::moveTowards({p.x, p.y}, target_, 3.0f * kDt);
            object().setPosition({n.x, n.y, 0.0f});
            if (n == target_) {
                wait_ = 20;
                pick();
            }
        }
        for (std::size_t i = 0; i < colls.size(); ++i)
            colls[i]->setEnabled(((frame_ + static_cast<long long>(i) * 3) / 16) % 3 != 0);
    }
    void onContactBegin(vel::SceneObject&) override { ++begins; }
    void onContactEnd(vel::SceneObject&) override { ++ends; }

private:
    void pick() {
        std::uniform_real_distribution<float> x(-kHalfW, kHalfW), y(-kHalfH, kHalfH);
        target_ = {x(rng_), y(rng_)};
    }
    std::mt19937 rng_;
    vel::Vec2 target_{};
    long long frame_ = 0;
    int wait_ = 0;
};

// Keeps one sequence alive: it ticks a tint at 0.25 s, then starts the next.
class ScalingSequencer final : public vel::ScriptComponent {
public:
    void onFrame() override {
        if (!running_) {
            running_ = true;
            startSequence(Tick());
        }
    }
    vel::TimedSequence Tick() {
        for (int i = 0; i < 8; ++i) {
            co_await vel::waitSeconds(0.25f);
            if (vel::Sprite* s = object().sprite()) s->tint.a = s->tint.a > 0.6f ? 0.5f : 0.9f;
        }
        running_ = false;
    }

private:
    bool running_ = false;
};

struct ScalingWorld {
    vel::Runtime rt{VELMORA_TEST_ASSETS};
    ScalingWalker* walkers[2]{};
    int colliders = 0;
    vel::FrameInput input;

    explicit ScalingWorld(int times) {
        rt.setLogSink([](const std::string&) {});
        auto scene = std::make_unique<vel::Scene>(rt, "bench-collider-scaling");
        std::mt19937 rng(7u);
        auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        int ids = 0;
        auto make = [&](const char* name) -> vel::SceneObject& {
            return scene->createObject("o" + std::to_string(ids++), name);
        };

        vel::SceneObject& cam = make("Main Camera");
        cam.setTag("MainCamera");
        cam.addCamera();

        std::vector<vel::SceneObject*> areas;
        vel::Vec3 last{};
        for (int i = 0; i < kAreas * times; ++i) {
            vel::SceneObject& a = make(i % 2 ? "StandPoint" : "Target");
            // Every fourth area sits over the one before it, as stand points on their targets do.
            const vel::Vec3 pos = (i % 4 == 3) ? vel::Vec3{last.x + 0.25f, last.y - 0.2f, 0.0f}
                                               : vel::Vec3{uni(-kHalfW, kHalfW), uni(-kHalfH, kHalfH), 0.0f};
            last = pos;
            a.setLocalPosition(pos);
            vel::Sprite& s = a.addSprite();
            s.tint.a = 0.9f;
            vel::Collider& c = a.addCollider();
            if (i % 3 == 0) {
                c.shape = vel::ColliderShape::Circle;
                c.radius = uni(0.3f, 0.6f);
            } else {
                c.size = {uni(0.5f, 1.3f), uni(0.5f, 1.3f)};
            }
            ++colliders;
            areas.push_back(&a);
        }

        for (int k = 0; k < 2; ++k) {
            vel::SceneObject& w = make("Walker");
            w.setLocalPosition({k ? 3.0f : -3.0f, -2.0f, 0.0f});
            vel::Collider& c = w.addCollider();
            c.shape = vel::ColliderShape::Circle;
            c.radius = 0.35f;
            ++colliders;
            auto& walker = scene->addComponent<ScalingWalker>(w);
            walker.seed = 11u + static_cast<std::uint32_t>(k);
            // Disjoint lists, spread over the field: the walker's own stand points.
            for (int j = 0; j < kSwitched[k] * times; ++j)
                walker.colls.push_back(areas[static_cast<std::size_t>(2 * j + k) % areas.size()]->collider());
            walkers[k] = &walker;
        }

        for (int i = 0; i < kSequencers; ++i) scene->addComponent<ScalingSequencer>(*areas[static_cast<std::size_t>(i * 5)]);

        rt.setScene(std::move(scene));
        // Long enough for every pool and buffer to reach its working size.
        for (int i = 0; i < 1200; ++i) rt.frame(kDt, input);
    }

    long long contacts() const { return walkers[0]->begins + walkers[0]->ends + walkers[1]->begins + walkers[1]->ends; }
    void frame() { rt.frame(kDt, input); }
};

void BM_ColliderScaling(benchmark::State& state) {
    ScalingWorld w(static_cast<int>(state.range(0)));
    const long long contacts0 = w.contacts();
    const std::uint64_t allocs0 = allocationCount();
    for (auto _ : state) w.frame();
    const std::uint64_t allocs = allocationCount() - allocs0;
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
    state.counters["contacts_per_frame"] = static_cast<double>(w.contacts() - contacts0) / n;
    state.counters["colliders"] = static_cast<double>(w.colliders);
    state.counters["sequences"] = static_cast<double>(w.rt.scene()->sequences().running());
}
BENCHMARK(BM_ColliderScaling)->Arg(1)->Arg(2)->Arg(4);

// The three sizes timed side by side in one run, frame batches interleaved so that a change in
// the machine's load hits all three alike.
void BM_ColliderScalingRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    ScalingWorld w1(1), w2(2), w4(4);
    ScalingWorld* worlds[3] = {&w1, &w2, &w4};
    double ns[3] = {};
    const std::uint64_t allocs0 = allocationCount();
    constexpr int kBatch = 32;
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            const auto t0 = Clock::now();
            for (int i = 0; i < kBatch; ++i) worlds[k]->frame();
            ns[k] += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        }
    }
    const std::uint64_t allocs = allocationCount() - allocs0;   // before the counters, which allocate
    const double frames = static_cast<double>(state.iterations()) * kBatch;
    state.counters["ns_1x"] = ns[0] / frames;
    state.counters["ns_2x"] = ns[1] / frames;
    state.counters["ns_4x"] = ns[2] / frames;
    state.counters["ratio_2x"] = ns[1] / ns[0];
    state.counters["ratio_4x"] = ns[2] / ns[0];
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / (3.0 * frames);
}
BENCHMARK(BM_ColliderScalingRatio)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace bench
