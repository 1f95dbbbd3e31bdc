#pragma once
// Pictures the browser page decodes itself: the first scene's rasters, decoded by the browser off
// the game's thread while the game starts, held there and uploaded straight into a texture of
// their own (none goes on an atlas page). Anywhere else the page holds none.
#include <SDL.h>

#include <string>

namespace vel {

// Whether the page holds the picture decoded from the file `path`, and its size.
bool pageHoldsPicture(const std::string& path, int& width, int& height);
// Uploads it into `tex` (RGBA bytes, ABGR8888, of its size) and lets the page's copy go; false,
// the texture untouched, when it cannot.
bool uploadPagePicture(SDL_Texture* tex, const std::string& path);
// Lets go of a picture held for the game that it will not use.
void releasePagePicture(const std::string& path);

}  // namespace vel
