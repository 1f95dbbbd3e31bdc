// Soak: plays every stage headless (the tutorial, stages 1, 2 and 3: every scene of the list
// but the main menu), each in a fresh runtime for many frames of seeded random taps on the
// ground and on every button but those that leave the stage, and reports per stage memory, live
// sequences, the debug log and any number in the final state that is not finite.
//
//   velmora_soak [--frames N] [--seed N] [--scene N] [--assets DIR]
//
// --frames is per stage; --scene soaks that scene only. Exit status: 0 sane and flat on every
// stage, 1 when memory grew after warm-up on one or a number is not finite.

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/dump.hpp"
#include "engine/json_doc.hpp"
#include "engine/limits.hpp"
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

// What the kept debug log holds on the heap: as much as a copy of its lines, but for the room
// the runtime keeps for them (each part of the log reserves its whole room with its first line).
long logKiB(const vel::Runtime& rt) {
    const std::size_t before = mallinfo2().uordblks;
    const std::vector<std::string> copy = rt.logLines();
    const std::size_t after = mallinfo2().uordblks;
    std::size_t room = 0;
    if (!copy.empty()) room += vel::Runtime::kLogFirstLines;
    if (copy.size() > vel::Runtime::kLogFirstLines) room += vel::Runtime::kLogLastLines;
    const long bytes = static_cast<long>(after - before) + static_cast<long>((room - copy.size()) * sizeof(std::string));
    return bytes / 1024;
}

// Buttons the soak leaves alone: quitting ends the run, and the others load another scene.
bool leaves(const vel::Button& b) {
    static const char* const kLeaving[] = {"QuitGame", "PlayGame", "NextStage", "BackStage", "BacKToMainMenu", "Exit"};
    for (const vel::ButtonBinding& bind : b.onPress)
        for (const char* h : kLeaving)
            if (bind.handler == h) return true;
    return false;
}

