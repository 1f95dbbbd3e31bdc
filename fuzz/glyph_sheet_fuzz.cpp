// libFuzzer target: any bytes as the build's glyph list, over a coverage sheet of a few rows, are
// read or refused; a sheet that reads draws any text within its own bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <SDL.h>

#include "engine/glyph_sheet.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte picks the sheet's rows of 54-pixel lines; the rest is the list.
    const std::size_t rows = data[0] % 4;
    const std::string coverage(rows * 1024 * 54, '\x7f');
    const std::string_view list(reinterpret_cast<const char*>(data + 1), size - 1);
    vel::GlyphSheet sheet;
    std::string why;
    if (sheet.parse(list, coverage, 46, 708920, 1798216979641688971LL, why)) {
        for (const char* text : {"Rival 0 / 29", "A", "Sch\xc3\xb6n", "  ", "WWWWWWWWWWWWWWWW"}) {
            SDL_Surface* s = sheet.render(text);
            if (s && (s->w <= 0 || s->h <= 0 || s->w > 4096 || s->h > 1024)) __builtin_trap();
            SDL_FreeSurface(s);
        }
    } else if (sheet.loaded()) {
        __builtin_trap();   // refused, yet usable
    }
    return 0;
}
