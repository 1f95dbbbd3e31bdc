// Stage 1 as shipped: one frame step of the real scene with the character and the rival on the
// move, and one rendering of it at 1280x720.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "alloc_count.hpp"
#include "engine/frame_loop.hpp"
#include "engine/loader.hpp"
#include "engine/renderer.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "shell/start_game.hpp"
#include "sdl_setup.hpp"

namespace bench {

namespace {

// The stage's place in the scene list, found by its file, so that the list may grow.
int sceneIndex(const vel::Runtime& rt, const std::string& file) {
    const auto& list = rt.sceneList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == file) return static_cast<int>(i);
    return -1;
}

struct Stage1World {
    vel::Runtime rt{VELMORA_TEST_ASSETS};
    explicit Stage1World(const std::string& file = "scenes/stage1.json") {
        rt.setLogSink([](const std::string&) {});
        rt.setSceneList(vel::loadSceneList(rt.assets()));
        rt.loadSceneNow(sceneIndex(rt, file));
        rt.frame(1.0f / 60.0f, {});
        rt.findById("choice")->getComponent<StartGame>()->Chose1();   // the player and the rival set off
    }
    // A tap every few seconds between two points, so the character walks and stands in turn.
    vel::FrameInput input(long long i) const {
        vel::FrameInput in;
        if (i % 240 == 0) {
            const bool left = (i / 240) % 2 == 0;
            const vel::Vec3 s = rt.worldToScreen({left ? -1.0f : 1.5f, left ? -3.0f : -2.9f, 0.0f});
            in.pressed = in.released = true;
            in.pointer = {s.x, s.y};
        }
        return in;
    }
};

// One frame step of a shipped stage with the player walking and painting and the rival on its
// route; stage 2 is the biggest.
void BM_StageFrameStep(benchmark::State& state, const char* file) {
    Stage1World w(file);
    long long i = 0;
    for (int k = 0; k < 600; ++k) w.rt.frame(1.0f / 60.0f, w.input(i++));   // past start-up
    const std::uint64_t before = allocationCount();
    long long frames = 0;
    for (auto _ : state) {
        w.rt.frame(1.0f / 60.0f, w.input(i++));
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocationCount() - before) / static_cast<double>(frames);
    state.counters["objects"] = static_cast<double>(w.rt.scene()->objects().size());
}
BENCHMARK_CAPTURE(BM_StageFrameStep, stage1, "scenes/stage1.json");
BENCHMARK_CAPTURE(BM_StageFrameStep, stage2, "scenes/stage2.json");

// The same, through the window's frame loop: SDL's pointer events in, scripted input filled
// by a callback, as the windowed game runs it.
void BM_Stage1WindowLoopStep(benchmark::State& state) {
    Stage1World w;
    vel::FrameLoop loop(w.rt, nullptr, {});
    long long i = 0;
    double now = 0.0;
    int filled = 0;
    auto oneFrame = [&] {
        const vel::FrameInput tap = w.input(i++);
        if (tap.released) {
            SDL_Event ev{};
            ev.button.which = 0;
            ev.button.button = SDL_BUTTON_LEFT;
            ev.button.x = static_cast<Sint32>(tap.pointer.x);
            ev.button.y = static_cast<Sint32>(tap.pointer.y);
            ev.type = SDL_MOUSEBUTTONDOWN;
            loop.handle(ev);
            ev.type = SDL_MOUSEBUTTONUP;
            loop.handle(ev);
        }
        now += 1.0 / 60.0;
        loop.step(now, [&w, &filled, &i](vel::FrameInput& in) {
            filled += in.released ? 1 : 0;
            benchmark::DoNotOptimize(w.rt.frameCount() + i);
        });
    };
    for (int k = 0; k < 600; ++k) oneFrame();   // past start-up
    const std::uint64_t before = allocationCount();
    long long frames = 0;
    for (auto _ : state) {
        oneFrame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocationCount() - before) / static_cast<double>(frames);
    benchmark::DoNotOptimize(filled);
}
BENCHMARK(BM_Stage1WindowLoopStep);

void BM_Stage1Render(benchmark::State& state) {
    const char* why = nullptr;
    if (!startSdl(&why)) {
        state.SkipWithError(why);
        return;
    }
    Stage1World w;
    vel::RendererOptions ro;
    ro.hidden = true;
    vel::SdlRenderer renderer(w.rt.assets(), ro);
    renderer.prepare(*w.rt.scene());
    for (int k = 0; k < 120; ++k) w.rt.frame(1.0f / 60.0f, w.input(k));
    for (auto _ : state) {
        renderer.render(*w.rt.scene());
        // Make the GPU finish the frame, as a real present would.
        Uint32 pixel = 0;
        const SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(renderer.sdl(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        benchmark::DoNotOptimize(pixel);
    }
    state.SetLabel(renderer.driverName());
}
BENCHMARK(BM_Stage1Render)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace bench
