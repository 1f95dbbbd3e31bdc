#pragma once
// The label font, read through readFile and opened by SDL_ttf from memory: a FIFO, a folder or
// a damaged file is refused with a reason, never waited on or drawn as nothing. Engine-only.

#include <string>

#include "engine/late_libs.hpp"

namespace vel {

class FontFile {
public:
    FontFile() = default;
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    // Opens the font at `path`, `pixels` high, and draws one glyph with it (a damaged font often
    // opens and then draws nothing). False with a short phrase: "no such file", "not a regular
    // file (a FIFO)", "not a font SDL_ttf can open (...)", "its glyphs do not draw (...)".
    bool open(const std::string& path, int pixels, std::string& why);
    TTF_Font* font() const { return font_; }
    const late::FontLib* lib() const { return ttf_; }

private:
    std::string bytes_;   // SDL_ttf reads from these while the font is open
    const late::FontLib* ttf_ = nullptr;
    TTF_Font* font_ = nullptr;
};

// Whether the font at `path` opens and draws; the scene check's test of the label font.
bool checkFont(const std::string& path, std::string& why);

}  // namespace vel
