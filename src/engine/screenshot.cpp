/*
 * Keeps a list of SDL target textures and draws a scene into one of them to get its pixels. The
 * list owns both the RenderTexture and its SDL texture, and its membership test decides which
 * pointers release and read may touch, so a stale or foreign pointer is compared but not followed.
 * renderToImage borrows the main camera for one render: it creates a target, points the camera at
 * it, renders, puts the old target back, reads and releases.
 */
#include "engine/screenshot.hpp"

#include <SDL.h>

#include <algorithm>

#include "engine/graphics.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/scene_object.hpp"

namespace vel {

RenderTargets::~RenderTargets() {
    for (RenderTexture* t : targets_) {
        SDL_DestroyTexture(static_cast<SDL_Texture*>(t->native));
        delete t;
    }
}

RenderTexture* RenderTargets::create(SDL_Renderer* r, int w, int h, int depthBits) {
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return nullptr;
    SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!tex) return nullptr;
    auto* t = new RenderTexture{w, h, depthBits, tex};
    targets_.push_back(t);
    return t;
}

void RenderTargets::release(RenderTexture* t) {
    // The search compares addresses only, so releasing the same target twice does nothing the
    // second time.
    auto it = std::find(targets_.begin(), targets_.end(), t);
    if (it == targets_.end()) return;
    targets_.erase(it);
    SDL_DestroyTexture(static_cast<SDL_Texture*>(t->native));
    delete t;
}

bool RenderTargets::read(SDL_Renderer* r, RenderTexture* t, Image& out, std::string& why) {
    if (std::find(targets_.begin(), targets_.end(), t) == targets_.end()) {
        why = "unknown render target";
        return false;
    }
    out.width = t->width;
    out.height = t->height;
    out.argb.assign(static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height), 0u);
    // SDL reads from whatever target is current, so this one is bound first and the screen is put
    // back before the result is looked at. Rows are packed at 4 bytes a pixel: 320 pixels make a
    // pitch of 1280.
    SDL_SetRenderTarget(r, static_cast<SDL_Texture*>(t->native));
    const int rc = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, out.argb.data(), t->width * 4);
    SDL_SetRenderTarget(r, nullptr);
    if (rc != 0) {
        why = std::string("reading the pixels failed: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool renderToImage(FrameRenderer& renderer, Scene& scene, int w, int h, Image& out, std::string& why) {
    SceneObject* camObj = scene.mainCamera();
    if (!camObj) {
        why = "the scene has no camera";
        return false;
    }
    RenderTexture* t = renderer.createTarget(w, h, 16);
    if (!t) {
        why = std::string("cannot create a render target: ") + SDL_GetError();
        return false;
    }
    Camera& cam = *camObj->camera();
    RenderTexture* saved = cam.targetTexture;
    cam.targetTexture = t;
    renderer.render(scene);
    // Restored before the target is released, so the camera is not left pointing at a deleted one.
    cam.targetTexture = saved;
    const bool ok = renderer.readPixels(t, out, why);
    renderer.releaseTarget(t);
    return ok;
}

}  // namespace vel
