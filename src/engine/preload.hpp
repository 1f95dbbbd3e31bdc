#pragma once
// The pictures a scene file names, decoded on worker threads before any renderer exists, so that
// a window's first frame waits only for their upload.

#include <functional>
#include <memory>
#include <string>

struct SDL_Surface;

namespace vel {

struct RendererOptions;

// Made from the options the renderer will be made with; a renderer whose sizes differ (another
// screen) decodes its own.
class ImagePreload {
public:
    // `checkedArt`: the build's list of loaded art (AssetStore::trustCheckedArt), or empty.
    ImagePreload(const std::string& assetsRoot, const std::string& checkedArt, const std::string& sceneFile,
                 const RendererOptions& opts);
    ~ImagePreload();
    ImagePreload(const ImagePreload&) = delete;
    ImagePreload& operator=(const ImagePreload&) = delete;

    // Waits for the workers, then offers each picture decoded for `rasterScale` to `take`, which
    // owns it from then on when it returns true. Offers nothing when made for another scale.
    void handOver(float rasterScale, const std::function<bool(const std::string& rel, SDL_Surface* surf)>& take);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vel
