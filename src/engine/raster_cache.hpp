#pragma once
// A picture made ready to upload, in three parts so that the costly middle one can run on worker
// threads: plan (asset lookups), rasterise (no shared state), upload (the GL thread, in
// texture_cache). SVGs are drawn at the size the screen shows them; the build's rasters and those
// an earlier run kept are used first, each only when its stamp names this very SVG and size, and
// what is drawn anew is kept for the next run.

#include <cstddef>
#include <cstdint>
#include <string>

struct SDL_Surface;

namespace vel {

class AssetStore;

// SVGs are rasterised at this fraction of 100 px per world unit for an output `outH` pixels tall.
float rasterScaleFor(int outH);

// Where rasters are kept between runs and where the build put its own; empty: nowhere.
struct RasterDirs {
    std::string cache;
    std::string shipped;
};

struct RasterJob {
    std::string rel;
    std::string cached;  // where this rasterisation is kept between runs, if anywhere
    std::string shipped; // where the build put it, if it did
    std::string text;   // SVG source
    std::uint64_t textHash = 0;
    std::string full;   // other images: the file
    int width = 0, height = 0;   // the size drawn
    bool svg = false;
    bool ok = false;    // the picture checked out
    SDL_Surface* surf = nullptr;
    std::string why;    // when it checked out but no picture came of it
    // The browser page holds the build's raster decoded (page_pictures.hpp): no `surf` then, the
    // texture is made from the page's copy, of this size.
    bool tryPage = true;
    bool onPage = false;
    int pageWidth = 0, pageHeight = 0;
};

RasterJob planRaster(AssetStore& assets, const std::string& rel, float rasterScale, const RasterDirs& dirs);
// Fills `j.surf` (null when nothing came of it); touches no shared state but the cache folder.
void rasterise(RasterJob& j);

// Says once a run that a picture which checked out gave nothing to draw.
void sayUndrawn(const RasterJob& j);
// Pictures said so far in this process.
std::size_t undrawnCount();

}  // namespace vel
