#pragma once
// Labels' text as textures, made on first use and kept: from the build's glyph sheet of the label
// font when it has every glyph, else by the font itself, opened only then. A label that cannot be
// drawn is said once and left out.

#include <string>
#include <unordered_map>

#include "engine/font_file.hpp"
#include "engine/glyph_sheet.hpp"
#include "engine/texture_cache.hpp"

namespace vel {

class LabelTextures {
public:
    // `fontPath` empty: labels are skipped. `glyphDir`: where the build's glyph sheets are.
    LabelTextures(std::string fontPath, int pixels, std::string glyphDir);
    ~LabelTextures();
    LabelTextures(const LabelTextures&) = delete;
    LabelTextures& operator=(const LabelTextures&) = delete;

    // The texture of `label` (none for empty text, or when it cannot be drawn).
    const Tex& text(SDL_Renderer* r, const std::string& label);
    // Whether a label went undrawn (said once, when it first happened).
    bool lost() const { return lost_; }

private:
    std::string fontPath_;
    int pixels_;
    std::string glyphDir_;
    GlyphSheet glyphs_;   // the build's glyphs of the label font, if they fit
    bool glyphsTried_ = false;
    FontFile font_;       // opened for text the glyphs cannot make
    bool fontTried_ = false, fontOk_ = false;
    bool lost_ = false;
    std::unordered_map<std::string, Tex> texts_;
};

}  // namespace vel