// Whether a release at `world` could land on an active button that leaves (a little margin kept).
bool overLeaving(const vel::Scene& scene, vel::Vec2 world) {
    for (const auto& o : scene.objects()) {
        const vel::Button* b = o->button();
        if (!b || !o->activeInHierarchy() || !leaves(*b)) continue;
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
void findNonFinite(const vel::JsonValue& j, const vel::JsonValue* fresh, const std::string& at,
                   std::vector<std::string>& out) {
    if (j.isNull()) {
        if (fresh && fresh->isNumber()) out.push_back(at);
    } else if (j.isArray()) {
        for (std::size_t i = 0; i < j.size(); ++i) {
            const vel::JsonValue* f = fresh && fresh->isArray() && i < fresh->size() ? &(*fresh)[i] : nullptr;
            if (j[i].isNull() && (!f || !f->isNull() || j.size() > 1)) out.push_back(at + "[" + std::to_string(i) + "]");
            else findNonFinite(j[i], f, at + "[" + std::to_string(i) + "]", out);
        }
    } else if (j.isObject()) {
        for (const vel::JsonMember& m : j.members())
            findNonFinite(m.value, fresh ? fresh->find(m.key) : nullptr, at + "." + std::string(m.key), out);
    }
}

struct StageResult {
    std::string name;
    bool flat = false;
    std::size_t notFinite = 0;
};

// One stage in a fresh runtime for `frames` frames.
StageResult soakStage(const std::string& assets, const std::vector<std::string>& sceneList, int stage,
                      long long frames, unsigned seed) {
    StageResult result;
    result.name = std::filesystem::path(sceneList[static_cast<std::size_t>(stage)]).stem().string();
    vel::Runtime rt(assets);
    long long printed = 0;
    rt.setLogSink([&](const std::string&) { ++printed; });
    rt.seed(seed);
    rt.setDataPath("/tmp");
    rt.setSceneList(sceneList);
    rt.loadSceneNow(stage);

    std::mt19937 rng(seed);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    constexpr float kDt = 1.0f / 60.0f;
    const long long warmUp = std::min<long long>(frames / 10, 100'000);
    const long long every = std::max<long long>(frames / 10, 1);
    long warmRss = -1, warmHeap = -1;
    long long groundTaps = 0, buttonTaps = 0, nextTap = 1, returns = 0;
    std::size_t maxSequences = 0;
    std::vector<vel::SceneObject*> buttons;

    std::printf("\n%s (scene %d), %lld frames\n", result.name.c_str(), stage, frames);
    std::printf("%10s %10s %10s %10s %10s %10s %10s\n", "frame", "rss KiB", "peak KiB", "heap KiB", "log KiB",
                "sequences", "log lines");
    for (long long f = 0; f < frames && !rt.quitRequested(); ++f) {
        vel::FrameInput in;
        if (f >= nextTap && rt.scene()) {
            // A tap every 1 to 4 s of game time: long enough for walks and paint poses to finish.
            nextTap = f + 60 + static_cast<long long>(uniform(0.0f, 180.0f));
            buttons.clear();
            for (const auto& o : rt.scene()->objects())
                if (o->button() && o->activeInHierarchy() && !leaves(*o->button())) buttons.push_back(o.get());
            const vel::Vec2 window = rt.windowSize();
            vel::Vec2 screen;
            do {
                screen = {uniform(0.0f, window.x), uniform(0.0f, window.y)};
                const vel::Vec3 w = rt.screenToWorld({screen.x, screen.y, 0.0f});
                if (!overLeaving(*rt.scene(), {w.x, w.y})) break;
            } while (true);
            bool onButton = false;
            if (!buttons.empty() && uniform(0.0f, 1.0f) < 0.35f) {
                const vel::Vec2 c = buttons[static_cast<std::size_t>(uniform(0.0f, 0.999f) * buttons.size())]->placement2D().centre;
                if (!overLeaving(*rt.scene(), c)) {   // one that leaves may lie over it
                    const vel::Vec3 s = rt.worldToScreen({c.x, c.y, 0.0f});
                    screen = {s.x, s.y};
                    onButton = true;
                }
            }
            ++(onButton ? buttonTaps : groundTaps);
            in.pointer = screen;
            in.pressed = in.released = true;
        }
        rt.frame(kDt, in);
        if (rt.activeSceneIndex() != stage) {   // something the soak did not foresee left the stage
            ++returns;
            rt.loadSceneNow(stage);
        }
        if (rt.scene()) maxSequences = std::max(maxSequences, rt.scene()->sequences().running());
        if (f + 1 == warmUp) {
            warmRss = statusKiB("VmRSS:");
            warmHeap = heapKiB() - logKiB(rt);
        }
        if ((f + 1) % every == 0)
            std::printf("%10lld %10ld %10ld %10ld %10ld %10zu %10lld\n", f + 1, statusKiB("VmRSS:"), statusKiB("VmHWM:"),
                        heapKiB(), logKiB(rt), rt.scene() ? rt.scene()->sequences().running() : 0,
                        rt.logWritten());
    }
    rt.flushLog();

    const long finalRss = statusKiB("VmRSS:"), peakRss = statusKiB("VmHWM:");
    const long logHeap = logKiB(rt), finalHeap = heapKiB() - logHeap;
    std::vector<std::string> bad;
    {
        vel::Runtime fresh(assets);
        fresh.setLogSink([](const std::string&) {});
        fresh.setSceneList(sceneList);
        fresh.loadSceneNow(stage);
        const std::string freshText = vel::dumpState(fresh), text = vel::dumpState(rt);
        const vel::JsonDoc before(freshText, vel::kMaxJsonDepth), after(text, vel::kMaxJsonDepth);
        findNonFinite(after.root(), &before.root(), "dump", bad);
    }
    const std::vector<std::string> kept = rt.logLines();
    const bool logBounded = kept.size() <= vel::Runtime::kLogFirstLines + vel::Runtime::kLogLastLines &&
                            static_cast<long long>(kept.size()) + rt.logDropped() == rt.logWritten();
    // The resident set counts everything, the kept log included, and may carry some allocator
    // slack; the heap, without the log (which fills up to its bound), must not grow at all.
    result.flat = warmRss > 0 && finalRss - warmRss <= 2048 && finalHeap - warmHeap <= 16 && logBounded;
    result.notFinite = bad.size();
    std::printf("frames %lld, taps %lld on the ground and %lld on buttons, %lld returns to the stage\n",
                rt.frameCount(), groundTaps, buttonTaps, returns);
    std::printf("rss after warm-up (frame %lld) %ld KiB, final %ld KiB, peak so far %ld KiB\n", warmUp, warmRss,
                finalRss, peakRss);
    std::printf("heap without the kept log: after warm-up %ld KiB, final %ld KiB\n", warmHeap, finalHeap);
    std::printf("log: %lld lines written, %zu kept (%ld KiB), %lld dropped, %lld printed%s\n", rt.logWritten(),
                kept.size(), logHeap, rt.logDropped(), printed, logBounded ? "" : ": NOT BOUNDED");
    std::map<std::string, long long> lines;
    for (const std::string& l : kept) ++lines[l.substr(0, l.find_first_of("0123456789"))];
    for (const auto& [l, n] : lines) std::printf("  kept: %5lld x \"%s...\"\n", n, l.c_str());
    std::printf("live sequences at the end %zu, most at once %zu\n",
                rt.scene() ? rt.scene()->sequences().running() : 0, maxSequences);
    std::printf("numbers not finite in the final state: %zu\n", bad.size());
    for (std::size_t i = 0; i < bad.size() && i < 20; ++i) std::printf("  %s\n", bad[i].c_str());
    std::printf("%s: %s\n", result.name.c_str(), result.flat ? "flat" : "GREW");
    std::fflush(stdout);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    long long frames = 1'000'000;
    unsigned seed = 1;
    int only = -1;   // every stage
    std::string assets = VELMORA_SOAK_ASSETS;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--frames") frames = std::atoll(argv[i + 1]);
        else if (a == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (a == "--scene") only = std::atoi(argv[i + 1]);
        else if (a == "--assets") assets = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: velmora_soak [--frames N] [--seed N] [--scene N] [--assets DIR]\n");
            return 2;
        }
    }
    if (argc % 2 == 0 || frames < 1) {
        std::fprintf(stderr, "usage: velmora_soak [--frames N] [--seed N] [--scene N] [--assets DIR]\n");
        return 2;
    }

    std::vector<std::string> sceneList;
    {
        vel::Runtime rt(assets);
        rt.setLogSink([](const std::string&) {});
        sceneList = vel::loadSceneList(rt.assets());
    }
    const int count = static_cast<int>(sceneList.size());
    if (only != -1 && (only < 0 || only >= count)) {
        std::fprintf(stderr, "velmora_soak: no scene %d in the list\n", only);
        return 2;
    }
    std::vector<StageResult> results;
    for (int stage = only == -1 ? 1 : only; stage < (only == -1 ? count : only + 1); ++stage)
        results.push_back(soakStage(assets, sceneList, stage, frames, seed));

    bool ok = true;
    std::printf("\nseed %u, %lld frames a stage\n", seed, frames);
    for (const StageResult& r : results) {
        std::printf("  %-10s %s, %zu numbers not finite\n", r.name.c_str(), r.flat ? "flat" : "GREW", r.notFinite);
        ok = ok && r.flat && r.notFinite == 0;
    }
    return ok ? 0 : 1;
}
