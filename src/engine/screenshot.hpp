#pragma once
// Drawing off screen: render targets (textures a camera draws into instead of the screen), their
// pixels read back, and a scene drawn into one and read at once (the --screenshot path; F12's
// screenshot reads a camera's target).

#include <string>
#include <vector>

struct SDL_Renderer;

namespace vel {

class FrameRenderer;
class Scene;
struct Image;
struct RenderTexture;

class RenderTargets {
public:
    RenderTargets() = default;
    ~RenderTargets();   // before the SDL renderer goes
    RenderTargets(const RenderTargets&) = delete;
    RenderTargets& operator=(const RenderTargets&) = delete;

    // A target of w x h; null when the size is out of bounds or SDL cannot make one.
    RenderTexture* create(SDL_Renderer* r, int w, int h, int depthBits);
    // Lets go of a target made here; anything else is ignored.
    void release(RenderTexture* t);
    // The whole target as ARGB; false with `why` for a target not made here or a failed read.
    bool read(SDL_Renderer* r, RenderTexture* t, Image& out, std::string& why);

private:
    std::vector<RenderTexture*> targets_;
};

// Draws `scene` through its main camera into a new w x h target of `renderer` and reads it back.
bool renderToImage(FrameRenderer& renderer, Scene& scene, int w, int h, Image& out, std::string& why);

}  // namespace vel
