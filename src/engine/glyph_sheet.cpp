/*
 * Turns a font into a prebuilt sheet of glyph coverage plus a text list of metrics, and later
 * draws labels from that pair alone. bake writes both files; load finds them by pixel size and
 * hands their bytes to parse, which checks every number before render may index the coverage with
 * it. The list's first line ties the sheet to one font file and size. A refused sheet leaves the
 * object empty, and render then returns null, as it does for a character the sheet lacks.
 */
#include "engine/glyph_sheet.hpp"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>

#include "engine/assets.hpp"
#include "engine/file_read.hpp"
#include "engine/font_file.hpp"
#include "engine/graphics.hpp"
#include "engine/image_file.hpp"
#include "engine/late_libs.hpp"
#include "engine/limits.hpp"
#include "engine/utf8.hpp"

namespace vel {

namespace {

// The width is not written in the list, so bake and parse must agree on it; sheets baked with
// another width would be cut into the wrong rows.
constexpr int kSheetWidth = 1024;
// fontOfSheet spells this text out again in its scan format, so the two have to change together.
constexpr const char* kHeader = "velmora glyphs 1";

// At this height one row of cells takes 1024 * 1024 bytes, 1 MiB of coverage.
constexpr long long kMaxGlyphHeight = 1024;

std::string sheetName(const std::string& dir, int pixels, const char* ext) {
    return dir + "/glyphs-" + std::to_string(pixels) + ext;
}

// The views point into `text`, which must outlive them. A final newline adds no empty line: "a\n"
// gives one line, while "a\n\nb" gives three, the middle one empty.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        out.push_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return out;
}

// Space-separated whole numbers filling `out` exactly; false on anything else.
bool numbers(std::string_view text, std::initializer_list<long long*> out) {
    const char* p = text.data();
    const char* end = p + text.size();
    for (long long* v : out) {
        // Exactly one space stands before each number, the first included: " 24 9" fills two
        // values, while "24 9" or a doubled space fails. Values read before a failure stay
        // written.
        if (p == end || *p != ' ') return false;
        ++p;
        const auto [q, ec] = std::from_chars(p, end, *v);
        if (ec != std::errc() || q == p) return false;
        p = q;
    }
    return p == end;
}


}  // namespace

bool GlyphSheet::bake(const std::string& fontPath, int pixels, const std::vector<std::string>& texts,
                      const std::string& dir, std::string& why) {
    // The stamp is taken before the font is read, so if the font is replaced meanwhile, the sheet
    // carries the old file's stamp and not the new one's.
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
    // A set drops repeated characters and keeps them in code point order, so the order of `texts`
    // does not change the layout.
    std::set<char32_t> chars;
    for (char32_t c = 32; c < 127; ++c) chars.insert(c);
    // Codes 127 to 159 are control characters and are left out.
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
        // A character the font lacks gets no line in the list, so render later refuses text that
        // uses it.
        if (!ttf->glyphIsProvided(font, cp) || ttf->glyphMetrics(font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0)
            continue;
        std::string one;
        appendUtf8(one, cp);
        SDL_Surface* s = ttf->renderUtf8Blended(font, one.c_str(), SDL_Color{255, 255, 255, 255});
        SDL_Surface* argb = s ? SDL_ConvertSurfaceFormat(s, kPictureFormat, 0) : nullptr;
        SDL_FreeSurface(s);
        // The list holds one height for all cells and parse allows none wider than the sheet, so a
        // glyph that breaks either rule is left out.
        if (!argb || argb->h != height || argb->w > kSheetWidth) {
            SDL_FreeSurface(argb);
            continue;
        }
        // A glyph with minx -2 reaches 2 pixels left of the pen, so the pen stands at 2 in its
        // cell; a positive minx gives 0.
        cells.push_back({cp, argb, std::max(0, -minx), advance});
    }
    // Cells side by side in rows of the line's height.
    int x = 0, rows = 1;
    std::vector<std::pair<int, int>> at;
    for (const Cell& c : cells) {
        // With x at 1000, a cell 30 wide would end at 1030, past 1024, so it starts the next row
        // at 0. No cell is wider than the sheet, so a fresh row has room for it.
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
    // parse reads these numbers back in this order: pixels, font bytes, font stamp, line height.
    list << kHeader << ' ' << pixels << ' ' << fontFile.bytes << ' ' << fontFile.stamp << ' ' << height << '\n';
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        for (int yy = 0; yy < c.surf->h; ++yy) {
            // Rows are stepped by pitch, which may be more than the width times four.
            const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(c.surf->pixels) + yy * c.surf->pitch);
            for (int xx = 0; xx < c.surf->w; ++xx)
                cover[static_cast<std::size_t>(at[i].second + yy) * kSheetWidth + static_cast<std::size_t>(at[i].first + xx)] =
                    static_cast<std::uint8_t>(src[xx] >> 24);
        }
        // For example "g 65 0 30 18 0 17" is an "A" at x 0, y 30, 18 wide, its pen at 0 and its
        // advance 17.
        list << "g " << static_cast<unsigned long>(c.cp) << ' ' << at[i].first << ' ' << at[i].second << ' ' << c.surf->w
             << ' ' << c.originX << ' ' << c.advance << '\n';
    }
    for (Cell& c : cells) SDL_FreeSurface(c.surf);

    // The list is written last because load looks for it first: without one, the coverage alone
    // does not count as a sheet.
    if (!writeFileAtomically(sheetName(dir, pixels, ".a8"), cover, why)) return false;
    const std::string text = list.str();
    return writeFileAtomically(sheetName(dir, pixels, ".txt"),
                               std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), why);
}

