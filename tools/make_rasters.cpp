// Build step: rasterises the scenes' SVG art into the folder the game reads first.
//   velmora_rasters ASSETS_DIR OUT_DIR
#include <cstdio>
#include <string>

#include "engine/rasters.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmora_rasters ASSETS_DIR OUT_DIR\n");
        return 2;
    }
    std::string why;
    if (!vel::makeShippedRasters(argv[1], argv[2], why)) {
        std::fprintf(stderr, "velmora_rasters: %s\n", why.c_str());
        return 1;
    }
    return 0;
}
