#include "engine/renderer.hpp"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cstdlib>
#include <cmath>
#include <stdexcept>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <thread>
#include <vector>

#include "engine/animator.hpp"
#include "engine/assets.hpp"
#include "engine/error_line.hpp"
#include "engine/font_file.hpp"
#include "engine/glyph_sheet.hpp"
#include "engine/graphics.hpp"
#include "engine/image_file.hpp"
#include "engine/json_doc.hpp"
#include "engine/late_libs.hpp"
#include "engine/limits.hpp"
#include "engine/parallel.hpp"
#include "engine/scene.hpp"
#include "engine/scene_object.hpp"
#include "engine/svg_draw.hpp"
#include "engine/svg_scan.hpp"

namespace vel {

namespace {

constexpr int kFontPixels = kLabelFontPixels;   // labels are rasterised at most this high, then scaled
constexpr float kHeldShade = 0.72f;  // a held button's colours are multiplied by this

struct Tex {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    int page = -1;     // packed into this atlas page, at `src`; -1: a texture of its own
    SDL_Rect src{};
    const SDL_Rect* srcRect() const { return page >= 0 ? &src : nullptr; }
};

// Small pictures are packed into atlas pages, so that a frame drawing many of them switches
// texture rarely: SDL then draws runs of them in one call, and the GL driver keeps far less for
// the frame. Each sits in a border of its own edge pixels, so filtering never reaches a neighbour.
constexpr int kAtlasMember = 256;   // larger pictures keep their own textures
constexpr int kAtlasSide = 1024;
constexpr int kAtlasBorder = 2;

struct AtlasPage {
    SDL_Surface* surf = nullptr;   // until uploaded
    SDL_Texture* tex = nullptr;
    std::vector<std::string> members;
};

struct Item {
    int order;
    int index;
    const SceneObject* obj;
    bool label;
};

// Whether `o` is the held button `root`, or hangs under it and is drawn on top of it (its
// icons and text; not a panel or a dim behind it).
bool within(const SceneObject& o, const SceneObject* root, int order) {
    if (!root) return false;
    if (&o == root) return true;
    if (root->sprite() && order < root->sprite()->drawOrder) return false;
    for (const SceneObject* p = o.parent(); p; p = p->parent())
        if (p == root) return true;
    return false;
}

// SVGs are rasterised at this fraction of 100 px per world unit for an output `outH` pixels tall.
float rasterScaleFor(int outH) { return std::clamp(static_cast<float>(outH) / 1000.0f, 0.25f, 1.0f); }

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

struct SdlRenderer::Impl {
    AssetStore& assets;
    std::string fontPath;
    int fontPixels = 0;
    GlyphSheet glyphs;           // the build's glyphs of the label font, if they fit
    bool glyphsTried = false;
    FontFile font;               // opened for text the glyphs cannot make
    bool fontTried = false, fontOk = false;
    bool labelsLost = false;     // a label went undrawn (said once, when it first happened)
    // A label's text as a texture, made on first use.
    const Tex& text(SDL_Renderer* r, const std::string& text);
    std::unordered_map<std::string, Tex> images;
    std::unordered_map<std::string, Tex> texts;
    std::vector<Item> items;
    std::vector<RenderTexture*> targets;
    SDL_FRect frame{};      // where the camera's view lands in the current output
    float ppu = 1.0f;       // output pixels per world unit
    Vec2 camPos{};
    float logicalScale = 1.0f;   // output pixels per logical pixel
    float rasterScale = 1.0f;    // SVGs are rasterised at this fraction of 100 px per world unit
    std::string rasterCache;     // folder of rasterised SVGs kept between runs
    std::string shipped;         // and the ones the build made
    std::unordered_map<std::string, SDL_Surface*> adopted;   // decoded by a preload, not uploaded yet
    std::vector<AtlasPage> pages;

    explicit Impl(AssetStore& a) : assets(a) {}
    // The texture of an image, made on first use (from what prepare() decoded, if it did).
    const Tex& texture(SDL_Renderer* r, const std::string& rel);
    void uploadPage(SDL_Renderer* r, std::size_t page);
    // Packs the decoded pictures small enough into new atlas pages.
    void pack();
};

SdlRenderer::SdlRenderer(AssetStore& assets, const RendererOptions& opts) : impl_(std::make_unique<Impl>(assets)) {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= opts.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
#ifdef __ANDROID__
    flags |= SDL_WINDOW_FULLSCREEN;
    const char* preferred = "opengles2";
#else
    const char* preferred = "opengl";
#endif
    // SDL gives the window a GL context itself when the renderer wants one.
    window_ = SDL_CreateWindow(opts.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opts.width,
                               opts.height, flags);
    if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());

