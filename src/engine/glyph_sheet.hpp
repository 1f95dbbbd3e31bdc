#pragma once
// Label text from glyphs the build rendered with the label font, so that a run draws its labels
// without loading the font libraries. Glyphs follow one another by their advances, as SDL_ttf
// lays this font out. Text with a glyph the sheet lacks is left to SDL_ttf.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Surface;

namespace vel {

class GlyphSheet {
public:
    // Renders the printable ASCII and Latin-1 glyphs and those of `texts` with the font at
    // `pixels`, into <dir>/glyphs-<pixels>.a8 (coverage) and .txt (metrics), stamped with the font file's size and
    // time. False with `why` when the font or the files cannot be had.
    static bool bake(const std::string& fontPath, int pixels, const std::vector<std::string>& texts,
                     const std::string& dir, std::string& why);

    // The sheet for `pixels` in `dir`, if it was made from this very font file; false otherwise.
    // `why` stays empty when there is simply no sheet of this font and size, and says what is
    // wrong when there is one that cannot be used (damaged, numbers out of bounds).
    bool load(const std::string& dir, int pixels, const std::string& fontPath, std::string& why);
    bool load(const std::string& dir, int pixels, const std::string& fontPath) {
        std::string why;
        return load(dir, pixels, fontPath, why);
    }
    // The same from the two files' bytes: `list` (.txt) and `coverage` (.a8), for a font file of
    // `font` size and time.
    bool parse(std::string_view list, std::string_view coverage, int pixels, std::uintmax_t fontBytes,
               std::int64_t fontStamp, std::string& why);
    bool loaded() const { return height_ > 0; }

    // The text as white glyphs over transparency (kPictureFormat), or null when a glyph is missing.
    SDL_Surface* render(std::string_view utf8) const;

private:
    struct Glyph {
        int x, y, w;     // its cell in the sheet (the sheet's full height of a line)
        int originX;     // where the pen stands in the cell
        int advance;
    };
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::vector<std::uint8_t> alpha_;                  // the sheet's coverage, a byte a pixel
    int sheetW_ = 0;
    int height_ = 0;   // of a line
};

}  // namespace vel
