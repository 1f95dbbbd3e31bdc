// Soak: plays stage 1 headless, without a window, for many frames of seeded random taps on the
// ground and on every button but the quit ones, and reports memory, live sequences and any
// number in the final state that is not finite.
//
//   velmora_soak [--frames N] [--seed N] [--scene N] [--assets DIR]
//
// Exit status: 0 sane and flat, 1 when memory grew after warm-up or a number is not finite.
#include <nlohmann/json.hpp>

#include <malloc.h>

#include <cmath>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/dump.hpp"
#include "engine/loader.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/scene_object.hpp"

namespace {

// Resident set in KiB, now and at its peak, from the kernel's view of this process.
long statusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string key;
    long value = -1;
    while (in >> key) {
        if (key == field) {
            in >> value;
            return value;
        }
        in.ignore(1 << 12, '\n');
    }
    return -1;
}

// Heap bytes in use, from the allocator: finer than the resident set.
long heapKiB() { return static_cast<long>(mallinfo2().uordblks / 1024); }

// What the kept debug log holds on the heap; it grows by design (the dump shows it).
long logKiB(const vel::Runtime& rt) {
    std::size_t bytes = rt.logLines().capacity() * sizeof(std::string);
    for (const std::string& l : rt.logLines())
        if (l.capacity() > 15) bytes += l.capacity() + 1;
    return static_cast<long>(bytes / 1024);
}

bool quits(const vel::Button& b) {
    for (const vel::ButtonBinding& bind : b.onPress)
        if (bind.handler.find("Quit") != std::string::npos) return true;
    return false;
}

// Whether a release at `world` could land on an active quit button (a little margin kept).
bool overQuit(const vel::Scene& scene, vel::Vec2 world) {
    for (const auto& o : scene.objects()) {
        const vel::Button* b = o->button();
        if (!b || !o->activeInHierarchy() || !quits(*b)) continue;
        const auto pl = o->placement2D();
        if (std::abs(world.x - pl.centre.x) <= 0.6f * b->size.x * std::abs(pl.scale.x) &&
            std::abs(world.y - pl.centre.y) <= 0.6f * b->size.y * std::abs(pl.scale.y))
            return true;
    }
    return false;
}

