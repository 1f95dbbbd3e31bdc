#pragma once
// Image files into SDL surfaces, for the engine's own use (assets, renderer). PNGs go through
// libpng here, so that its warnings and errors reach the caller's one line instead of stderr.
// A PNG's size is read from its header and checked before anything is decoded.

#include <cstdint>
#include <string>
#include <string_view>

#include <SDL_pixels.h>

#include "engine/limits.hpp"

struct SDL_Surface;

namespace vel {

// The one pixel format of every picture and label the renderer uploads, so that the GL driver
// compiles its drawing code for one: in a browser the byte order WebGL takes (RGBA, as the page's
// own decoded pictures come), elsewhere the desktop GL's own.
#ifdef __EMSCRIPTEN__
inline constexpr Uint32 kPictureFormat = SDL_PIXELFORMAT_ABGR8888;
#else
inline constexpr Uint32 kPictureFormat = SDL_PIXELFORMAT_ARGB8888;
#endif

struct Image;

// A surface's pixels as ARGB, whatever its format; false with `why` when SDL cannot convert it.
bool surfaceToImage(SDL_Surface* surface, Image& out, std::string& why);

// What a picture may be before it is decoded: no side above `maxSide`; when `w` and `h` are
// given, within a pixel of them (a rasteriser keeping proportions may round either way).
struct ImageBounds {
    int maxSide = kMaxTextureSide;
    int w = 0, h = 0;
};

// Width and height from a PNG's header; false when the bytes do not start as a PNG's.
bool pngHeaderSize(std::string_view bytes, std::uint32_t& w, std::uint32_t& h);

// The decoded image, or null with `why` (what is wrong with the file, or the decoder's message).
SDL_Surface* loadImageFile(const std::string& path, const ImageBounds& bounds, std::string& why);
SDL_Surface* decodeImage(std::string_view bytes, const ImageBounds& bounds, std::string& why);

// Whether a picture file decodes whole, and its size, without keeping its pixels: a PNG is read
// a row at a time (other formats are decoded and let go). False with `why`.
bool checkImageFile(const std::string& path, const ImageBounds& bounds, int& w, int& h, std::string& why);

// A raster this engine made carries a stamp: a private chunk holding the caller's text and a
// hash of every byte before it, so that a picture put in its place, or damaged, is told apart.
std::string stampPng(std::string_view png, std::string_view text);
// The stamp's text when the bytes carry a stamp that matches them; false otherwise.
bool readPngStamp(std::string_view png, std::string& text);

}  // namespace vel
