#pragma once
// Where small pictures go on atlas pages: a pure function of their sizes, so the same pictures
// always land in the same places. The renderer copies them there (texture_cache.cpp).

#include <cstddef>
#include <span>
#include <vector>

namespace vel {

// Small pictures are packed into atlas pages, so that a frame drawing many of them switches
// texture rarely: SDL then draws runs of them in one call, and the GL driver keeps far less for
// the frame. Each sits in a border of its own edge pixels, so filtering never reaches a neighbour.
inline constexpr int kAtlasMember = 256;   // larger pictures keep their own textures
inline constexpr int kAtlasSide = 1024;    // a page is this wide and at most this tall
inline constexpr int kAtlasBorder = 2;

struct AtlasSize {
    int width = 0, height = 0;
};

struct AtlasSpot {
    std::size_t picture;   // index into the sizes packed
    int left, top;         // the picture's own top left corner; its border lies around it
};

struct AtlasPage {
    int height = 0;   // rows used, borders included (the page is kAtlasSide wide)
    std::vector<AtlasSpot> spots;
};

// Packs the pictures no larger than kAtlasMember either way, tallest first in rows (ties keep
// the order given), onto pages of at least two: a page of one saves nothing, and a picture left
// off every page keeps a texture of its own.
std::vector<AtlasPage> packAtlas(std::span<const AtlasSize> sizes);

}  // namespace vel
