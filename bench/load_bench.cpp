// Scene load: parse, validate and build a scene, then rasterise and cache its sprites.
//
// "cold" is the first load of a run: a new asset store and an empty texture cache.
// "warm" is a reload with both kept (a stage change). Window and renderer set-up are not timed.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "engine/loader.hpp"
#include "engine/renderer.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "sdl_setup.hpp"
#include "synthetic_scene.hpp"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

struct Source {
    std::string file;   // relative to assets/, or empty for `text`
    std::string text;
};

std::unique_ptr<vel::Scene> load(vel::Runtime& rt, const Source& src) {
    return src.file.empty() ? vel::loadSceneText(rt, src.text, "synthetic") : vel::loadSceneFile(rt, src.file);
}

std::unique_ptr<vel::SdlRenderer> makeRenderer(vel::Runtime& rt, std::string& error, const std::string& rasterCache = {}) {
    const char* why = nullptr;
    if (!startSdl(&why)) {
        error = std::string("SDL does not start: ") + why;
        return nullptr;
    }
    vel::RendererOptions ro;
    ro.hidden = true;
    ro.rasterCache = rasterCache;
    try {
        return std::make_unique<vel::SdlRenderer>(rt.assets(), ro);
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

enum class Mode { Cold, Cached, Warm };

void runLoad(benchmark::State& state, const Source& src, Mode mode) {
    const bool warm = mode == Mode::Warm;
    // "cached": a first load of a run, but with the SVG rasters an earlier run kept on disk.
    const std::string rasterCache =
        mode == Mode::Cached ? (std::filesystem::temp_directory_path() / ("velmora-bench-raster-" + std::to_string(::getpid()))).string()
                             : std::string();
    double loadSec = 0.0, prepSec = 0.0;
    std::size_t objects = 0;
    std::unique_ptr<vel::Runtime> rt;
    std::unique_ptr<vel::SdlRenderer> renderer;
    std::string error;
    try {
        for (auto _ : state) {
            if (!warm || !rt) {
                renderer.reset();
                rt = std::make_unique<vel::Runtime>(VELMORA_TEST_ASSETS);
                rt->setLogSink([](const std::string&) {});
                renderer = makeRenderer(*rt, error, rasterCache);
                if (!renderer) break;
                if (warm) renderer->prepare(*load(*rt, src));   // fills both caches once
                if (mode == Mode::Cached && state.iterations() == 0) {
                    renderer->prepare(*load(*rt, src));   // the earlier run, untimed
                    renderer.reset();
                    rt = std::make_unique<vel::Runtime>(VELMORA_TEST_ASSETS);
                    rt->setLogSink([](const std::string&) {});
                    renderer = makeRenderer(*rt, error, rasterCache);
                }
            }
            const auto t0 = Clock::now();
            auto scene = load(*rt, src);
            const auto t1 = Clock::now();
            renderer->prepare(*scene);
            const auto t2 = Clock::now();
            state.SetIterationTime(seconds(t0, t2));
            loadSec += seconds(t0, t1);
            prepSec += seconds(t1, t2);
            objects = scene->objects().size();
        }
    } catch (const vel::SceneError& e) {
        error = e.what();
    }
    if (!rasterCache.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(rasterCache, ec);
    }
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["load_ms"] = loadSec / n * 1e3;
    state.counters["prepare_ms"] = prepSec / n * 1e3;
}

const bool registered = [] {
    std::vector<Source> sources;
    try {
        vel::AssetStore assets(VELMORA_TEST_ASSETS);
        for (const std::string& f : vel::loadSceneList(assets)) sources.push_back({f, {}});
    } catch (const vel::SceneError&) {
        // No list: the synthetic scene is still measured.
    }
    sources.push_back({{}, syntheticSceneJson(300)});
    for (const Source& s : sources) {
        const std::string name = s.file.empty() ? "synthetic300" : s.file;
        for (const auto& [mode, label] : {std::pair{Mode::Cold, "/cold"}, std::pair{Mode::Cached, "/cached"},
                                          std::pair{Mode::Warm, "/warm"}})
            benchmark::RegisterBenchmark(("BM_SceneLoad/" + name + label).c_str(),
                                         [s, mode = mode](benchmark::State& st) { runLoad(st, s, mode); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(mode == Mode::Warm ? 30 : 8);
    }
    return true;
}();

}  // namespace

}  // namespace bench
