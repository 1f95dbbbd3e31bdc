#pragma once
// SVG art rasterised with a deadline. The scan (svg_scan.hpp) refuses what is plainly too
// costly; what it cannot judge is drawn on a thread of its own while the caller waits at most
// `seconds`. A drawing past its deadline is given up: its thread is left to finish on its own
// (it frees what it made), or to end with the process, which never waits for it.

#include <SDL.h>

#include <string>
#include <string_view>

namespace vel {

inline constexpr double kSvgDrawSeconds = 4.0;

// The picture at w x h pixels (the rasteriser keeps its proportions), or null with `why`: the
// library is missing, the rasteriser failed, or it took longer than `seconds`. No scan here.
SDL_Surface* drawSvgWithin(std::string_view text, int w, int h, double seconds, std::string& why);
// The same on the calling thread, with no deadline (the browser, the fuzz target).
SDL_Surface* drawSvgHere(std::string_view text, int w, int h, std::string& why);

// Drawings given up on that are still running.
int svgDrawsRunning();

}  // namespace vel
