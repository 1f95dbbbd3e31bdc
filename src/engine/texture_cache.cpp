#include "engine/texture_cache.hpp"

#include <algorithm>
#include <cstring>

#include "engine/atlas.hpp"
#include "engine/image_file.hpp"
#include "engine/page_pictures.hpp"
#include "engine/parallel.hpp"

namespace vel {

Tex makeTexture(SDL_Renderer* r, SDL_Surface* surf) {
    Tex t;
    if (!surf) return t;
    t.tex = SDL_CreateTextureFromSurface(r, surf);
    t.width = surf->w;
    t.height = surf->h;
    SDL_FreeSurface(surf);
    if (t.tex) {
        SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeLinear);
    }
    return t;
}

TextureCache::TextureCache(AssetStore& assets, float rasterScale, RasterDirs dirs)
    : assets_(assets), rasterScale_(rasterScale), dirs_(std::move(dirs)) {}

TextureCache::~TextureCache() {
    for (auto& [rel, s] : decoded_) SDL_FreeSurface(s);
    for (auto& [rel, h] : held_) releasePagePicture(h.path);
    for (auto& [rel, t] : images_)
        if (t.tex && t.page < 0) SDL_DestroyTexture(t.tex);
    for (Page& p : pages_) {
        if (p.tex) SDL_DestroyTexture(p.tex);
        SDL_FreeSurface(p.surf);
    }
}

const Tex& TextureCache::texture(SDL_Renderer* r, const std::string& rel) {
    if (auto it = images_.find(rel); it != images_.end()) {
        if (it->second.page >= 0 && !it->second.tex) uploadPage(r, static_cast<std::size_t>(it->second.page));
        return it->second;
    }
    if (auto d = decoded_.find(rel); d != decoded_.end()) {
        SDL_Surface* surf = d->second;
        decoded_.erase(d);
        return images_.emplace(rel, makeTexture(r, surf)).first->second;
    }
    if (auto h = held_.find(rel); h != held_.end()) {
        const Held held = h->second;
        held_.erase(h);
        if (Tex t = pageTexture(r, held); t.tex) return images_.emplace(rel, t).first->second;
    }
    RasterJob j = planRaster(assets_, rel, rasterScale_, dirs_);
    j.tryPage = false;   // decoded here
    rasterise(j);
    if (j.ok && !j.surf) sayUndrawn(j);
    return images_.emplace(rel, makeTexture(r, j.surf)).first->second;
}

void TextureCache::prepare(const std::vector<std::string>& pictures) {
    std::vector<std::string> wanted;
    for (const std::string& rel : pictures)
        if (!rel.empty() && !images_.count(rel) && std::find(wanted.begin(), wanted.end(), rel) == wanted.end())
            wanted.push_back(rel);
    for (auto it = decoded_.begin(); it != decoded_.end();) {
        if (std::find(wanted.begin(), wanted.end(), it->first) != wanted.end()) {
            ++it;
            continue;
        }
        SDL_FreeSurface(it->second);
        it = decoded_.erase(it);
    }
    std::erase_if(held_, [&](const auto& h) {
        if (std::find(wanted.begin(), wanted.end(), h.first) != wanted.end()) return false;
        releasePagePicture(h.second.path);
        return true;
    });
    std::vector<RasterJob> jobs;
    for (const auto& rel : wanted)
        if (!decoded_.count(rel) && !held_.count(rel)) jobs.push_back(planRaster(assets_, rel, rasterScale_, dirs_));

    parallelFor(jobs.size(), [&](std::size_t i) { rasterise(jobs[i]); });
    for (auto& j : jobs) {
        if (j.onPage) {
            held_.emplace(j.rel, Held{j.shipped, j.pageWidth, j.pageHeight});
        } else if (!j.surf) {
            if (j.ok) sayUndrawn(j);
            images_.emplace(j.rel, Tex{});
        } else if (auto [it, fresh] = decoded_.emplace(j.rel, j.surf); !fresh) {
            SDL_FreeSurface(j.surf);
        }
        j.surf = nullptr;
    }
    pack();
}

bool TextureCache::adopt(const std::string& rel, SDL_Surface* surf) {
    if (!surf || images_.count(rel) || decoded_.count(rel)) return false;
    decoded_.emplace(rel, surf);
    return true;
}

std::vector<std::string> TextureCache::rasterFiles(const std::vector<std::string>& pictures) {
    std::vector<std::string> files;
    for (const std::string& rel : pictures) {
        if (rel.empty()) continue;
        const RasterJob j = planRaster(assets_, rel, rasterScale_, dirs_);
        const std::string& kept = j.shipped.empty() ? j.cached : j.shipped;
        if (!j.ok || !j.svg || kept.empty()) continue;
        std::string name = kept.substr(kept.find_last_of('/') + 1);
        if (std::find(files.begin(), files.end(), name) == files.end()) files.push_back(std::move(name));
    }
    return files;
}

