// 300 tinted, alpha-blended, scaled sprites at 1280x720: through vel::SdlRenderer, and the same
// draw list through bare SDL calls on the same SDL_Renderer with the same-sized textures.

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "engine/renderer.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/scene_object.hpp"
#include "sdl_setup.hpp"
#include "synthetic_scene.hpp"

namespace bench {

namespace {

// Clamps before scaling, so a value outside 0 to 1 cannot wrap in the 8-bit result; 0.5 becomes
// 127.5 and rounds to 128.
Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// One copy call with its numbers already worked out, in pixels and in SDL's clockwise degrees, so
// the timed path does no scene maths. The texture belongs to RenderWorld.
struct Draw {
    SDL_Texture* tex;
    SDL_FRect dst;
    double angle;
    SDL_RendererFlip flip;
    Uint8 r, g, b, a;
};

// The scene, the renderer and the bare draw list that the benchmarks here share. When set-up
// fails, error is filled in and the constructor returns early, so check error before touching
// renderer. The runtime is declared first so that it outlives the scene and renderer built from
// it.
struct RenderWorld {
    vel::Runtime rt{VELMORA_TEST_ASSETS};
    std::unique_ptr<vel::Scene> scene;
    std::unique_ptr<vel::SdlRenderer> renderer;
    std::map<std::string, SDL_Texture*> textures;   // the bare path's own copies
    std::vector<Draw> draws;
    SDL_FRect frame{};
    SDL_Color clear{};
    std::string error;

    RenderWorld() {
        const char* why = nullptr;
        if (!startSdl(&why)) {
            error = std::string("SDL does not start: ") + why;
            return;
        }
        rt.setLogSink([](const std::string&) {});
        scene = std::make_unique<vel::Scene>(rt, "bench-render");
        buildSyntheticScene(*scene, {}, {});
        scene->awaken();
        vel::RendererOptions ro;
        ro.hidden = true;
        try {
            renderer = std::make_unique<vel::SdlRenderer>(rt.assets(), ro);
        } catch (const std::exception& e) {
            error = e.what();
            return;
        }
        // With vertical sync on, a present could wait for the display, and the refresh interval
        // would hide the drawing cost.
        renderer->setVSync(false);
        renderer->prepare(*scene);
        // Comes last because it asks the renderer for its output size and creates textures on it.
        buildBareList();
    }
    ~RenderWorld() {
        // The destructor body runs before the members are destroyed, so the SDL renderer that owns
        // these textures still exists here.
        for (auto& [k, t] : textures) SDL_DestroyTexture(t);
    }

