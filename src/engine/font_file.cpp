/*
 * Loads a font into memory, opens it with SDL_ttf from those bytes and proves it by drawing an "A"
 * and looking for a visible pixel. The bytes, the library pointer and the font handle belong
 * together: the bytes must stay put while the handle is open. A non-null handle implies the
 * library was found, which the destructor relies on.
 */
#include "engine/font_file.hpp"

#include "engine/file_read.hpp"

namespace vel {

namespace {

// Whether any pixel of a 32-bit surface is not fully transparent.
bool inked(const SDL_Surface* s) {
    // Without 32-bit pixels and an alpha mask there is no transparency to test, so a non-zero size
    // counts as ink.
    if (s->format->BytesPerPixel != 4 || s->format->Amask == 0) return s->w > 0 && s->h > 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if (row[x] & s->format->Amask) return true;
    }
    return false;
}

}  // namespace

FontFile::~FontFile() {
    if (font_) ttf_->closeFont(font_);
}

bool FontFile::open(const std::string& path, int pixels, std::string& why) {
    // The old font goes first, because readFile is about to overwrite the bytes it reads from.
    if (font_) {
        ttf_->closeFont(font_);
        font_ = nullptr;
    }
    if (!readFile(path, kFontFile, bytes_, why)) return false;
    if (bytes_.empty()) {
        why = "an empty file";
        return false;
    }
    ttf_ = late::font();
    if (!ttf_ || (!ttf_->wasInit() && ttf_->init() != 0)) {
        why = std::string("no SDL_ttf: ") + SDL_GetError();
        return false;
    }
    // The cast to int cannot overflow, since kFontFile caps the file at 32 MiB.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
    font_ = rw ? ttf_->openFontRW(rw, 1, pixels) : nullptr;   // closes `rw` itself, even on failure
    if (!font_) {
        why = std::string("not a font SDL_ttf can open (") + SDL_GetError() + ")";
        bytes_.clear();
        return false;
    }
    SDL_Surface* glyph = ttf_->renderUtf8Blended(font_, "A", SDL_Color{255, 255, 255, 255});
    if (!glyph || !inked(glyph)) {
        why = std::string("its glyphs do not draw (") + (glyph ? "\"A\" comes out blank" : SDL_GetError()) + ")";
        SDL_FreeSurface(glyph);
        ttf_->closeFont(font_);
        font_ = nullptr;
        bytes_.clear();
        return false;
    }
    SDL_FreeSurface(glyph);
    return true;
}

bool checkFont(const std::string& path, std::string& why) {
    FontFile f;
    return f.open(path, 24, why);
}

}  // namespace vel
