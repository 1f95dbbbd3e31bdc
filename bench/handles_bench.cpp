// What a frame pays for the handles the loader resolved: the six walking booleans set on a
// shipped character's animator, as every walker does each frame, by index and without allocating.

#include <benchmark/benchmark.h>

#include <string>

#include "alloc_count.hpp"
#include "character/walking.hpp"
#include "engine/loader.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"

namespace bench {

namespace {

void BM_AnimatorGait(benchmark::State& state) {
    vel::Runtime rt{VELMORA_TEST_ASSETS};
    rt.setLogSink([](const std::string&) {});
    rt.setScene(vel::loadSceneFile(rt, "scenes/stage1.json"));
    vel::Animator& anim = *rt.findById("player")->animator();
    bool walking = false;
    const std::uint64_t before = allocationCount();
    long long calls = 0;
    for (auto _ : state) {
        walk::setGait(anim, walking);
        walking = !walking;
        benchmark::DoNotOptimize(anim);
        ++calls;
    }
    state.counters["allocs_per_call"] = static_cast<double>(allocationCount() - before) / static_cast<double>(calls);
}
BENCHMARK(BM_AnimatorGait);

}  // namespace

}  // namespace bench
