#pragma once
// The renderer's textures of pictures: decoded ahead (prepare, or a preload's; in a browser the
// page may have decoded some itself), uploaded when a frame first draws them or in the time later
// frames leave, the small ones packed together on atlas pages; a picture asked for that was never
// decoded is made there and then.

#include <SDL.h>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/raster_cache.hpp"

namespace vel {

class AssetStore;

struct Tex {
    SDL_Texture* tex = nullptr;
    int width = 0, height = 0;
    int page = -1;     // packed into this atlas page, at `src`; -1: a texture of its own
    SDL_Rect src{};
    const SDL_Rect* srcRect() const { return page >= 0 ? &src : nullptr; }
};

// A texture of `surf`, which it frees, blended and filtered as every picture and label is.
Tex makeTexture(SDL_Renderer* r, SDL_Surface* surf);

class TextureCache {
public:
    TextureCache(AssetStore& assets, float rasterScale, RasterDirs dirs);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    float rasterScale() const { return rasterScale_; }
    // The texture of a picture, made on first use (from what was decoded ahead, if it was).
    const Tex& texture(SDL_Renderer* r, const std::string& rel);
    // Decodes `pictures` now, side by side, those small enough packed into new atlas pages; what
    // was decoded ahead for pictures not among them is let go.
    void prepare(const std::vector<std::string>& pictures);
    // Takes a picture decoded elsewhere (a preload); false, leaving it to the caller, when it
    // has that picture already.
    bool adopt(const std::string& rel, SDL_Surface* surf);
    // The build's raster files (names in the rasters folder) of `pictures`.
    std::vector<std::string> rasterFiles(const std::vector<std::string>& pictures);
    std::size_t pendingUploads() const;
    // Uploads what is decoded but not uploaded, for about `seconds`; true while some is left.
    bool uploadPending(SDL_Renderer* r, double seconds);

private:
    struct Page {
        SDL_Surface* surf = nullptr;   // until uploaded
        SDL_Texture* tex = nullptr;
        std::vector<std::string> members;
    };
    void uploadPage(SDL_Renderer* r, std::size_t page);
    // Packs the decoded pictures small enough into new atlas pages.
    void pack();

    // A picture the browser page holds decoded (page_pictures.hpp), not uploaded yet.
    struct Held {
        std::string path;
        int width = 0, height = 0;
    };
    // Its texture, from the page's copy; none when that cannot be had.
    static Tex pageTexture(SDL_Renderer* r, const Held& h);

    AssetStore& assets_;
    float rasterScale_;
    RasterDirs dirs_;
    std::unordered_map<std::string, Tex> images_;
    std::unordered_map<std::string, SDL_Surface*> decoded_;   // not uploaded yet
    std::unordered_map<std::string, Held> held_;              // on the page, not uploaded yet
    std::vector<Page> pages_;
};

}  // namespace vel