    SDL_SetHint(SDL_HINT_RENDER_DRIVER, preferred);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
        SDL_DestroyWindow(window_);
        throw std::runtime_error(std::string("cannot create a renderer: ") + SDL_GetError());
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    driver_ = info.name ? info.name : "?";
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // The camera shows 10 world units top to bottom: rasterise no finer than the screen's
    // pixels per unit (720 pixels: 72 per unit), and never above the art's own 100.
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
#ifdef __EMSCRIPTEN__
    // The browser cannot rasterise SVG: the build's rasters, made for a 720-pixel frame, are all
    // the art there is, whatever the canvas.
    outH = 720;
#endif
    impl_->rasterScale = rasterScaleFor(outH);

    if (!opts.rasterCache.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(opts.rasterCache, ec);
        if (!ec) impl_->rasterCache = opts.rasterCache;
    }
    impl_->shipped = opts.shippedRasters;
    // No finer than the pictures: a 720-pixel screen gets text 46 pixels high. The font itself
    // is opened only for text the build's glyphs cannot make.
    impl_->fontPath = opts.fontPath;
    impl_->fontPixels = labelPixels();
}

bool SdlRenderer::labelsLost() const { return impl_->labelsLost; }

int SdlRenderer::labelPixels() const {
    return std::max(16, static_cast<int>(std::lround(kFontPixels * impl_->rasterScale)));
}

SdlRenderer::~SdlRenderer() {
    for (auto& [k, s] : impl_->adopted) SDL_FreeSurface(s);
    for (RenderTexture* t : impl_->targets) {
        SDL_DestroyTexture(static_cast<SDL_Texture*>(t->native));
        delete t;
    }
    for (auto& [k, t] : impl_->images)
        if (t.tex && t.page < 0) SDL_DestroyTexture(t.tex);
    for (AtlasPage& p : impl_->pages) {
        if (p.tex) SDL_DestroyTexture(p.tex);
        SDL_FreeSurface(p.surf);
    }
    for (auto& [k, t] : impl_->texts)
        if (t.tex) SDL_DestroyTexture(t.tex);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

Vec2 SdlRenderer::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderer::setVSync(bool on) { SDL_RenderSetVSync(renderer_, on ? 1 : 0); }

namespace {

// Loading an image has three parts so that the middle one, the costly rasterising, can run on
// worker threads: plan (asset lookups), rasterise (no shared state), upload (the GL thread).
struct RasterJob {
    std::string rel;
    std::string cached;  // where this rasterisation is kept between runs, if anywhere
    std::string shipped; // where the build put it, if it did
    std::string text;   // SVG source
    std::uint64_t textHash = 0;
    std::string full;   // other images: the file
    int w = 0, h = 0;
    bool svg = false;
    bool ok = false;
    SDL_Surface* surf = nullptr;
    std::string why;    // when it checked out but no picture came of it
};

// What a kept raster must say of itself: the SVG it was made from and the size asked for.
std::string rasterStamp(const RasterJob& j) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "velmora raster 1 %016llx %dx%d", static_cast<unsigned long long>(j.textHash), j.w, j.h);
    return buf;
}

struct RasterDirs {
    const std::string& cache;
    const std::string& shipped;
};

RasterJob planImage(AssetStore& assets, const std::string& rel, float rasterScale, RasterDirs dirs) {
    RasterJob j;
    j.rel = rel;
    std::string why;
    if (!assets.checkImage(rel, why)) return j;
    j.svg = rel.size() > 4 && rel.compare(rel.size() - 4, 4, ".svg") == 0;
    if (j.svg) {
        if (std::string why; !assets.readText(rel, kSvgFile, j.text, why)) return j;
        // Drawn at most this many pixels per image unit: no finer than the screen shows it.
        const Vec2 natural = assets.naturalSize(rel);
        j.w = std::clamp(static_cast<int>(std::lround(natural.x * 100.0f * rasterScale)), 1, kMaxTextureSide);
        j.h = std::clamp(static_cast<int>(std::lround(natural.y * 100.0f * rasterScale)), 1, kMaxTextureSide);
        char name[64];
        j.textHash = contentHash(j.text);
        std::snprintf(name, sizeof name, "/%016llx-%dx%d.png", static_cast<unsigned long long>(j.textHash), j.w,
                      j.h);
        if (!dirs.cache.empty()) j.cached = dirs.cache + name;
        if (!dirs.shipped.empty()) j.shipped = dirs.shipped + name;
    } else if (auto full = assets.resolve(rel)) {
        j.full = *full;
    } else {
        return j;
    }
    j.ok = true;
    return j;
}

// Keeps a rasterised SVG for the next run. Failing to is harmless: it is made again then.
void keep(const RasterJob& j) {
    Image img;
    if (std::string why; !surfaceToImage(j.surf, img, why)) return;
    const auto png = encodeCompactPng(img);
    if (png.empty()) return;
    const std::string stamped = stampPng(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), rasterStamp(j));
    std::string why;
    writeFileAtomically(j.cached, std::span(reinterpret_cast<const std::uint8_t*>(stamped.data()), stamped.size()), why);
}