#ifdef __EMSCRIPTEN__
namespace {
// The font's size and stamp as the sheet's first line names them.
bool fontOfSheet(const std::string& list, FileStamp& font) {
    unsigned long long bytes = 0;
    long long stamp = 0;
    // The skipped %*d is not counted, so 2 means both numbers were read. parse then compares the
    // list's font numbers with themselves, and only the pixel size can still differ.
    if (std::sscanf(list.c_str(), "velmora glyphs 1 %*d %llu %lld", &bytes, &stamp) != 2) return true;   // parse says why
    font.bytes = bytes;
    font.stamp = stamp;
    return true;
}
}  // namespace
#endif

bool GlyphSheet::load(const std::string& dir, int pixels, const std::string& fontPath, std::string& why) {
    *this = GlyphSheet();
    why.clear();
    FileStamp font;
    const std::string listPath = sheetName(dir, pixels, ".txt");
#ifdef __EMSCRIPTEN__
    (void)fontPath;
    if (dir.empty()) return false;
#else
    if (dir.empty() || !fileStamp(fontPath, font)) return false;
#endif
    // Only this exact phrase from inspectFile means that there is no sheet. Any other trouble goes
    // on to readFile, which refuses with its reason.
    if (FileFacts facts; !inspectFile(listPath, kGlyphListFile, facts, why) && why == "no such file") {
        why.clear();
        return false;   // no sheet for this size: not a fault
    }
    std::string list, cover;
    if (!readFile(listPath, kGlyphListFile, list, why)) {
        why = "cannot be read: " + why;
    } else if (const std::string coverPath = sheetName(dir, pixels, ".a8"); !readFile(coverPath, kGlyphCoverageFile, cover, why)) {
        why = "has no coverage (\"" + coverPath + "\": " + why + ")";
    } else if (
#ifdef __EMSCRIPTEN__
        // The page carries no font: the sheet the build made from it is all there is.
        fontOfSheet(list, font) &&
#endif
        parse(list, cover, pixels, font.bytes, font.stamp, why)) {
        return true;
    }
    // The reasons above are sentence ends that fit here: the glyph sheet "ui/glyphs-24.txt" cannot
    // be read: larger than 1 MiB; labels are drawn with the font. An empty `why` from parse means
    // another font or size, and stays empty.
    if (!why.empty()) why = "the glyph sheet \"" + listPath + "\" " + why + "; labels are drawn with the font";
    return false;
}

