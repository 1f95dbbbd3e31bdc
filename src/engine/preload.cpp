#include "engine/preload.hpp"

#include <SDL.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "engine/assets.hpp"
#include "engine/json_doc.hpp"
#include "engine/limits.hpp"
#include "engine/parallel.hpp"
#include "engine/raster_cache.hpp"
#include "engine/renderer.hpp"
#include "engine/scene_pictures.hpp"

namespace vel {

struct ImagePreload::Impl {
    std::thread worker;
    float rasterScale = 1.0f;
    std::vector<RasterJob> jobs;   // for the worker until it is joined
};

namespace {

// What prepare() will ask for, read from the scene file itself.
void preloadWork(AssetStore& assets, const std::string& sceneFile, float rasterScale, const RasterDirs& dirs,
                 std::vector<RasterJob>& jobs) {
    std::string text;
    if (std::string why; !assets.readText(sceneFile, kSceneFile, text, why)) return;
    std::unique_ptr<JsonDoc> doc;
    try {
        doc = std::make_unique<JsonDoc>(text, kMaxJsonDepth);
    } catch (const JsonError&) {
        return;   // the loader says what is wrong with it
    }
    for (const auto& rel : scenePictures(assets, *doc)) jobs.push_back(planRaster(assets, rel, rasterScale, dirs));
    parallelFor(jobs.size(), [&](std::size_t i) { rasterise(jobs[i]); }, 8);
}

}  // namespace

ImagePreload::ImagePreload(const std::string& assetsRoot, const std::string& checkedArt, const std::string& sceneFile,
                           const RendererOptions& opts)
    : impl_(std::make_unique<Impl>()) {
    impl_->rasterScale = rasterScaleFor(opts.height);
    impl_->worker = std::thread([im = impl_.get(), assetsRoot, checkedArt, sceneFile,
                                 dirs = RasterDirs{opts.rasterCache, opts.shippedRasters}] {
        AssetStore assets(assetsRoot);
        if (!checkedArt.empty()) assets.trustCheckedArt(checkedArt);
        if (!dirs.cache.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(dirs.cache, ec);
        }
        preloadWork(assets, sceneFile, im->rasterScale, dirs, im->jobs);
        SDL_TLSCleanup();   // SDL's error text for this thread
    });
}

ImagePreload::~ImagePreload() {
    if (impl_->worker.joinable()) impl_->worker.join();
    for (RasterJob& j : impl_->jobs) SDL_FreeSurface(j.surf);
}

void ImagePreload::handOver(float rasterScale, const std::function<bool(const std::string&, SDL_Surface*)>& take) {
    if (impl_->worker.joinable()) impl_->worker.join();
    if (impl_->rasterScale != rasterScale) return;   // made for another screen
    for (RasterJob& j : impl_->jobs)
        if (j.surf && take(j.rel, j.surf)) j.surf = nullptr;
}

}  // namespace vel