// Paths of numbers in `j` that are not finite. The dump writes those as null, as it writes an
// unset reference, so a null counts when it sits in an array (positions, tints) or where the
// freshly loaded scene, `fresh`, has a number.
void findNonFinite(const nlohmann::json& j, const nlohmann::json* fresh, const std::string& at,
                   std::vector<std::string>& out) {
    if (j.is_null()) {
        if (fresh && fresh->is_number()) out.push_back(at);
    } else if (j.is_number_float() && !std::isfinite(j.get<double>())) {
        out.push_back(at);
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i) {
            const nlohmann::json* f = fresh && fresh->is_array() && i < fresh->size() ? &(*fresh)[i] : nullptr;
            if (j[i].is_null() && (!f || !f->is_null() || j.size() > 1)) out.push_back(at + "[" + std::to_string(i) + "]");
            else findNonFinite(j[i], f, at + "[" + std::to_string(i) + "]", out);
        }
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const nlohmann::json* f = fresh && fresh->is_object() && fresh->contains(it.key()) ? &(*fresh)[it.key()] : nullptr;
            findNonFinite(it.value(), f, at + "." + it.key(), out);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    long long frames = 1'000'000;
    unsigned seed = 1;
    int sceneIndex = 2;   // stage 1, after the main menu and the tutorial
    std::string assets = VELMORA_SOAK_ASSETS;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--frames") frames = std::atoll(argv[i + 1]);
        else if (a == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (a == "--scene") sceneIndex = std::atoi(argv[i + 1]);
        else if (a == "--assets") assets = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: velmora_soak [--frames N] [--seed N] [--scene N] [--assets DIR]\n");
            return 2;
        }
    }

    vel::Runtime rt(assets);
    long long logLines = 0;
    rt.setLogSink([&](const std::string&) { ++logLines; });
    rt.seed(seed);
    rt.setDataPath("/tmp");
    rt.setSceneList(vel::loadSceneList(rt.assets()));
    if (sceneIndex < 0 || sceneIndex >= rt.sceneCount()) {
        std::fprintf(stderr, "velmora_soak: no scene %d in the list\n", sceneIndex);
        return 2;
    }
    rt.loadSceneNow(sceneIndex);

    std::mt19937 rng(seed);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    constexpr float kDt = 1.0f / 60.0f;
    const long long warmUp = std::min<long long>(frames / 10, 100'000);
    const long long every = std::max<long long>(frames / 20, 1);
    long warmRss = -1, warmHeap = -1;
    long long groundTaps = 0, buttonTaps = 0, nextTap = 1;
    std::size_t maxSequences = 0;
    std::vector<vel::SceneObject*> buttons;

    std::printf("%10s %6s %10s %10s %10s %10s %9s\n", "frame", "scene", "rss KiB", "peak KiB", "heap KiB", "sequences",
                "log");
    for (long long f = 0; f < frames && !rt.quitRequested(); ++f) {
        vel::FrameInput in;
        if (f == nextTap && rt.scene()) {
            // A tap every 1 to 4 s of game time: long enough for walks and paint poses to finish.
            nextTap = f + 60 + static_cast<long long>(uniform(0.0f, 180.0f));
            buttons.clear();
            for (const auto& o : rt.scene()->objects())
                if (o->button() && o->activeInHierarchy() && !quits(*o->button())) buttons.push_back(o.get());
            const vel::Vec2 window = rt.windowSize();
            vel::Vec2 screen;
            do {
                screen = {uniform(0.0f, window.x), uniform(0.0f, window.y)};
                const vel::Vec3 w = rt.screenToWorld({screen.x, screen.y, 0.0f});
                if (!overQuit(*rt.scene(), {w.x, w.y})) break;
            } while (true);
            if (!buttons.empty() && uniform(0.0f, 1.0f) < 0.35f) {
                const vel::Vec2 c = buttons[static_cast<std::size_t>(uniform(0.0f, 0.999f) * buttons.size())]->placement2D().centre;
                const vel::Vec3 s = rt.worldToScreen({c.x, c.y, 0.0f});
                screen = {s.x, s.y};
                ++buttonTaps;
            } else {
                ++groundTaps;
            }
            in.pointer = screen;
            in.pressed = in.released = true;
        }
        rt.frame(kDt, in);
        if (rt.scene()) maxSequences = std::max(maxSequences, rt.scene()->sequences().running());
        if (f + 1 == warmUp) {
            warmRss = statusKiB("VmRSS:");
            warmHeap = heapKiB() - logKiB(rt);
        }
        if ((f + 1) % every == 0)
            std::printf("%10lld %6d %10ld %10ld %10ld %10zu %9lld\n", f + 1, rt.activeSceneIndex(), statusKiB("VmRSS:"),
                        statusKiB("VmHWM:"), heapKiB(), rt.scene() ? rt.scene()->sequences().running() : 0, logLines);
    }

    const long finalRss = statusKiB("VmRSS:"), peakRss = statusKiB("VmHWM:"), finalHeap = heapKiB() - logKiB(rt);
    std::vector<std::string> bad;
    {
        vel::Runtime fresh(assets);
        fresh.setLogSink([](const std::string&) {});
        fresh.setSceneList(rt.sceneList());
        fresh.loadSceneNow(rt.activeSceneIndex());
        const nlohmann::json before = nlohmann::json::parse(vel::dumpState(fresh));
        findNonFinite(nlohmann::json::parse(vel::dumpState(rt)), &before, "dump", bad);
    }
    // The kept debug log grows by design and is left out of the heap; the resident set may carry
    // some allocator slack on top.
    const bool flat = warmRss > 0 && finalRss - warmRss <= 2048 && finalHeap - warmHeap <= 16;
    std::printf("frames %lld, seed %u, taps %lld on the ground and %lld on buttons\n", rt.frameCount(), seed,
                groundTaps, buttonTaps);
    std::printf("rss after warm-up (frame %lld) %ld KiB, final %ld KiB, peak %ld KiB: %s\n", warmUp, warmRss,
                finalRss, peakRss, flat ? "flat" : "GREW");
    std::printf("heap without the kept log: after warm-up %ld KiB, final %ld KiB; the log holds %ld KiB\n", warmHeap,
                finalHeap, logKiB(rt));
    std::map<std::string, int> lines;
    for (const std::string& l : rt.logLines()) ++lines[l.substr(0, l.find_first_of("0123456789"))];
    for (const auto& [l, n] : lines) std::printf("  log: %5d x \"%s...\"\n", n, l.c_str());
    std::printf("live sequences at the end %zu, most at once %zu; scene %d; %lld log lines\n",
                rt.scene() ? rt.scene()->sequences().running() : 0, maxSequences, rt.activeSceneIndex(), logLines);
    std::printf("numbers not finite in the final state: %zu\n", bad.size());
    for (std::size_t i = 0; i < bad.size() && i < 20; ++i) std::printf("  %s\n", bad[i].c_str());
    return flat && bad.empty() ? 0 : 1;
}