// A kept raster is used only when it is the one made from this very SVG at this size: its header
// is checked before it is decoded, and its stamp against its bytes. Anything else is drawn again.
SDL_Surface* keptRaster(const RasterJob& j, const std::string& path, std::string& why) {
    std::string bytes;
    if (!readFile(path, kPictureFile, bytes, why)) return nullptr;
    std::string stamp;
    std::uint32_t w = 0, h = 0;
    if (!pngHeaderSize(bytes, w, h)) {
        why = "not a PNG";
        return nullptr;
    }
    if (std::abs(static_cast<long long>(w) - j.w) > 1 || std::abs(static_cast<long long>(h) - j.h) > 1) {
        why = "it is " + std::to_string(w) + "x" + std::to_string(h) + ", not " + std::to_string(j.w) + "x" + std::to_string(j.h);
        return nullptr;
    }
    if (!readPngStamp(bytes, stamp) || stamp != rasterStamp(j)) {
        why = "its stamp does not match its picture";
        return nullptr;
    }
    return decodeImage(bytes, {kMaxTextureSide, j.w, j.h}, why);
}

// Said once a run: the cache heals itself, but a maintainer should know it was damaged.
void noteDamagedRaster(const std::string& path, const std::string& why) {
    static std::once_flag said;
    std::call_once(said, [&] { printErrorLine("the raster \"" + path + "\" cannot be used (" + why + "); damaged rasters are drawn again from their SVG"); });
}

// Pictures that checked out but gave nothing to draw, in this process.
std::atomic<std::size_t> gUndrawn{0};

// The check passed it, so this is news: said once a run, however often it is asked for (the
// preload's worker and the renderer may both come to it).
void sayUndrawn(const RasterJob& j) {
    static std::mutex m;
    static std::unordered_set<std::string> said;
    std::lock_guard lock(m);
    if (!said.insert(j.rel).second) return;
    ++gUndrawn;
    printErrorLine("picture \"" + j.rel + "\": " + (j.why.empty() ? std::string("it gave nothing to draw") : j.why) + "; not drawn");
}

void rasterise(RasterJob& j) {
    if (!j.ok) return;
    if (j.svg) {
        // What the build made first, then what an earlier run kept.
        for (const std::string* kept : {&j.shipped, &j.cached}) {
            std::string why;
            if (kept->empty()) continue;
            j.surf = keptRaster(j, *kept, why);
            if (j.surf) return;
            if (why != "no such file") noteDamagedRaster(*kept, why);
        }
        // The same rules as the check, at the size drawn; the picture is left out if it fails.
        if (scanSvg(j.text, j.w, j.h, j.why)) j.surf = drawSvgWithin(j.text, j.w, j.h, kSvgDrawSeconds, j.why);
        // One texture format for every picture and label: the GL driver compiles its
        // drawing code once for it.
        if (j.surf && j.surf->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(j.surf, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(j.surf);
            j.surf = argb;
        }
        if (j.surf && !j.cached.empty()) keep(j);
    } else {
        j.surf = loadImageFile(j.full, {}, j.why);
    }
}

Tex upload(SDL_Renderer* r, RasterJob& j) {
    Tex t;
    if (!j.surf) return t;
    t.tex = SDL_CreateTextureFromSurface(r, j.surf);
    t.w = j.surf->w;
    t.h = j.surf->h;
    SDL_FreeSurface(j.surf);
    j.surf = nullptr;
    if (t.tex) {
        SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeLinear);
    }
    return t;
}

Tex loadImage(SDL_Renderer* r, AssetStore& assets, const std::string& rel, float rasterScale, RasterDirs dirs) {
    RasterJob j = planImage(assets, rel, rasterScale, dirs);
    rasterise(j);
    if (j.ok && !j.surf) sayUndrawn(j);
    return upload(r, j);
}

