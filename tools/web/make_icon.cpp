// Rasterises an SVG to a PNG at a given square size through the engine's own SVG and PNG code;
// makes the browser build's app icons from web/icon.svg and web/icon-maskable.svg. The PNGs are
// committed; run again only when an icon's drawing changes. From the repository's root, after
// the desktop build:
//   g++ -std=c++20 -O2 -Isrc tools/web/make_icon.cpp build/release/libvelmora_engine.a
//       $(pkg-config --cflags --libs sdl2 libpng) -lbox2d -o /tmp/make_icon
//   /tmp/make_icon web/icon.svg 192 web/icon-192.png
//   /tmp/make_icon web/icon.svg 512 web/icon-512.png
//   /tmp/make_icon web/icon-maskable.svg 512 web/icon-maskable-512.png
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/graphics.hpp"
#include "engine/image_file.hpp"
#include "engine/svg_draw.hpp"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_icon IN.svg SIZE OUT.png\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size < 16 || size > 4096) {
        std::fprintf(stderr, "make_icon: size must be 16 to 4096\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "make_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string why;
    SDL_Surface* drawn = vel::drawSvgWithin(text.str(), size, size, vel::kSvgDrawSeconds, why);
    vel::Image img;
    if (!drawn || !vel::surfaceToImage(drawn, img, why)) {
        std::fprintf(stderr, "make_icon: %s: %s\n", argv[1], why.c_str());
        SDL_FreeSurface(drawn);
        return 1;
    }
    SDL_FreeSurface(drawn);
    const auto png = vel::encodePng(img, &why);
    if (png.empty() || !vel::writeFileAtomically(argv[3], png, why)) {
        std::fprintf(stderr, "make_icon: %s: %s\n", argv[3], why.c_str());
        return 1;
    }
    std::printf("%s: %dx%d\n", argv[3], img.width, img.height);
    return 0;
}
