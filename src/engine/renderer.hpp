#pragma once
// Draws a scene through SDL's accelerated renderer (OpenGL / OpenGL ES), software as last resort.
// The renderer coordinates its parts: pictures' textures (texture_cache, with raster_cache and the
// atlas packer), labels, render targets and screenshots (screenshot); a preload may decode a
// scene's pictures before it exists (preload).

#include <functional>
#include <memory>
#include <string>

#include "engine/preload.hpp"
#include "engine/runtime.hpp"

struct SDL_Window;
struct SDL_Renderer;

namespace vel {

class AssetStore;
struct RenderTexture;

struct RendererOptions {
    int width = 1280;
    int height = 720;
    bool hidden = false;          // headless: an offscreen window that is never shown
    std::string title = "Velmora";
    std::string fontPath;         // TTF used for labels; empty: labels are skipped
    std::string rasterCache;      // folder for rasterised SVGs kept between runs; empty: none
    std::string shippedRasters;   // rasterised SVGs made at build time, read only; empty: none
};

class SdlRenderer final : public FrameRenderer {
public:
    // Throws std::runtime_error when no window or renderer can be made.
    SdlRenderer(AssetStore& assets, const RendererOptions& opts);
    ~SdlRenderer() override;

    void render(Scene& scene) override;
    Vec2 windowSize() const override;
    RenderTexture* createTarget(int w, int h, int depthBits) override;
    void releaseTarget(RenderTexture* t) override;
    bool readPixels(RenderTexture* t, Image& out, std::string& why) override;

    // Rasterises every picture the scene names now (Scene::pictures), so play never stalls on
    // it. A picture is uploaded when a frame first draws it; uploadPending() uploads the others.
    void prepare(const Scene& scene);
    // Uploads what prepare() kept back, for about `seconds`; true while some is left.
    bool uploadPending(double seconds);
    std::size_t pendingUploads() const;
    // The build's raster files of the scene's pictures (what a browser page may decode for it
    // ahead).
    std::vector<std::string> rasterFiles(const Scene& scene);
    // Takes the pictures `preload` decoded (waiting for it to finish) for the next prepare().
    void adopt(ImagePreload& preload);
    // Draws the scene into a new target of w x h and reads it back (the --screenshot path).
    bool renderToImage(Scene& scene, int w, int h, Image& out, std::string& why);
    // Draws anything on top of the scene (the advertisement card); null for none.
    void setOverlay(std::function<void(SdlRenderer&)> overlay) { overlay_ = std::move(overlay); }
    // Draws an asset image over the whole logical frame, or a rect of it (logical pixels).
    void drawImageLogical(const std::string& image, float x, float y, float w, float h);
    void drawRectLogical(float x, float y, float w, float h, Rgba colour);
    // Fills the whole output, margins beyond the logical frame included.
    void fillOutput(Rgba colour);
    void drawTextLogical(const std::string& text, float x, float y, float height, Rgba colour);

    const std::string& driverName() const { return driver_; }
    // Pictures that passed the scene check but could not be drawn, so far in this process (each
    // was said in a line when it failed).
    static std::size_t undrawnPictures();
    // The height labels are rasterised at on this renderer's output.
    int labelPixels() const;
    // Whether a label could not be drawn (its font does not open or draw); said once when it happened.
    bool labelsLost() const;
    // Frames shown on the screen so far (a frame drawn into a render target is not shown).
    long long presentCount() const { return presents_; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* sdl() const { return renderer_; }
    void setVSync(bool on);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string driver_;
    std::function<void(SdlRenderer&)> overlay_;
    long long presents_ = 0;
};

}  // namespace vel