// The texture of an image or a label's text, made on first use.
const Tex& cachedImage(SDL_Renderer* r, AssetStore& assets, std::unordered_map<std::string, Tex>& cache,
                              const std::string& rel, float rasterScale, RasterDirs dirs) {
    auto it = cache.find(rel);
    if (it != cache.end()) return it->second;
    return cache.emplace(rel, loadImage(r, assets, rel, rasterScale, dirs)).first->second;
}


}  // namespace

struct ImagePreload::Impl {
    std::thread worker;
    float rasterScale = 1.0f;
    std::vector<RasterJob> jobs;   // for the worker until it is joined
};

namespace {

// What prepare() will ask for, read from the scene file itself: sprite images (templates
// included) and the frames of the animator controllers.
void preloadWork(AssetStore& assets, const std::string& sceneFile, float rasterScale, RasterDirs dirs,
                 std::vector<RasterJob>& jobs) {
    std::string text;
    if (std::string why; !assets.readText(sceneFile, kSceneFile, text, why)) return;
    std::unique_ptr<JsonDoc> doc;
    try {
        doc = std::make_unique<JsonDoc>(text, kMaxJsonDepth);
    } catch (const JsonError&) {
        return;   // the loader says what is wrong with it
    }
    std::vector<std::string> wanted;
    auto want = [&](const JsonValue& v) {
        if (v.isString() && !v.text().empty()) wanted.push_back(v.asString());
    };
    const JsonValue& templates = doc->root()["templates"];
    for (const JsonValue& raw : doc->root()["objects"].items()) {
        const JsonValue* o = &raw;
        for (int depth = 0; depth < 8 && o->has("template"); ++depth) {
            want((*o)["sprite"]["image"]);
            o = &templates[(*o)["template"].text()];
        }
        want((*o)["sprite"]["image"]);
        if (const JsonValue& c = raw["animator"]["controller"]; c.isString()) {
            try {
                for (const auto& st : assets.controller(c.text()).states)
                    for (const auto& f : st.frames) wanted.push_back(f);
            } catch (const SceneError&) {
            }
        }
    }
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    for (const auto& rel : wanted) jobs.push_back(planImage(assets, rel, rasterScale, dirs));
    parallelFor(jobs.size(), [&](std::size_t i) { rasterise(jobs[i]); }, 8);
}

}  // namespace

ImagePreload::ImagePreload(const std::string& assetsRoot, const std::string& checkedArt, const std::string& sceneFile,
                           const RendererOptions& opts)
    : impl_(std::make_unique<Impl>()) {
    impl_->rasterScale = rasterScaleFor(opts.height);
    impl_->worker = std::thread([im = impl_.get(), assetsRoot, checkedArt, sceneFile, cache = opts.rasterCache,
                                 shipped = opts.shippedRasters] {
        AssetStore assets(assetsRoot);
        if (!checkedArt.empty()) assets.trustCheckedArt(checkedArt);
        if (!cache.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(cache, ec);
        }
        preloadWork(assets, sceneFile, im->rasterScale, {cache, shipped}, im->jobs);
        SDL_TLSCleanup();   // SDL's error text for this thread
    });
}

ImagePreload::~ImagePreload() {
    if (impl_->worker.joinable()) impl_->worker.join();
    for (RasterJob& j : impl_->jobs) SDL_FreeSurface(j.surf);
}

void SdlRenderer::adopt(ImagePreload& preload) {
    ImagePreload::Impl& p = *preload.impl_;
    if (p.worker.joinable()) p.worker.join();
    if (p.rasterScale != impl_->rasterScale) return;   // made for another screen
    for (RasterJob& j : p.jobs) {
        if (!j.surf || impl_->images.count(j.rel) || impl_->adopted.count(j.rel)) continue;
        impl_->adopted.emplace(j.rel, j.surf);
        j.surf = nullptr;
    }
}

std::size_t SdlRenderer::undrawnPictures() { return gUndrawn.load(); }

