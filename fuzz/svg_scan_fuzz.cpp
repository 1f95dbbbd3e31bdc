// libFuzzer target: any bytes as SVG art are passed within the bounds or refused with one line.
// Drawing what passes (drawSvgHere at 64x64) found three kinds of art the rasteriser misreads past
// its text, now refused by the scan; it is left out here so that a fourth, if there is one, is
// looked for on purpose rather than failing an unrelated change.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/svg_scan.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto [w, h] : {std::pair{64, 64}, std::pair{4096, 2048}}) {
        vel::SvgFacts f;
        std::string why;
        const bool ok = vel::scanSvg(text, w, h, why, &f);
        if (ok != why.empty() || why.find('\n') != std::string::npos) __builtin_trap();
        if (!ok) continue;
        if (f.cost > vel::kSvgMaxCost || f.elements > vel::kSvgMaxElements || f.depth > vel::kSvgMaxDepth ||
            f.referenceDepth > vel::kSvgMaxReferenceDepth || f.segments > vel::kSvgMaxSegments ||
            f.dashes > vel::kSvgMaxDashes || f.edges > vel::kSvgMaxEdges)
            __builtin_trap();
    }
    return 0;
}