    // Same raster size as the engine's: the SVG's natural size in pixels.
    SDL_Texture* texture(const std::string& rel) {
        if (auto it = textures.find(rel); it != textures.end()) return it->second;
        std::string text;
        std::string why;
        rt.assets().readText(rel, vel::kSvgFile, text, why);
        const vel::Vec2 nat = rt.assets().naturalSize(rel);
        SDL_Texture* tex = nullptr;
        if (SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()))) {
            // A hundred pixels per world unit: a natural size of 1.28 by 0.64 gives a 128 by 64
            // raster. The stream reads text in place and this call does not close it, so it is
            // closed below while text is still alive.
            if (SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, static_cast<int>(std::lround(nat.x * 100.0f)),
                                                    static_cast<int>(std::lround(nat.y * 100.0f)))) {
                tex = SDL_CreateTextureFromSurface(renderer->sdl(), s);
                SDL_FreeSurface(s);
            }
            SDL_RWclose(rw);
        }
        if (tex) {
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        }
        textures[rel] = tex;
        return tex;
    }

    // The scene's sprites, sorted and placed once: the bare path does only the SDL calls.
    void buildBareList() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer->sdl(), &w, &h);
        const vel::SceneObject* camObj = scene->mainCamera();
        const vel::Camera& cam = *camObj->camera();
        const vel::Letterbox lb = vel::letterbox({float(w), float(h)}, cam.logicalSize);
        frame = {lb.offset.x, lb.offset.y, cam.logicalSize.x * lb.scale, cam.logicalSize.y * lb.scale};
        clear = {channel(cam.clearColour.r), channel(cam.clearColour.g), channel(cam.clearColour.b), 255};
        // Pixels per world unit: a frame 720 high with a half height of 5 gives 720 / 10 = 72.
        const float ppu = frame.h / (2.0f * cam.orthoHalfHeight);
        const float cx = frame.x + frame.w * 0.5f, cy = frame.y + frame.h * 0.5f;
        std::vector<const vel::SceneObject*> objs;
        for (const auto& o : scene->objects())
            if (o->sprite() && o->activeInHierarchy()) objs.push_back(o.get());
        // Stable, so that sprites with equal drawOrder keep the scene's object order and overlap
        // the same way on each run.
        std::stable_sort(objs.begin(), objs.end(), [](const vel::SceneObject* a, const vel::SceneObject* b) {
            return a->sprite()->drawOrder < b->sprite()->drawOrder;
        });
        for (const vel::SceneObject* o : objs) {
            const vel::Sprite& s = *o->sprite();
            const auto pl = o->placement2D();
            const float dw = s.size.x * pl.scale.x * ppu, dh = s.size.y * pl.scale.y * ppu;
            // World y points up and screen y down, hence the minus on the centre's y and on the
            // angle. With 72 pixels per unit and the frame centre at (640, 360), a sprite at (1,
            // 2) is centred on (712, 216); half the size is then taken off to get the top left
            // corner.
            draws.push_back({texture(s.image),
                             {cx + pl.centre.x * ppu - dw * 0.5f, cy - pl.centre.y * ppu - dh * 0.5f, dw, dh},
                             -pl.angleDeg,
                             pl.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE,
                             channel(s.tint.r),
                             channel(s.tint.g),
                             channel(s.tint.b),
                             channel(s.tint.a)});
        }
    }

    void drawBare() {
        SDL_Renderer* r = renderer->sdl();
        SDL_SetRenderTarget(r, nullptr);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, 255);
        SDL_RenderFillRectF(r, &frame);
        for (const Draw& d : draws) {
            // Tint and alpha are state of the texture, which several draws can share, so both must
            // be set again before each copy.
            SDL_SetTextureColorMod(d.tex, d.r, d.g, d.b);
            SDL_SetTextureAlphaMod(d.tex, d.a);
            SDL_RenderCopyExF(r, d.tex, nullptr, &d.dst, d.angle, nullptr, d.flip);
        }
        SDL_RenderPresent(r);
    }

    // Reading a pixel back waits for every queued draw to land.
    Uint32 readPixel() {
        Uint32 px = 0;
        const SDL_Rect one{640, 360, 1, 1};
        SDL_RenderReadPixels(renderer->sdl(), &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
        return px;
    }
};

// Built on the first call and kept for the process, so the benchmarks time the same scene and
// textures, and set-up stays outside their loops.
RenderWorld& world() {
    static RenderWorld w;
    return w;
}

void label(benchmark::State& state, RenderWorld& w) {
    state.SetLabel("driver " + w.renderer->driverName());
    state.counters["sprites"] = static_cast<double>(w.draws.size());
}

void BM_RenderEngine(benchmark::State& state) {
    RenderWorld& w = world();
    if (!w.error.empty()) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    for (auto _ : state) {
        w.renderer->render(*w.scene);
        // The readback belongs in the timed loop: without it the time could cover little more than
        // queueing the draws. The bare loop pays the same.
        benchmark::DoNotOptimize(w.readPixel());
    }
    label(state, w);
}
BENCHMARK(BM_RenderEngine)->Unit(benchmark::kMicrosecond);

void BM_RenderBareSdl(benchmark::State& state) {
    RenderWorld& w = world();
    if (!w.error.empty()) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    for (auto _ : state) {
        w.drawBare();
        benchmark::DoNotOptimize(w.readPixel());
    }
    label(state, w);
}
BENCHMARK(BM_RenderBareSdl)->Unit(benchmark::kMicrosecond);

// Both paths in turns within one run, so a busy machine slows them alike; reports the ratio.
void BM_RenderRatio(benchmark::State& state) {
    RenderWorld& w = world();
    if (!w.error.empty()) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    double engine = 0.0, bare = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        w.renderer->render(*w.scene);
        // Finishes the engine's drawing before t1, so none of it is charged to the bare half that
        // starts there.
        benchmark::DoNotOptimize(w.readPixel());
        const auto t1 = Clock::now();
        w.drawBare();
        benchmark::DoNotOptimize(w.readPixel());
        const auto t2 = Clock::now();
        engine += std::chrono::duration<double, std::micro>(t1 - t0).count();
        bare += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engine / n;
    state.counters["bare_us"] = bare / n;
    // The mean engine time over the mean bare time equals the ratio of the totals: 1200 against
    // 1000 gives 1.2.
    state.counters["ratio"] = bare > 0.0 ? engine / bare : 0.0;
    label(state, w);
}
BENCHMARK(BM_RenderRatio)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace bench
