// PNG files of every colour type decode to the same ARGB that SDL_image gave, and libpng's
// warnings and errors reach the caller instead of stderr.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics.hpp"

namespace {

std::string png(const char* name) { return std::string(VELMORA_TEST_FIXTURES) + "/engine/png/" + name; }

TEST(PngRead, EveryColourTypeComesOutAsArgb) {
    struct Case {
        const char* file;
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

}  // namespace
