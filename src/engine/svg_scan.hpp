#pragma once
// A look at an SVG before the rasteriser gets it. The rasteriser reads the text the way a
// simple XML reader does and walks every shape, every flattened edge and every dash, so a
// small file can keep it busy for minutes or without end: long reference chains, dashes
// finer than a float can step, thousands of shapes each covering a large canvas. The scan
// reads the text the same way, in one linear pass, and estimates what drawing it at a given
// size would cost; it refuses what is out of bounds with a short reason.

#include <cstddef>
#include <string>
#include <string_view>

namespace vel {

// What the scan found, for tests and benchmarks.
struct SvgFacts {
    std::size_t elements = 0;
    int depth = 0;            // elements open inside one another, at most
    int referenceDepth = 0;   // the longest chain of href references
    std::size_t segments = 0; // path segments, shapes' outlines included
    double dashes = 0;        // dashes the stroker walks, estimated
    double edges = 0;         // flattened edges of the busiest shape, estimated
    double cost = 0;          // drawing work, estimated; kSvgMaxCost at most
};

inline constexpr std::size_t kSvgMaxElements = 10000;
inline constexpr int kSvgMaxDepth = 32;
inline constexpr int kSvgMaxReferenceDepth = 16;
inline constexpr std::size_t kSvgMaxSegments = 200000;
inline constexpr double kSvgMaxDashes = 100000;
inline constexpr double kSvgMaxEdges = 1000000;
inline constexpr double kSvgMaxCost = 2e9;   // about two seconds on a desktop core

// Whether the SVG `text` may be rasterised at outW x outH pixels (the size asked of the
// rasteriser; it keeps the picture's proportions). False with `why`, a short phrase such as
// "the SVG nests gradient references 50000 deep (at most 16)", otherwise.
bool scanSvg(std::string_view text, int outW, int outH, std::string& why, SvgFacts* facts = nullptr);

}  // namespace vel