std::size_t TextureCache::pendingUploads() const {
    std::size_t n = decoded_.size() + held_.size();
    for (const Page& p : pages_) n += p.surf ? 1 : 0;
    return n;
}

bool TextureCache::uploadPending(SDL_Renderer* r, double seconds) {
    const Uint64 start = SDL_GetPerformanceCounter();
    const double limit = seconds * static_cast<double>(SDL_GetPerformanceFrequency());
    for (std::size_t p = 0; p < pages_.size(); ++p) {
        if (!pages_[p].surf) continue;
        uploadPage(r, p);
        if (static_cast<double>(SDL_GetPerformanceCounter() - start) >= limit) return pendingUploads() > 0;
    }
    while (!decoded_.empty()) {
        auto it = decoded_.begin();
        const std::string rel = it->first;
        SDL_Surface* surf = it->second;
        decoded_.erase(it);
        images_.emplace(rel, makeTexture(r, surf));
        if (static_cast<double>(SDL_GetPerformanceCounter() - start) >= limit) return pendingUploads() > 0;
    }
    while (!held_.empty()) {
        texture(r, held_.begin()->first);
        if (static_cast<double>(SDL_GetPerformanceCounter() - start) >= limit) break;
    }
    return pendingUploads() > 0;
}

Tex TextureCache::pageTexture(SDL_Renderer* r, const Held& h) {
    Tex t;
    // The page decodes to RGBA bytes, which is kPictureFormat in a browser, the only place it
    // holds any.
    t.tex = SDL_CreateTexture(r, kPictureFormat, SDL_TEXTUREACCESS_STATIC, h.width, h.height);
    if (!t.tex) return t;
    if (!uploadPagePicture(t.tex, h.path)) {
        SDL_DestroyTexture(t.tex);
        t.tex = nullptr;
        releasePagePicture(h.path);
        return t;
    }
    t.width = h.width;
    t.height = h.height;
    SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeLinear);
    return t;
}

void TextureCache::uploadPage(SDL_Renderer* r, std::size_t page) {
    Page& p = pages_[page];
    if (p.tex || !p.surf) return;
    p.tex = SDL_CreateTextureFromSurface(r, p.surf);
    SDL_FreeSurface(p.surf);
    p.surf = nullptr;
    if (!p.tex) return;
    SDL_SetTextureBlendMode(p.tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(p.tex, SDL_ScaleModeLinear);
    for (const std::string& m : p.members) images_[m].tex = p.tex;
}

namespace {

// Copies `from` into `page` with its top left corner at (x, y), inside a border of its own edge pixels.
void placeInPage(const SDL_Surface* from, SDL_Surface* page, int x, int y) {
    const int w = from->w, h = from->h, b = kAtlasBorder;
    auto row = [&](int py) { return reinterpret_cast<Uint32*>(static_cast<Uint8*>(page->pixels) + py * page->pitch); };
    for (int yy = 0; yy < h; ++yy) {
        const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(from->pixels) + yy * from->pitch);
        Uint32* dst = row(y + yy) + x - b;
        std::memcpy(dst + b, src, static_cast<std::size_t>(w) * 4);
        for (int k = 0; k < b; ++k) {
            dst[k] = src[0];
            dst[b + w + k] = src[w - 1];
        }
    }
    const std::size_t span = static_cast<std::size_t>(w + 2 * b) * 4;
    for (int k = 0; k < b; ++k) {
        std::memcpy(row(y - b + k) + x - b, row(y) + x - b, span);
        std::memcpy(row(y + h + k) + x - b, row(y + h - 1) + x - b, span);
    }
}

}  // namespace

void TextureCache::pack() {
    // By name, so that the packer's order among pictures of one height is the same every run.
    std::vector<std::pair<std::string, SDL_Surface*>> candidates;
    for (const auto& [rel, surf] : decoded_)
        if (surf->format->format == kPictureFormat) candidates.emplace_back(rel, surf);
    std::sort(candidates.begin(), candidates.end());
    std::vector<AtlasSize> sizes;
    sizes.reserve(candidates.size());
    for (const auto& [rel, surf] : candidates) sizes.push_back({surf->w, surf->h});

    for (const AtlasPage& layout : packAtlas(sizes)) {
        SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, kAtlasSide, layout.height, 32, kPictureFormat);
        if (!surf) continue;
        SDL_memset(surf->pixels, 0, static_cast<std::size_t>(surf->pitch) * static_cast<std::size_t>(surf->h));
        const int index = static_cast<int>(pages_.size());
        Page& page = pages_.emplace_back();
        page.surf = surf;
        for (const AtlasSpot& spot : layout.spots) {
            auto& [rel, member] = candidates[spot.picture];
            placeInPage(member, surf, spot.left, spot.top);
            Tex t;
            t.width = member->w;
            t.height = member->h;
            t.page = index;
            t.src = {spot.left, spot.top, member->w, member->h};
            images_.emplace(rel, t);
            page.members.push_back(rel);
            SDL_FreeSurface(member);
            decoded_.erase(rel);
        }
    }
}

}  // namespace vel
