// PNG files of every colour type decode to the same ARGB that SDL_image gave, and libpng's
// warnings and errors reach the caller instead of stderr. Compact PNGs keep every pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "engine/graphics.hpp"

namespace {

// Decodes fixture PNGs and compares their pixels with known ARGB values, then encodes generated
// pictures compactly and reads them back. The first tests also capture stderr, since a decoder's
// complaint must arrive in the caller's string and not on the console. The writing tests build
// their input with stripes(), look at the header bytes to see which layout was chosen, and use
// roundTrip() to prove that no pixel changed.
std::string png(const char* name) { return std::string(VELMORA_TEST_FIXTURES) + "/engine/png/" + name; }

TEST(PngRead, EveryColourTypeComesOutAsArgb) {
    struct Case {
        const char* file;
        // One value per pixel, alpha in the top byte, then red, green and blue. Colour is not
        // multiplied by alpha: the fully transparent palette entry keeps its red as 0x00ff0000.
        std::vector<std::uint32_t> argb;
    };
    const Case cases[] = {
        {"gray8.png", {0xff000000, 0xff808080}},
        {"gray1.png", {0xffffffff, 0xff000000}},
        {"gray_alpha8.png", {0x40ffffff, 0xff101010}},
        {"palette_trns.png", {0x00ff0000, 0xff0000ff}},
        {"rgb16.png", {0xffff0000, 0xff0080ff}},
        {"rgba8.png", {0x04010203, 0xfdfafbfc}},
        {"srgb_warning.png", {0xff000000, 0xff808080}},   // libpng warns about this one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        vel::Image img;
        std::string why;
        ::testing::internal::CaptureStderr();
        const bool ok = vel::decodePng(png(c.file), img, &why);
        // The capture has to be closed before the ASSERT below, which leaves the test on failure;
        // a capture left open would break the next one.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        ASSERT_TRUE(ok) << why;
        EXPECT_EQ(img.width, 2);
        EXPECT_EQ(img.height, 1);
        EXPECT_EQ(img.argb, c.argb);
    }
}

TEST(PngRead, BrokenFileFailsWithLibpngsReasonAndPrintsNothing) {
    vel::Image img;
    std::string why;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(vel::decodePng(png("truncated.png"), img, &why));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(why.empty());
}

// A picture of `colours` distinct colours (alpha `alpha` on every other one), in stripes.
vel::Image stripes(int colours, std::uint32_t alpha) {
    vel::Image img;
    img.width = 100;
    img.height = 70;
    for (int i = 0; i < img.width * img.height; ++i) {
        // Stripes are 7 pixels long, so the 7000 pixels hold 1000 of them, enough for every colour
        // count used here, up to 900.
        const auto c = static_cast<std::uint32_t>((i / 7) % colours);
        const std::uint32_t a = c % 2 ? alpha : 0xffu;
        // The multiplier is odd, so different indexes keep different low 24 bits and the picture
        // really has the number of colours asked for.
        img.argb.push_back(a << 24 | (c * 2654435761u & 0xffffffu));
    }
    return img;
}

vel::Image roundTrip(const std::vector<std::uint8_t>& bytes) {
    // The decoder takes a path, so the bytes go through a file; the process id keeps test
    // processes running side by side from sharing it.
    const auto path = std::filesystem::temp_directory_path() / ("velmora-compact-" + std::to_string(::getpid()) + ".png");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is decoded.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    vel::Image out;
    std::string why;
    EXPECT_TRUE(vel::decodePng(path.string(), out, &why)) << why;
    std::filesystem::remove(path);
    return out;
}

TEST(PngWrite, CompactKeepsEveryPixelInALayoutThatHoldsThem) {
    struct Case {
        int colours;
        std::uint32_t alpha;
    };
    // The counts sit on both sides of the palette limits: 2, 16 and 256 colours.
    const Case cases[] = {{1, 0xff}, {2, 0x00}, {3, 0x80}, {16, 0x01}, {17, 0xff},
                          {256, 0x7f}, {257, 0xff}, {257, 0xfe}, {900, 0x00}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colours << " colours, alpha " << c.alpha);
        const vel::Image img = stripes(c.colours, c.alpha);
        std::string why;
        const auto compact = vel::encodeCompactPng(img, &why);
        // Guards the reads of bytes 24 and 25 below; a refused image gives an empty result.
        ASSERT_GT(compact.size(), 26u) << why;
        const int depth = compact[24], type = compact[25];   // IHDR: 2 RGB, 3 palette, 6 RGBA
        if (type == 3) {
            EXPECT_LE(c.colours, 256);
            // The smallest depth that can number the colours: 3 colours need 2 bits, 17 already
            // need 8.
            EXPECT_EQ(depth, c.colours <= 2 ? 1 : c.colours <= 4 ? 2 : c.colours <= 16 ? 4 : 8);
        } else {
            // Alpha may be left out only if every pixel is opaque. A single colour has index 0,
            // which stripes() makes opaque whatever alpha was asked for.
            EXPECT_EQ(type, c.alpha == 0xff || c.colours == 1 ? 2 : 6);
        }
        const vel::Image back = roundTrip(compact);
        EXPECT_EQ(back.width, img.width);
        EXPECT_EQ(back.height, img.height);
        EXPECT_EQ(back.argb, img.argb);
        EXPECT_EQ(vel::encodeCompactPng(img), compact);   // the same picture, the same bytes
        EXPECT_LE(compact.size(), vel::encodePng(img).size());
    }
}

// A few colours with soft edges, as the game's SVG art rasterises: the palette wins there.
TEST(PngWrite, FewColouredArtTakesAPalette) {
    const vel::Image img = stripes(12, 0x40);
    const auto compact = vel::encodeCompactPng(img);
    ASSERT_GT(compact.size(), 26u);
    // The case table accepts a palette without demanding one; here it is required.
    EXPECT_EQ(compact[25], 3);
    EXPECT_LT(compact.size() * 2, vel::encodePng(img).size() * 1);
}

TEST(PngWrite, CompactRefusesAnImageWhosePixelsDoNotMatchItsSize) {
    vel::Image img = stripes(3, 0xff);
    // Leaves 6999 pixels for a size of 100 by 70, so an encoder going by the size alone would read
    // past the end.
    img.argb.pop_back();
    std::string why;
    EXPECT_TRUE(vel::encodeCompactPng(img, &why).empty());
    EXPECT_FALSE(why.empty());
}

}  // namespace
