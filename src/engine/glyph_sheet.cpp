#include "engine/glyph_sheet.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/assets.hpp"
#include "engine/font_file.hpp"
#include "engine/graphics.hpp"
#include "engine/late_libs.hpp"
#include "engine/utf8.hpp"

namespace vel {

namespace {

constexpr int kSheetWidth = 1024;
constexpr const char* kHeader = "velmora glyphs 1";

std::string sheetName(const std::string& dir, int pixels, const char* ext) {
    return dir + "/glyphs-" + std::to_string(pixels) + ext;
}


}  // namespace

bool GlyphSheet::bake(const std::string& fontPath, int pixels, const std::vector<std::string>& texts,
                      const std::string& dir, std::string& why) {
    FileStamp fontFile;
    if (!fileStamp(fontPath, fontFile)) {
        why = "no font file \"" + fontPath + "\"";
        return false;
    }
    FontFile file;
    if (!file.open(fontPath, pixels, why)) {
        why = "the font \"" + fontPath + "\": " + why;
        return false;
    }
    const late::FontLib* ttf = file.lib();
    TTF_Font* font = file.font();
    std::set<char32_t> chars;
    for (char32_t c = 32; c < 127; ++c) chars.insert(c);
    for (char32_t c = 160; c < 256; ++c) chars.insert(c);
    std::u32string cps;
    for (const std::string& t : texts)
        if (decodeUtf8(t, cps)) chars.insert(cps.begin(), cps.end());

    struct Cell {
        char32_t cp;
        SDL_Surface* surf;
        int originX, advance;
    };
    std::vector<Cell> cells;
    const int height = ttf->fontHeight(font);
    for (char32_t cp : chars) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (!ttf->glyphIsProvided(font, cp) || ttf->glyphMetrics(font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0)
            continue;
        std::string one;
        appendUtf8(one, cp);
        SDL_Surface* s = ttf->renderUtf8Blended(font, one.c_str(), SDL_Color{255, 255, 255, 255});
        SDL_Surface* argb = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        SDL_FreeSurface(s);
        if (!argb || argb->h != height || argb->w > kSheetWidth) {
            SDL_FreeSurface(argb);
            continue;
        }
        cells.push_back({cp, argb, std::max(0, -minx), advance});
    }
    // Cells side by side in rows of the line's height.
    int x = 0, rows = 1;
    std::vector<std::pair<int, int>> at;
    for (const Cell& c : cells) {
        if (x + c.surf->w > kSheetWidth) {
            x = 0;
            ++rows;
        }
        at.emplace_back(x, (rows - 1) * height);
        x += c.surf->w;
    }
    // The sheet is kept as its coverage, a byte a pixel, unpacked: it is read in one go.
    const int sheetH = rows * height;
    std::vector<std::uint8_t> cover(static_cast<std::size_t>(kSheetWidth) * static_cast<std::size_t>(sheetH), 0);
    std::ostringstream list;
    list << kHeader << ' ' << pixels << ' ' << fontFile.bytes << ' ' << fontFile.stamp << ' ' << height << '\n';
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        for (int yy = 0; yy < c.surf->h; ++yy) {
            const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(c.surf->pixels) + yy * c.surf->pitch);
            for (int xx = 0; xx < c.surf->w; ++xx)
                cover[static_cast<std::size_t>(at[i].second + yy) * kSheetWidth + static_cast<std::size_t>(at[i].first + xx)] =
                    static_cast<std::uint8_t>(src[xx] >> 24);
        }
        list << "g " << static_cast<unsigned long>(c.cp) << ' ' << at[i].first << ' ' << at[i].second << ' ' << c.surf->w
             << ' ' << c.originX << ' ' << c.advance << '\n';
    }
    for (Cell& c : cells) SDL_FreeSurface(c.surf);

    if (!writeFileAtomically(sheetName(dir, pixels, ".a8"), cover, why)) return false;
    const std::string text = list.str();
    return writeFileAtomically(sheetName(dir, pixels, ".txt"),
                               std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), why);
}

