#include "engine/raster_cache.hpp"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <span>
#include <string_view>
#include <unordered_set>

#include "engine/assets.hpp"
#include "engine/error_line.hpp"
#include "engine/file_read.hpp"
#include "engine/graphics.hpp"
#include "engine/image_file.hpp"
#include "engine/limits.hpp"
#include "engine/page_pictures.hpp"
#include "engine/svg_draw.hpp"
#include "engine/svg_scan.hpp"

namespace vel {

float rasterScaleFor(int outH) { return std::clamp(static_cast<float>(outH) / 1000.0f, 0.25f, 1.0f); }

namespace {

// What a kept raster must say of itself: the SVG it was made from and the size asked for.
std::string rasterStamp(const RasterJob& j) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "velmora raster 1 %016llx %dx%d", static_cast<unsigned long long>(j.textHash), j.width, j.height);
    return buf;
}

// SDL_image keeps a picture's shape within the size asked for, so what it draws can be a pixel
// off the rounded size; a raster further off is neither kept nor used.
bool nearPlanned(const RasterJob& j, long long w, long long h) { return std::abs(w - j.width) <= 1 && std::abs(h - j.height) <= 1; }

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
// Its bytes, or false with `why`.
bool readKeptRaster(const RasterJob& j, const std::string& path, std::string& bytes, std::string& why) {
    if (!readFile(path, kPictureFile, bytes, why)) return false;
    std::string stamp;
    std::uint32_t w = 0, h = 0;
    if (!pngHeaderSize(bytes, w, h)) {
        why = "not a PNG";
        return false;
    }
    if (!nearPlanned(j, w, h)) {
        why = "it is " + std::to_string(w) + "x" + std::to_string(h) + ", not " + std::to_string(j.width) + "x" + std::to_string(j.height);
        return false;
    }
    if (!readPngStamp(bytes, stamp) || stamp != rasterStamp(j)) {
        why = "its stamp does not match its picture";
        return false;
    }
    return true;
}

SDL_Surface* keptRaster(const RasterJob& j, const std::string& path, std::string& why) {
    std::string bytes;
    return readKeptRaster(j, path, bytes, why) ? decodeImage(bytes, {kMaxTextureSide, j.width, j.height}, why) : nullptr;
}

// The page decoded the build's raster already (from these very bytes, so of the size they say):
// checked as a kept raster is, but not decoded here.
bool heldByPage(RasterJob& j) {
    int w = 0, h = 0;
    if (!j.tryPage || j.shipped.empty() || !pageHoldsPicture(j.shipped, w, h)) return false;
    if (std::string bytes, why; !readKeptRaster(j, j.shipped, bytes, why)) {
        releasePagePicture(j.shipped);
        return false;   // decoded here instead, which says what is wrong with it
    }
    j.onPage = true;
    j.pageWidth = w;
    j.pageHeight = h;
    return true;
}

// Said once a run: the cache heals itself, but a maintainer should know it was damaged.
void noteDamagedRaster(const std::string& path, const std::string& why) {
    static std::once_flag said;
    std::call_once(said, [&] { printErrorLine("the raster \"" + path + "\" cannot be used (" + why + "); damaged rasters are drawn again from their SVG"); });
}

// Pictures that checked out but gave nothing to draw, in this process.
std::atomic<std::size_t> gUndrawn{0};

}  // namespace

RasterJob planRaster(AssetStore& assets, const std::string& rel, float rasterScale, const RasterDirs& dirs) {
    RasterJob j;
    j.rel = rel;
    std::string why;
    if (!assets.checkImage(rel, why)) return j;
    j.svg = rel.size() > 4 && rel.compare(rel.size() - 4, 4, ".svg") == 0;
    if (j.svg) {
        if (std::string why; !assets.readText(rel, kSvgFile, j.text, why)) return j;
        // Drawn at most this many pixels per image unit: no finer than the screen shows it.
        const Vec2 natural = assets.naturalSize(rel);
        j.width = std::clamp(static_cast<int>(std::lround(natural.x * 100.0f * rasterScale)), 1, kMaxTextureSide);
        j.height = std::clamp(static_cast<int>(std::lround(natural.y * 100.0f * rasterScale)), 1, kMaxTextureSide);
        char name[64];
        j.textHash = contentHash(j.text);
        std::snprintf(name, sizeof name, "/%016llx-%dx%d.png", static_cast<unsigned long long>(j.textHash), j.width,
                      j.height);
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

void rasterise(RasterJob& j) {
    if (!j.ok) return;
    if (j.svg) {
        if (heldByPage(j)) return;
        // What the build made first, then what an earlier run kept.
        for (const std::string* kept : {&j.shipped, &j.cached}) {
            std::string why;
            if (kept->empty()) continue;
            j.surf = keptRaster(j, *kept, why);
            if (j.surf) return;
            if (why != "no such file") noteDamagedRaster(*kept, why);
        }
        // The same rules as the check, at the size drawn; the picture is left out if it fails.
        if (scanSvg(j.text, j.width, j.height, j.why)) j.surf = drawSvgWithin(j.text, j.width, j.height, kSvgDrawSeconds, j.why);
        // One texture format for every picture and label: the GL driver compiles its
        // drawing code once for it.
        if (j.surf && j.surf->format->format != kPictureFormat) {
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(j.surf, kPictureFormat, 0);
            SDL_FreeSurface(j.surf);
            j.surf = argb;
        }
        if (j.surf && !j.cached.empty() && nearPlanned(j, j.surf->w, j.surf->h)) keep(j);
    } else {
        j.surf = loadImageFile(j.full, {}, j.why);
    }
}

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

std::size_t undrawnCount() { return gUndrawn.load(); }

}  // namespace vel