const Tex& SdlRenderer::Impl::text(SDL_Renderer* r, const std::string& label) {
    if (auto it = texts.find(label); it != texts.end()) return it->second;
    Tex t;
    SDL_Surface* s = nullptr;
    if (!label.empty() && !fontPath.empty()) {
        if (!glyphsTried) {
            glyphsTried = true;
            if (std::string why; !glyphs.load(shipped, fontPixels, fontPath, why) && !why.empty()) printErrorLine(why);
        }
        s = glyphs.render(label);
        std::string why;
        if (!s && !fontTried) {
            fontTried = true;
            fontOk = font.open(fontPath, fontPixels, why);
        }
        if (!s && fontOk) {
            s = font.lib()->renderUtf8Blended(font.font(), label.c_str(), SDL_Color{255, 255, 255, 255});
            if (!s) why = "it does not draw \"" + label + "\" (" + SDL_GetError() + ")";
        }
        if (!s && !labelsLost) printErrorLine("label font \"" + fontPath + "\": " + why + "; labels go undrawn");
        labelsLost = labelsLost || !s;
    }
    if (s) {
        t.tex = SDL_CreateTextureFromSurface(r, s);
        t.w = s->w;
        t.h = s->h;
        SDL_FreeSurface(s);
        if (t.tex) {
            SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeLinear);
        }
    }
    return texts.emplace(label, t).first->second;
}

const Tex& SdlRenderer::Impl::texture(SDL_Renderer* r, const std::string& rel) {
    if (auto it = images.find(rel); it != images.end()) {
        if (it->second.page >= 0 && !it->second.tex) uploadPage(r, static_cast<std::size_t>(it->second.page));
        return it->second;
    }
    if (auto a = adopted.find(rel); a != adopted.end()) {
        RasterJob j;
        j.rel = rel;
        j.surf = a->second;
        adopted.erase(a);
        return images.emplace(rel, upload(r, j)).first->second;
    }
    return cachedImage(r, assets, images, rel, rasterScale, {rasterCache, shipped});
}

void SdlRenderer::Impl::uploadPage(SDL_Renderer* r, std::size_t page) {
    AtlasPage& p = pages[page];
    if (p.tex || !p.surf) return;
    p.tex = SDL_CreateTextureFromSurface(r, p.surf);
    SDL_FreeSurface(p.surf);
    p.surf = nullptr;
    if (!p.tex) return;
    SDL_SetTextureBlendMode(p.tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(p.tex, SDL_ScaleModeLinear);
    for (const std::string& m : p.members) images[m].tex = p.tex;
}

namespace {

// Copies `from` into `page` at (x, y) inside a border of its own edge pixels.
void placeInPage(const SDL_Surface* from, SDL_Surface* page, int x, int y) {
    const int w = from->w, h = from->h, b = kAtlasBorder;
    auto row = [&](int py) { return reinterpret_cast<Uint32*>(static_cast<Uint8*>(page->pixels) + py * page->pitch); };
    for (int yy = 0; yy < h; ++yy) {
        const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(from->pixels) + yy * from->pitch);
        Uint32* dst = row(y + b + yy) + x;
        std::memcpy(dst + b, src, static_cast<std::size_t>(w) * 4);
        for (int k = 0; k < b; ++k) {
            dst[k] = src[0];
            dst[b + w + k] = src[w - 1];
        }
    }
    const std::size_t span = static_cast<std::size_t>(w + 2 * b) * 4;
    for (int k = 0; k < b; ++k) {
        std::memcpy(row(y + k) + x, row(y + b) + x, span);
        std::memcpy(row(y + b + h + k) + x, row(y + b + h - 1) + x, span);
    }
}

}  // namespace