bool GlyphSheet::load(const std::string& dir, int pixels, const std::string& fontPath) {
    *this = GlyphSheet();
    FileStamp font;
    if (dir.empty() || !fileStamp(fontPath, font)) return false;
    std::ifstream in(sheetName(dir, pixels, ".txt"), std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) return false;
    {
        std::istringstream head(line);
        std::string a, b, c;
        int px = 0, height = 0;
        unsigned long long fb = 0;
        long long fs = 0;
        if (!(head >> a >> b >> c >> px >> fb >> fs >> height) || a + " " + b + " " + c != kHeader || px != pixels ||
            fb != font.bytes || fs != font.stamp || height <= 0)
            return false;   // another font, size or kind of file: SDL_ttf draws the labels
        height_ = height;
    }
    std::ifstream sheet(sheetName(dir, pixels, ".a8"), std::ios::binary | std::ios::ate);
    const std::streamoff bytesOnDisk = sheet ? static_cast<std::streamoff>(sheet.tellg()) : 0;
    const std::size_t lineBytes = static_cast<std::size_t>(kSheetWidth) * static_cast<std::size_t>(height_);
    if (bytesOnDisk <= 0 || static_cast<std::size_t>(bytesOnDisk) % lineBytes != 0) {
        *this = GlyphSheet();
        return false;
    }
    alpha_.resize(static_cast<std::size_t>(bytesOnDisk));
    sheet.seekg(0);
    if (!sheet.read(reinterpret_cast<char*>(alpha_.data()), bytesOnDisk)) {
        *this = GlyphSheet();
        return false;
    }
    sheetW_ = kSheetWidth;
    const int sheetH = static_cast<int>(alpha_.size() / static_cast<std::size_t>(kSheetWidth));
    while (std::getline(in, line)) {
        std::istringstream row(line);
        char kind = 0;
        row >> kind;
        if (kind == 'g') {
            unsigned long cp = 0;
            Glyph g{};
            if (!(row >> cp >> g.x >> g.y >> g.w >> g.originX >> g.advance) || g.x < 0 || g.y < 0 || g.w < 0 ||
                g.x + g.w > sheetW_ || g.y + height_ > sheetH) {
                *this = GlyphSheet();
                return false;
            }
            glyphs_[static_cast<char32_t>(cp)] = g;
        }
    }
    return loaded();
}

SDL_Surface* GlyphSheet::render(std::string_view utf8) const {
    std::u32string cps;
    if (!loaded() || utf8.empty() || !decodeUtf8(utf8, cps)) return nullptr;
    std::vector<std::pair<const Glyph*, int>> placed;   // each glyph and its cell's left edge
    int pen = 0, left = 0, right = 0;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const auto g = glyphs_.find(cps[i]);
        if (g == glyphs_.end()) return nullptr;
        const int cellX = pen - g->second.originX;
        placed.emplace_back(&g->second, cellX);
        left = std::min(left, cellX);
        right = std::max({right, cellX + g->second.w, pen + g->second.advance});
        pen += g->second.advance;
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, right - left), height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    std::vector<std::uint8_t> cover(static_cast<std::size_t>(out->w) * static_cast<std::size_t>(height_), 0);
    for (const auto& [g, cellX] : placed)
        for (int y = 0; y < height_; ++y) {
            const std::uint8_t* src = alpha_.data() + static_cast<std::size_t>(g->y + y) * static_cast<std::size_t>(sheetW_) +
                                      static_cast<std::size_t>(g->x);
            std::uint8_t* dst = cover.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out->w) +
                                static_cast<std::size_t>(cellX - left);
            for (int x = 0; x < g->w; ++x) dst[x] = std::max(dst[x], src[x]);
        }
    for (int y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < out->w; ++x)
            row[x] = (static_cast<Uint32>(cover[static_cast<std::size_t>(y) * static_cast<std::size_t>(out->w) + static_cast<std::size_t>(x)]) << 24) |
                     0x00FFFFFFu;
    }
    return out;
}

}  // namespace vel
