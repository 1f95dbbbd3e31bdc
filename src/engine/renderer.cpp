// The renderer: makes the window and SDL's renderer, then each frame sorts what the scene shows
// by draw order and draws it through the camera, with the textures its parts keep.
#include "engine/renderer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/graphics.hpp"
#include "engine/labels.hpp"
#include "engine/limits.hpp"
#include "engine/raster_cache.hpp"
#include "engine/scene.hpp"
#include "engine/scene_object.hpp"
#include "engine/screenshot.hpp"
#include "engine/texture_cache.hpp"

namespace vel {

namespace {

constexpr float kHeldShade = 0.72f;  // a held button's colours are multiplied by this

// The height labels are rasterised at: no finer than the pictures, so a 720-pixel screen gets
// text 46 pixels high.
int labelPixelsFor(float rasterScale) {
    return std::max(16, static_cast<int>(std::lround(kLabelFontPixels * rasterScale)));
}

// A sprite or a label, in drawing order.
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

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

struct SdlRenderer::Impl {
    TextureCache textures;
    LabelTextures labels;
    RenderTargets targets;
    std::vector<Item> items;
    // Where the current frame lands in the output.
    SDL_FRect frame{};      // the camera's view
    float ppu = 1.0f;       // output pixels per world unit
    Vec2 camPos{};
    float logicalScale = 1.0f;   // output pixels per logical pixel

    Impl(AssetStore& assets, float rasterScale, RasterDirs dirs, const std::string& fontPath)
        : textures(assets, rasterScale, dirs), labels(fontPath, labelPixelsFor(rasterScale), dirs.shipped) {}