void SdlRenderer::Impl::pack() {
    std::vector<std::pair<std::string, SDL_Surface*>> small;
    for (const auto& [rel, surf] : adopted)
        if (surf->w <= kAtlasMember && surf->h <= kAtlasMember && surf->format->format == SDL_PIXELFORMAT_ARGB8888)
            small.emplace_back(rel, surf);
    if (small.size() < 2) return;
    // Tallest first, in rows; the same pictures always land in the same places.
    std::sort(small.begin(), small.end(), [](const auto& a, const auto& b) {
        if (a.second->h != b.second->h) return a.second->h > b.second->h;
        return a.first < b.first;
    });
    struct Spot {
        std::size_t member;
        int x, y;
    };
    std::vector<std::vector<Spot>> layout(1);
    std::vector<int> heights(1, 0);
    int x = 0, y = 0, rowH = 0;
    for (std::size_t i = 0; i < small.size(); ++i) {
        const int w = small[i].second->w + 2 * kAtlasBorder, h = small[i].second->h + 2 * kAtlasBorder;
        if (x + w > kAtlasSide) {
            x = 0;
            y += rowH;
            rowH = 0;
        }
        if (y + h > kAtlasSide) {
            layout.emplace_back();
            heights.push_back(0);
            x = y = rowH = 0;
        }
        layout.back().push_back({i, x, y});
        heights.back() = std::max(heights.back(), y + h);
        x += w;
        rowH = std::max(rowH, h);
    }
    for (std::size_t pg = 0; pg < layout.size(); ++pg) {
        if (layout[pg].size() < 2) continue;   // a page of one saves nothing
        SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, kAtlasSide, heights[pg], 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surf) continue;
        SDL_memset(surf->pixels, 0, static_cast<std::size_t>(surf->pitch) * static_cast<std::size_t>(surf->h));
        const int index = static_cast<int>(pages.size());
        AtlasPage& page = pages.emplace_back();
        page.surf = surf;
        for (const Spot& sp : layout[pg]) {
            auto& [rel, member] = small[sp.member];
            placeInPage(member, surf, sp.x, sp.y);
            Tex t;
            t.w = member->w;
            t.h = member->h;
            t.page = index;
            t.src = {sp.x + kAtlasBorder, sp.y + kAtlasBorder, member->w, member->h};
            images.emplace(rel, t);
            page.members.push_back(rel);
            SDL_FreeSurface(member);
            adopted.erase(rel);
        }
    }
}

void SdlRenderer::prepare(const Scene& scene) {
    Impl& im = *impl_;
    // Decoded now, uploaded when a frame first draws them (so a frame uploads exactly what it
    // shows, whatever the scripts hide or show at its start), the rest by uploadPending() in the
    // time later frames leave. Labels are rasterised when first drawn.
    std::vector<std::string> wanted;
    auto want = [&](const std::string& rel) {
        if (rel.empty() || im.images.count(rel) || std::find(wanted.begin(), wanted.end(), rel) != wanted.end()) return;
        wanted.push_back(rel);
    };
    for (const auto& o : scene.objects()) {
        if (const Sprite* s = o->sprite()) want(s->image);
        if (const Animator* a = o->animator(); a && a->controller())
            for (const auto& st : a->controller()->states)
                for (const auto& f : st.frames) want(f);
    }
    // What a preload decoded that this scene does not use.
    for (auto it = im.adopted.begin(); it != im.adopted.end();) {
        if (std::find(wanted.begin(), wanted.end(), it->first) != wanted.end()) {
            ++it;
            continue;
        }
        SDL_FreeSurface(it->second);
        it = im.adopted.erase(it);
    }
    std::vector<RasterJob> jobs;
    for (const auto& rel : wanted)
        if (!im.adopted.count(rel)) jobs.push_back(planImage(im.assets, rel, im.rasterScale, {im.rasterCache, im.shipped}));

    // Rasterise side by side.
    parallelFor(jobs.size(), [&](std::size_t i) { rasterise(jobs[i]); });
    for (auto& j : jobs) {
        if (!j.surf) {
            if (j.ok) sayUndrawn(j);
            im.images.emplace(j.rel, Tex{});
        } else if (auto [it, fresh] = im.adopted.emplace(j.rel, j.surf); !fresh) {
            SDL_FreeSurface(j.surf);
        }
        j.surf = nullptr;
    }
    im.pack();
}

std::size_t SdlRenderer::pendingUploads() const {
    std::size_t n = impl_->adopted.size();
    for (const AtlasPage& p : impl_->pages) n += p.surf ? 1 : 0;
    return n;
}

bool SdlRenderer::uploadPending(double seconds) {
    Impl& im = *impl_;
    const Uint64 start = SDL_GetPerformanceCounter();
    const double limit = seconds * static_cast<double>(SDL_GetPerformanceFrequency());
    for (std::size_t p = 0; p < im.pages.size(); ++p) {
        if (!im.pages[p].surf) continue;
        im.uploadPage(renderer_, p);
        if (static_cast<double>(SDL_GetPerformanceCounter() - start) >= limit) return pendingUploads() > 0;
    }
    while (!im.adopted.empty()) {
        auto it = im.adopted.begin();
        RasterJob j;
        j.rel = it->first;
        j.surf = it->second;
        im.adopted.erase(it);
        im.images.emplace(j.rel, upload(renderer_, j));
        if (static_cast<double>(SDL_GetPerformanceCounter() - start) >= limit) break;
    }
    return pendingUploads() > 0;
}

