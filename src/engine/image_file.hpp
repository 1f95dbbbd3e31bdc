#pragma once
// Image files into SDL surfaces, for the engine's own use (assets, renderer). PNGs go through
// libpng here, so that its warnings and errors reach the caller's one line instead of stderr.

struct SDL_Surface;

namespace vel {

// The decoded image, or null with the reason in SDL_GetError().
SDL_Surface* loadImageFile(const char* path);

}  // namespace vel
