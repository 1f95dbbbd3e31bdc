/*
 * Turns a label's string into a texture once and answers later requests from a map. The glyph
 * sheet is tried first; the font file is opened when the sheet yields no surface. Loading the
 * sheet and opening the font are each attempted at most once per object, whatever the outcome.
 */
#include "engine/labels.hpp"

#include "engine/error_line.hpp"
#include "engine/late_libs.hpp"

namespace vel {

LabelTextures::LabelTextures(std::string fontPath, int pixels, std::string glyphDir)
    : fontPath_(std::move(fontPath)), pixels_(pixels), glyphDir_(std::move(glyphDir)) {}

LabelTextures::~LabelTextures() {
    for (auto& [label, t] : texts_)
        if (t.tex) SDL_DestroyTexture(t.tex);
}

const Tex& LabelTextures::text(SDL_Renderer* r, const std::string& label) {
    if (auto it = texts_.find(label); it != texts_.end()) return it->second;
    SDL_Surface* s = nullptr;
    if (!label.empty() && !fontPath_.empty()) {
        if (!glyphsTried_) {
            glyphsTried_ = true;
            if (std::string why; !glyphs_.load(glyphDir_, pixels_, fontPath_, why) && !why.empty()) printErrorLine(why);
        }
        s = glyphs_.render(label);
        std::string why;
        if (!s && !fontTried_) {
            fontTried_ = true;
            fontOk_ = font_.open(fontPath_, pixels_, why);
        }
        if (!s && fontOk_) {
            s = font_.lib()->renderUtf8Blended(font_.font(), label.c_str(), SDL_Color{255, 255, 255, 255});
            if (!s) why = "it does not draw \"" + label + "\" (" + SDL_GetError() + ")";
        }
        if (!s && !lost_) printErrorLine("label font \"" + fontPath_ + "\": " + why + "; labels go undrawn");
        lost_ = lost_ || !s;
    }
    // An empty or undrawable label is stored as well, so it is not tried again. References into an
    // unordered_map stay valid when later labels are added.
    return texts_.emplace(label, makeTexture(r, s)).first->second;
}

}  // namespace vel