void SdlRenderer::render(Scene& scene) {
    Impl& im = *impl_;
    SceneObject* camObj = scene.mainCamera();
    Camera* cam = camObj ? camObj->camera() : nullptr;
    RenderTexture* target = cam ? cam->targetTexture : nullptr;

    int outW = 0, outH = 0;
    if (target) {
        SDL_SetRenderTarget(renderer_, static_cast<SDL_Texture*>(target->native));
        outW = target->width;
        outH = target->height;
    } else {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (!cam) {
        SDL_RenderPresent(renderer_);
        ++presents_;
        return;
    }

    // The logical frame sits in the middle of the output at the largest scale that fits; the
    // scene is drawn over the whole output at that scale, so wider or taller screens show more
    // of the picture around the frame instead of bars.
    const Vec2 out{static_cast<float>(outW), static_cast<float>(outH)};
    const Letterbox lb = letterbox(out, cam->logicalSize);
    im.frame = {lb.offset.x, lb.offset.y, cam->logicalSize.x * lb.scale, cam->logicalSize.y * lb.scale};
    im.logicalScale = lb.scale;
    im.ppu = im.frame.h / (2.0f * cam->orthoHalfHeight);
    const Vec3 cp = camObj->position();
    im.camPos = {cp.x, cp.y};

    const Rgba& cc = cam->clearColour;
    SDL_SetRenderDrawColor(renderer_, channel(cc.r), channel(cc.g), channel(cc.b), 255);
    SDL_RenderClear(renderer_);
    const SceneObject* held = scene.runtime().heldButton();

    im.items.clear();
    for (const auto& o : scene.objects()) {
        if (!o->activeInHierarchy()) continue;
        if (const Sprite* s = o->sprite(); s && s->visible && !s->image.empty())
            im.items.push_back({s->drawOrder, o->index(), o.get(), false});
        if (const Label* l = o->label(); l && !l->text.empty())
            im.items.push_back({l->drawOrder, o->index(), o.get(), true});
    }
    std::sort(im.items.begin(), im.items.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.index != b.index) return a.index < b.index;
        return !a.label && b.label;   // an object's label sits on its own sprite
    });

    const float cx = im.frame.x + im.frame.w * 0.5f, cy = im.frame.y + im.frame.h * 0.5f;
    for (const Item& it : im.items) {
        const SceneObject& o = *it.obj;
        const auto pl = o.placement2D();
        if (!it.label) {
            const Sprite& s = *o.sprite();
            const Tex& t = im.texture(renderer_, s.image);
            if (!t.tex) continue;
            const float w = s.size.x * pl.scale.x * im.ppu, h = s.size.y * pl.scale.y * im.ppu;
            // The pivot sits on the object's position; a mirrored image turns about it.
            const float px = (pl.mirrored ? 1.0f - s.pivot.x : s.pivot.x) * w, py = (1.0f - s.pivot.y) * h;
            const SDL_FRect dst{cx + (pl.centre.x - im.camPos.x) * im.ppu - px,
                                cy - (pl.centre.y - im.camPos.y) * im.ppu - py, w, h};
            // Nothing of it can reach the output, whatever its turn: skip it.
            const float reach = std::fabs(w) + std::fabs(h);
            if (dst.x + reach < 0.0f || dst.y + reach < 0.0f || dst.x - reach > out.x || dst.y - reach > out.y) continue;
            const SDL_FPoint pivot{px, py};
            // A button held down shows darker, with what it carries, until it is let go.
            const float shade = within(o, held, s.drawOrder) ? kHeldShade : 1.0f;
            SDL_SetTextureColorMod(t.tex, channel(s.tint.r * shade), channel(s.tint.g * shade), channel(s.tint.b * shade));
            SDL_SetTextureAlphaMod(t.tex, channel(s.tint.a));
            SDL_RenderCopyExF(renderer_, t.tex, t.srcRect(), &dst, -pl.angleDeg, &pivot,
                              pl.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        } else {
            const Label& l = *o.label();
            const Tex& t = im.text(renderer_, l.text);
            if (!t.tex || t.h == 0) continue;
            float h = l.height * pl.scale.y * im.ppu;
            float w = h * static_cast<float>(t.w) / static_cast<float>(t.h);
            // Text longer than its plate is drawn smaller, never wider.
            const float room = l.maxWidth * std::fabs(pl.scale.x) * im.ppu;
            if (l.maxWidth > 0.0f && w > room) {
                h *= room / w;
                w = room;
            }
            const Vec2 c = o.transformPoint2D(l.offset);
            const SDL_FRect dst{cx + (c.x - im.camPos.x) * im.ppu - w * 0.5f, cy - (c.y - im.camPos.y) * im.ppu - h * 0.5f,
                                w, h};
            const float shade = within(o, held, l.drawOrder) ? kHeldShade : 1.0f;
            SDL_SetTextureColorMod(t.tex, channel(l.colour.r * shade), channel(l.colour.g * shade), channel(l.colour.b * shade));
            SDL_SetTextureAlphaMod(t.tex, channel(l.colour.a));
            SDL_RenderCopyExF(renderer_, t.tex, nullptr, &dst, -pl.angleDeg, nullptr, SDL_FLIP_NONE);
        }
    }
    if (overlay_) overlay_(*this);
    if (target) {
        SDL_SetRenderTarget(renderer_, nullptr);
    } else {
        SDL_RenderPresent(renderer_);
        ++presents_;
    }
}