bool GlyphSheet::parse(std::string_view list, std::string_view coverage, int pixels, std::uintmax_t fontBytes,
                       std::int64_t fontStamp, std::string& why) {
    *this = GlyphSheet();
    why.clear();
    auto refuse = [&](const std::string& what) {
        *this = GlyphSheet();
        why = what;
        return false;
    };
    const std::vector<std::string_view> lines = splitLines(list);
    {
        long long px = 0, height = 0, fb = 0, fs = 0;
        std::string_view rest = lines.empty() ? std::string_view() : lines[0];
        if (!rest.starts_with(kHeader)) return refuse("is not a glyph list");
        rest.remove_prefix(std::string_view(kHeader).size());
        if (!numbers(rest, {&px, &fb, &fs, &height})) return refuse("has a damaged first line");
        // A negative size is ruled out before the cast, which would turn it into a huge positive
        // one. This comes before the checks on height and glyphs, so a sheet of another font is
        // passed over without a complaint.
        if (px != pixels || fb < 0 || static_cast<std::uintmax_t>(fb) != fontBytes || fs != fontStamp)
            return false;   // another font or size: SDL_ttf draws the labels
        if (height <= 0 || height > kMaxGlyphHeight)
            return refuse("gives a line height of " + std::to_string(height) + " (1 to " + std::to_string(kMaxGlyphHeight) + ")");
        // From here loaded() is true, so a later failure has to go through refuse, which empties
        // the object again.
        height_ = static_cast<int>(height);
    }
    const std::size_t lineBytes = static_cast<std::size_t>(kSheetWidth) * static_cast<std::size_t>(height_);
    // At a height of 30 a row of cells is 30720 bytes, so 92160 bytes are three rows and sheetH
    // below becomes 90.
    if (coverage.empty() || coverage.size() % lineBytes != 0)
        return refuse("has " + std::to_string(coverage.size()) + " bytes of coverage, not whole rows of " + std::to_string(lineBytes));
    alpha_.assign(coverage.begin(), coverage.end());
    sheetW_ = kSheetWidth;
    const long long sheetH = static_cast<long long>(alpha_.size() / static_cast<std::size_t>(kSheetWidth));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string_view row = lines[i];
        if (row.empty()) continue;
        if (!row.starts_with("g ")) return refuse("has a line " + std::to_string(i + 1) + " that is not a glyph");
        // Only the "g" goes; numbers expects the space that follows it.
        row.remove_prefix(1);
        long long cp = 0, x = 0, y = 0, w = 0, originX = 0, advance = 0;
        // Each number within the sheet, so that no sum of them can overflow.
        if (!numbers(row, {&cp, &x, &y, &w, &originX, &advance}) || cp < 0 || cp > 0x10FFFF || x < 0 || x > sheetW_ ||
            w < 0 || w > sheetW_ || x + w > sheetW_ || y < 0 || y > sheetH || y + height_ > sheetH || originX < 0 || originX > kSheetWidth || advance < 0 ||
            advance > kSheetWidth)
            return refuse("has a glyph out of bounds on line " + std::to_string(i + 1));
        // If a character is listed twice, the later line wins.
        glyphs_[static_cast<char32_t>(cp)] = Glyph{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w),
                                                   static_cast<int>(originX), static_cast<int>(advance)};
    }
    return loaded();
}

// Works in two passes: the first places every glyph and finds the label's extent, the second
// merges their coverage. The caller owns the surface and frees it.
SDL_Surface* GlyphSheet::render(std::string_view utf8) const {
    std::u32string cps;
    if (!loaded() || utf8.empty() || !decodeUtf8(utf8, cps)) return nullptr;
    std::vector<std::pair<const Glyph*, int>> placed;   // each glyph and its cell's left edge
    long long pen = 0, left = 0, right = 0;   // a sheet's numbers are bounded; these sums stay far from overflow
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const auto g = glyphs_.find(cps[i]);
        if (g == glyphs_.end()) return nullptr;
        const long long cellX = pen - g->second.originX;
        placed.emplace_back(&g->second, static_cast<int>(cellX));
        left = std::min(left, cellX);
        // Both the cell and the advance count. A first glyph with originX 2, width 12 and advance
        // 11 has cellX -2, so left is -2, right is max(10, 11) = 11 and the label is 13 wide.
        right = std::max({right, cellX + g->second.w, pen + g->second.advance});
        pen += g->second.advance;
        // Checked at each glyph, so overlong text stops early and the positions stay small enough
        // for int.
        if (right - left > kMaxTextureSide) return nullptr;   // longer than any label
    }
    // Text whose cells and advances are all zero wide still gets a surface one pixel wide.
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, static_cast<int>(right - left)), height_, 32, kPictureFormat);
    if (!out) return nullptr;
    std::vector<std::uint8_t> cover(static_cast<std::size_t>(out->w) * static_cast<std::size_t>(height_), 0);
    for (const auto& [g, cellX] : placed)
        for (int y = 0; y < height_; ++y) {
            const std::uint8_t* src = alpha_.data() + static_cast<std::size_t>(g->y + y) * static_cast<std::size_t>(sheetW_) +
                                      static_cast<std::size_t>(g->x);
            // `left` is the smallest cellX, so the offset is never negative; a first cell at -2
            // with left -2 lands in column 0.
            std::uint8_t* dst = cover.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out->w) +
                                static_cast<std::size_t>(cellX - static_cast<int>(left));
            // Neighbouring cells may overlap, and the stronger coverage wins: 200 under an empty
            // pixel stays 200, where a plain copy would erase it.
            for (int x = 0; x < g->w; ++x) dst[x] = std::max(dst[x], src[x]);
        }
    for (int y = 0; y < height_; ++y) {
        // The colour is white even where coverage is 0, so only alpha varies.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < out->w; ++x)
            row[x] = (static_cast<Uint32>(cover[static_cast<std::size_t>(y) * static_cast<std::size_t>(out->w) + static_cast<std::size_t>(x)]) << 24) |
                     0x00FFFFFFu;
    }
    return out;
}

}  // namespace vel
