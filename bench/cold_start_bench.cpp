// Start-up against bare SDL programs, each game process measured from outside: wall time from
// fork to exit and its own peak RSS, the median of several runs, game and bare runs interleaved
// so that load on the machine falls on both alike. One untimed round first warms the file cache.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "child_process.hpp"

namespace bench {

namespace {

struct Figures {
    std::vector<double> ms, mib;
    void add(const ChildRun& r) {
        ms.push_back(r.ms);
        mib.push_back(r.peakMib);
    }
};

// Runs once; false (and the benchmark skipped, saying why) when the run fails.
bool runOnce(benchmark::State& state, const std::vector<std::string>& args, const std::vector<std::string>& env,
             Figures* into) {
    ChildRun r;
    std::string why;
    if (!runMeasured(args, env, r, why)) {
        state.SkipWithError(why.c_str());
        return false;
    }
    if (r.status != 0) {
        std::string cmd;
        for (const auto& a : args) cmd += (cmd.empty() ? "" : " ") + a;
        state.SkipWithError((cmd + " exited with status " + std::to_string(r.status)).c_str());
        return false;
    }
    if (into) into->add(r);
    return true;
}

std::string goal(const char* what, bool met) { return std::string(what) + (met ? " (met)" : " (missed)"); }

// One game run against one bare run, `rounds` times; the game gets a fresh data folder each run.
// Sets the counters and returns false when something did not run.
bool compare(benchmark::State& state, std::vector<std::string> game, const std::string& bare,
             const std::vector<std::string>& env, int rounds, Figures& g, Figures& b) {
    game.push_back("--data-dir");
    game.push_back("");
    for (int i = -1; i < rounds; ++i) {   // round -1 is the warm-up
        TempDir data;
        if (data.path().empty()) {
            state.SkipWithError("cannot make a temporary data folder");
            return false;
        }
        game.back() = data.path();
        // Which goes first alternates, so that neither always runs in the other's wake.
        for (int k = 0; k < 2; ++k) {
            const bool gameNow = (k == 0) == (i % 2 == 0);
            if (!runOnce(state, gameNow ? game : std::vector<std::string>{bare}, env,
                         i < 0 ? nullptr : gameNow ? &g : &b))
                return false;
        }
    }
    const double ms = median(g.ms), bareMs = median(b.ms), mib = median(g.mib), bareMib = median(b.mib);
    state.SetIterationTime(ms / 1000.0);
    state.counters["ratio"] = ms / bareMs;
    state.counters["peak_ratio"] = mib / bareMib;
    state.counters["ms"] = ms;
    state.counters["bare_ms"] = bareMs;
    state.counters["peak_mib"] = mib;
    state.counters["bare_peak_mib"] = bareMib;
    return true;
}

// A headless one-frame run of stage 1 against a process that starts only SDL's events.
void BM_HeadlessStart(benchmark::State& state) {
    for (auto _ : state) {
        Figures g, b;
        if (!compare(state, {VELMORA_BINARY, "--headless", "--frames", "1", "--scene", "2"}, VELMORA_BARE_EVENTS, {},
                     21, g, b))
            return;
        const double ratio = state.counters["ratio"], mib = state.counters["peak_mib"];
        state.SetLabel(goal("time <= 2x", ratio <= 2.0) + ", " + goal("peak <= 30 MiB", mib <= 30.0));
    }
}
BENCHMARK(BM_HeadlessStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A window to its first presented frame against a bare SDL window that presents one cleared frame;
// both stop right after it, so each time runs to the process's end. Scene 2 is stage 1; scene 0
// the main menu a player starts on. Status 3 from the bare window: SDL gave it no OpenGL renderer.
void BM_WindowedStart(benchmark::State& state) {
    std::string why;
    const std::string display = childDisplay(why);
    if (display.empty()) {
        state.SkipWithError(("skipped, no display: " + why).c_str());
        return;
    }
    const std::string scene = std::to_string(state.range(0));
    for (auto _ : state) {
        Figures g, b;
        if (!compare(state, {VELMORA_BINARY, "--frames", "1", "--scene", scene}, VELMORA_BARE_WINDOW,
                     {"DISPLAY=" + display}, 11, g, b))
            return;
        // The same bare window drawing one texture: the GL driver's own cost of drawing pictures.
        Figures t;
        for (int i = 0; i < 5; ++i)
            if (!runOnce(state, {VELMORA_BARE_WINDOW, "--textured"}, {"DISPLAY=" + display}, &t)) return;
        state.counters["textured_bare_peak_mib"] = median(t.mib);
        state.counters["textured_floor_ratio"] = median(t.mib) / state.counters["bare_peak_mib"];
        const double ratio = state.counters["ratio"], peak = state.counters["peak_ratio"];
        state.SetLabel(goal("time <= 1.5x", ratio <= 1.5) + ", " + goal("peak <= 1.3x", peak <= 1.3) + ", on " +
                       display);
    }
}
BENCHMARK(BM_WindowedStart)->ArgName("scene")->Arg(2)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The first run in an empty data folder against the next run in that folder: a headless one-frame
// run of stage 1 that writes a screenshot, so its pictures are drawn and read back.
void BM_FirstRunAgainstLater(benchmark::State& state) {
    for (auto _ : state) {
        Figures first, later;
        TempDir shots;
        const std::string shot = shots.path() + "/shot.png";
        for (int i = -1; i < 11; ++i) {   // round -1 is the warm-up
            TempDir data;
            if (data.path().empty() || shots.path().empty()) {
                state.SkipWithError("cannot make a temporary folder");
                return;
            }
            const std::vector<std::string> game{VELMORA_BINARY, "--headless", "--frames", "1", "--scene", "2",
                                                "--screenshot", shot, "--data-dir", data.path()};
            if (!runOnce(state, game, {}, i < 0 ? nullptr : &first)) return;
            if (!runOnce(state, game, {}, i < 0 ? nullptr : &later)) return;
        }
        const double firstMs = median(first.ms), laterMs = median(later.ms);
        state.SetIterationTime(firstMs / 1000.0);
        state.counters["ratio"] = firstMs / laterMs;
        state.counters["first_ms"] = firstMs;
        state.counters["later_ms"] = laterMs;
        state.counters["first_peak_mib"] = median(first.mib);
        state.counters["later_peak_mib"] = median(later.mib);
        const double ratio = firstMs / laterMs;
        state.SetLabel(goal("within 20 %", ratio <= 1.2 && ratio >= 1.0 / 1.2));
    }
}
BENCHMARK(BM_FirstRunAgainstLater)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Loading and linking the game and its libraries only (`velmora --help` stops before SDL starts),
// against the bare events program.
void BM_ProcessBaseline(benchmark::State& state) {
    for (auto _ : state) {
        Figures g, b;
        for (int i = -1; i < 15; ++i) {
            if (!runOnce(state, {VELMORA_BINARY, "--help"}, {}, i < 0 ? nullptr : &g)) return;
            if (!runOnce(state, {VELMORA_BARE_EVENTS}, {}, i < 0 ? nullptr : &b)) return;
        }
        const double ms = median(g.ms), bareMs = median(b.ms);
        state.SetIterationTime(ms / 1000.0);
        state.counters["ratio"] = ms / bareMs;
        state.counters["ms"] = ms;
        state.counters["bare_ms"] = bareMs;
        state.counters["peak_mib"] = median(g.mib);
        state.counters["bare_peak_mib"] = median(b.mib);
    }
}
BENCHMARK(BM_ProcessBaseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

}  // namespace bench