void SdlRenderer::drawImageLogical(const std::string& image, float x, float y, float w, float h) {
    Impl& im = *impl_;
    const Tex& t = im.texture(renderer_, image);
    if (!t.tex) return;
    const float s = im.logicalScale;
    const SDL_FRect dst{im.frame.x + x * s, im.frame.y + y * s, w * s, h * s};
    SDL_SetTextureColorMod(t.tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(t.tex, 255);
    SDL_RenderCopyF(renderer_, t.tex, t.srcRect(), &dst);
}

void SdlRenderer::drawRectLogical(float x, float y, float w, float h, Rgba colour) {
    const Impl& im = *impl_;
    const float s = im.logicalScale;
    const SDL_FRect r{im.frame.x + x * s, im.frame.y + y * s, w * s, h * s};
    SDL_SetRenderDrawColor(renderer_, channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a));
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlRenderer::fillOutput(Rgba colour) {
    SDL_SetRenderDrawColor(renderer_, channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a));
    SDL_RenderFillRectF(renderer_, nullptr);
}

void SdlRenderer::drawTextLogical(const std::string& text, float x, float y, float height, Rgba colour) {
    Impl& im = *impl_;
    const Tex& t = im.text(renderer_, text);
    if (!t.tex || t.h == 0) return;
    const float s = im.logicalScale;
    const float h = height * s, w = h * static_cast<float>(t.w) / static_cast<float>(t.h);
    const SDL_FRect dst{im.frame.x + x * s - w * 0.5f, im.frame.y + y * s - h * 0.5f, w, h};
    SDL_SetTextureColorMod(t.tex, channel(colour.r), channel(colour.g), channel(colour.b));
    SDL_SetTextureAlphaMod(t.tex, channel(colour.a));
    SDL_RenderCopyF(renderer_, t.tex, nullptr, &dst);
}

RenderTexture* SdlRenderer::createTarget(int w, int h, int depthBits) {
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return nullptr;
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!tex) return nullptr;
    auto* t = new RenderTexture{w, h, depthBits, tex};
    impl_->targets.push_back(t);
    return t;
}

void SdlRenderer::releaseTarget(RenderTexture* t) {
    auto& v = impl_->targets;
    auto it = std::find(v.begin(), v.end(), t);
    if (it == v.end()) return;
    v.erase(it);
    SDL_DestroyTexture(static_cast<SDL_Texture*>(t->native));
    delete t;
}

bool SdlRenderer::readPixels(RenderTexture* t, Image& out, std::string& why) {
    if (std::find(impl_->targets.begin(), impl_->targets.end(), t) == impl_->targets.end()) {
        why = "unknown render target";
        return false;
    }
    out.width = t->width;
    out.height = t->height;
    out.argb.assign(static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height), 0u);
    SDL_SetRenderTarget(renderer_, static_cast<SDL_Texture*>(t->native));
    const int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.argb.data(), t->width * 4);
    SDL_SetRenderTarget(renderer_, nullptr);
    if (rc != 0) {
        why = std::string("reading the pixels failed: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool SdlRenderer::renderToImage(Scene& scene, int w, int h, Image& out, std::string& why) {
    SceneObject* camObj = scene.mainCamera();
    if (!camObj) {
        why = "the scene has no camera";
        return false;
    }
    RenderTexture* t = createTarget(w, h, 16);
    if (!t) {
        why = std::string("cannot create a render target: ") + SDL_GetError();
        return false;
    }
    Camera& cam = *camObj->camera();
    RenderTexture* saved = cam.targetTexture;
    cam.targetTexture = t;
    render(scene);
    cam.targetTexture = saved;
    const bool ok = readPixels(t, out, why);
    releaseTarget(t);
    return ok;
}

}  // namespace vel