    // What the scene shows this frame, in drawing order.
    void collect(const Scene& scene);
    void drawSprite(SDL_Renderer* r, const SceneObject& o, const SceneObject* held, Vec2 out);
    void drawLabel(SDL_Renderer* r, const SceneObject& o, const SceneObject* held);
    // The frame's centre in output pixels.
    float centreX() const { return frame.x + frame.w * 0.5f; }
    float centreY() const { return frame.y + frame.h * 0.5f; }
};

SdlRenderer::SdlRenderer(AssetStore& assets, const RendererOptions& opts) {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= opts.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
#ifdef __ANDROID__
    flags |= SDL_WINDOW_FULLSCREEN;
    const char* preferred = "opengles2";
#elif defined(__EMSCRIPTEN__)
    // A WebGL canvas from the start: SDL would otherwise make the window again for its renderer.
    flags |= SDL_WINDOW_OPENGL;
    const char* preferred = "opengles2";
#else
    const char* preferred = "opengl";
#endif
    // Pictures drawn in order need no depth buffer; without one the context is made faster and
    // each frame clears and presents less.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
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
    RasterDirs dirs{{}, opts.shippedRasters};
    if (!opts.rasterCache.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(opts.rasterCache, ec);
        if (!ec) dirs.cache = opts.rasterCache;
    }
    // The label font itself is opened only for text the build's glyphs cannot make.
    impl_ = std::make_unique<Impl>(assets, rasterScaleFor(outH), std::move(dirs), opts.fontPath);
}

SdlRenderer::~SdlRenderer() {
    impl_.reset();   // its textures go with the SDL renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

bool SdlRenderer::labelsLost() const { return impl_->labels.lost(); }

int SdlRenderer::labelPixels() const { return labelPixelsFor(impl_->textures.rasterScale()); }

std::size_t SdlRenderer::undrawnPictures() { return undrawnCount(); }

Vec2 SdlRenderer::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderer::setVSync(bool on) { SDL_RenderSetVSync(renderer_, on ? 1 : 0); }

void SdlRenderer::prepare(const Scene& scene) {
    // Decoded now, uploaded when a frame first draws them (so a frame uploads exactly what it
    // shows, whatever the scripts hide or show at its start), the rest by uploadPending() in the
    // time later frames leave. Labels are rasterised when first drawn.
    impl_->textures.prepare(scene.pictures());
}

std::size_t SdlRenderer::pendingUploads() const { return impl_->textures.pendingUploads(); }

std::vector<std::string> SdlRenderer::rasterFiles(const Scene& scene) { return impl_->textures.rasterFiles(scene.pictures()); }

bool SdlRenderer::uploadPending(double seconds) { return impl_->textures.uploadPending(renderer_, seconds); }

void SdlRenderer::adopt(ImagePreload& preload) {
    TextureCache& textures = impl_->textures;
    preload.handOver(textures.rasterScale(), [&](const std::string& rel, SDL_Surface* surf) { return textures.adopt(rel, surf); });
}

void SdlRenderer::Impl::collect(const Scene& scene) {
    items.clear();
    for (const auto& o : scene.objects()) {
        if (!o->activeInHierarchy()) continue;
        if (const Sprite* s = o->sprite(); s && s->visible && !s->image.empty())
            items.push_back({s->drawOrder, o->index(), o.get(), false});
        if (const Label* l = o->label(); l && !l->text.empty())
            items.push_back({l->drawOrder, o->index(), o.get(), true});
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.index != b.index) return a.index < b.index;
        return !a.label && b.label;   // an object's label sits on its own sprite
    });
}

void SdlRenderer::Impl::drawSprite(SDL_Renderer* r, const SceneObject& o, const SceneObject* held, Vec2 out) {
    const auto pl = o.placement2D();
    const Sprite& s = *o.sprite();
    const Tex& t = textures.texture(r, s.image);
    if (!t.tex) return;
    const float w = s.size.x * pl.scale.x * ppu, h = s.size.y * pl.scale.y * ppu;
    // The pivot sits on the object's position; a mirrored image turns about it.
    const float px = (pl.mirrored ? 1.0f - s.pivot.x : s.pivot.x) * w, py = (1.0f - s.pivot.y) * h;
    const SDL_FRect dst{centreX() + (pl.centre.x - camPos.x) * ppu - px, centreY() - (pl.centre.y - camPos.y) * ppu - py, w, h};
    // Nothing of it can reach the output, whatever its turn: skip it.
    const float reach = std::fabs(w) + std::fabs(h);
    if (dst.x + reach < 0.0f || dst.y + reach < 0.0f || dst.x - reach > out.x || dst.y - reach > out.y) return;
    const SDL_FPoint pivot{px, py};
    // A button held down shows darker, with what it carries, until it is let go.
    const float shade = within(o, held, s.drawOrder) ? kHeldShade : 1.0f;
    SDL_SetTextureColorMod(t.tex, channel(s.tint.r * shade), channel(s.tint.g * shade), channel(s.tint.b * shade));
    SDL_SetTextureAlphaMod(t.tex, channel(s.tint.a));
    SDL_RenderCopyExF(r, t.tex, t.srcRect(), &dst, -pl.angleDeg, &pivot, pl.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

void SdlRenderer::Impl::drawLabel(SDL_Renderer* r, const SceneObject& o, const SceneObject* held) {
    const auto pl = o.placement2D();
    const Label& l = *o.label();
    const Tex& t = labels.text(r, l.text);
    if (!t.tex || t.height == 0) return;
    float h = l.height * pl.scale.y * ppu;
    float w = h * static_cast<float>(t.width) / static_cast<float>(t.height);
    // Text longer than its plate is drawn smaller, never wider.
    const float room = l.maxWidth * std::fabs(pl.scale.x) * ppu;
    if (l.maxWidth > 0.0f && w > room) {
        h *= room / w;
        w = room;
    }
    const Vec2 c = o.transformPoint2D(l.offset);
    const SDL_FRect dst{centreX() + (c.x - camPos.x) * ppu - w * 0.5f, centreY() - (c.y - camPos.y) * ppu - h * 0.5f, w, h};
    const float shade = within(o, held, l.drawOrder) ? kHeldShade : 1.0f;
    SDL_SetTextureColorMod(t.tex, channel(l.colour.r * shade), channel(l.colour.g * shade), channel(l.colour.b * shade));
    SDL_SetTextureAlphaMod(t.tex, channel(l.colour.a));
    SDL_RenderCopyExF(r, t.tex, nullptr, &dst, -pl.angleDeg, nullptr, SDL_FLIP_NONE);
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

    // The logical frame sits at the largest scale that fits, centred across a wider output and
    // on the bottom of a taller one; the scene is drawn over the whole output at that scale, so
    // the margins show more of the picture around the frame instead of bars.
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
    im.collect(scene);
    for (const Item& it : im.items) {
        if (it.label) im.drawLabel(renderer_, *it.obj, held);
        else im.drawSprite(renderer_, *it.obj, held, out);
    }
    // A scene that play loaded fades in from its clear colour while it takes no press yet.
    if (const double settled = scene.runtime().settled(); settled < 1.0)
        fillOutput({cc.r, cc.g, cc.b, static_cast<float>(1.0 - settled)});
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
    const Tex& t = im.textures.texture(renderer_, image);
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
    const Tex& t = im.labels.text(renderer_, text);
    if (!t.tex || t.height == 0) return;
    const float s = im.logicalScale;
    const float h = height * s, w = h * static_cast<float>(t.width) / static_cast<float>(t.height);
    const SDL_FRect dst{im.frame.x + x * s - w * 0.5f, im.frame.y + y * s - h * 0.5f, w, h};
    SDL_SetTextureColorMod(t.tex, channel(colour.r), channel(colour.g), channel(colour.b));
    SDL_SetTextureAlphaMod(t.tex, channel(colour.a));
    SDL_RenderCopyF(renderer_, t.tex, nullptr, &dst);
}

RenderTexture* SdlRenderer::createTarget(int w, int h, int depthBits) { return impl_->targets.create(renderer_, w, h, depthBits); }

void SdlRenderer::releaseTarget(RenderTexture* t) { impl_->targets.release(t); }

bool SdlRenderer::readPixels(RenderTexture* t, Image& out, std::string& why) { return impl_->targets.read(renderer_, t, out, why); }

bool SdlRenderer::renderToImage(Scene& scene, int w, int h, Image& out, std::string& why) {
    return vel::renderToImage(*this, scene, w, h, out, why);
}

}  // namespace vel
