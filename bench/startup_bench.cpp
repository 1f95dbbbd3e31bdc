// What a headless start spends its time on, phase by phase, inside this process: the same steps
// that `velmora --headless --frames 1 --screenshot FILE` takes after SDL has started.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics.hpp"
#include "engine/loader.hpp"
#include "engine/renderer.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "sdl_setup.hpp"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// Times seven phases between eight clock stamps, building the runtime and renderer anew in each
// iteration so that neither keeps anything from the one before. SDL starts before the loop and is
// not counted.
void BM_StartupPhases(benchmark::State& state) {
    const char* why = nullptr;
    if (!startSdl(&why)) {
        state.SkipWithError(why);
        return;
    }
    const std::string assets = VELMORA_TEST_ASSETS;
    // names[i] covers t[i] to t[i + 1], so names and stamps must stay in the same order:
    // prepare_ms, at index 2, is t[3] - t[2]. window_ms also takes in the runtime and the scene
    // list.
    const char* names[] = {"window_ms", "scene_ms", "prepare_ms", "frame_ms", "capture_ms", "png_ms", "write_ms"};
    constexpr int kPhases = 7;
    double ms[kPhases] = {};
    std::size_t pngBytes = 0;
    for (auto _ : state) {
        Clock::time_point t[kPhases + 1];
        t[0] = Clock::now();
        vel::Runtime rt(assets);
        rt.setLogSink([](const std::string&) {});
        rt.setSceneList(vel::loadSceneList(rt.assets()));
        vel::RendererOptions ro;
        ro.hidden = true;
        ro.fontPath = assets + "/fonts/DejaVuSans-Bold.ttf";
        vel::SdlRenderer renderer(rt.assets(), ro);
        rt.setRenderer(&renderer);
        rt.setRenderEveryFrame(false);
        t[1] = Clock::now();
        rt.loadSceneNow(0);
        t[2] = Clock::now();
        renderer.prepare(*rt.scene());
        t[3] = Clock::now();
        rt.frame(1.0f / 60.0f, vel::FrameInput{});
        t[4] = Clock::now();
        vel::Image img;
        std::string err;
        renderer.renderToImage(*rt.scene(), 1280, 720, img, err);
        t[5] = Clock::now();
        const std::vector<std::uint8_t> png = vel::encodePng(img, &err);
        t[6] = Clock::now();
        vel::writeFileAtomically("/tmp/velmora_bench_start.png", png, err);
        t[7] = Clock::now();
        pngBytes = png.size();
        for (int i = 0; i < kPhases; ++i) ms[i] += std::chrono::duration<double, std::milli>(t[i + 1] - t[i]).count();
        double total = 0.0;
        // The phases join end to end, so this total equals t[7] - t[0]. It is kept in seconds, the
        // unit SetIterationTime takes, while ms holds milliseconds.
        for (int i = 0; i < kPhases; ++i) total += std::chrono::duration<double>(t[i + 1] - t[i]).count();
        state.SetIterationTime(total);
        // The renderer is declared after the runtime and so destroyed before it; unhooking it
        // leaves the runtime no pointer to a dead object.
        rt.setRenderer(nullptr);
    }
    const double n = static_cast<double>(state.iterations());
    for (int i = 0; i < kPhases; ++i) state.counters[names[i]] = ms[i] / n;
    state.counters["png_kib"] = static_cast<double>(pngBytes) / 1024.0;
}
// Manual time leaves the teardown at the end of each iteration out of the result.
BENCHMARK(BM_StartupPhases)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

}  // namespace bench
