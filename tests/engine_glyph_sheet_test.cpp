// Label text from the glyphs the build rendered: drawn like the font's own text, and only from a
// sheet of this very font; what it cannot make is left to the font.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/font_file.hpp"
#include "engine/glyph_sheet.hpp"
#include "engine/late_libs.hpp"

namespace fs = std::filesystem;

namespace {

// Lets unique_ptr give a surface back through SDL_FreeSurface, since plain delete would not match
// how SDL made it. The deleter is not run for null, so a refused render can be held too.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Columns and total coverage of a rendered text.
struct Ink {
    // -1 means no inked column yet; a blank surface keeps both at -1, a width of 0.
    int left = -1, right = -1;
    long coverage = 0;
};
Ink ink(const SDL_Surface* s) {
    Ink k;
    // Columns are the outer loop, so the first inked pixel fixes `left` and the last one leaves
    // `right` at the final column.
    for (int x = 0; x < s->w; ++x)
        for (int y = 0; y < s->h; ++y) {
            // Rows lie `pitch` bytes apart, which may be more than four times the width. In
            // ARGB8888 the alpha is the top byte, so 0x80FFFFFF gives 128.
            const auto a = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x] >> 24;
            if (!a) continue;
            k.coverage += a;
            if (k.left < 0) k.left = x;
            k.right = x;
        }
    return k;
}

class Glyphs : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run side by side out of each other's folder.
        dir = fs::temp_directory_path() / ("velmora-glyphs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        font = (dir / "label.ttf").string();
        // A private copy, because one test changes the font file's time.
        fs::copy_file(std::string(VELMORA_TEST_ASSETS) + "/fonts/DejaVuSans-Bold.ttf", font);
        std::string why;
        ASSERT_TRUE(vel::GlyphSheet::bake(font, 46, {"Rival 0 / 29", "Schön"}, dir.string(), why)) << why;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string font;
};

}  // namespace

TEST_F(Glyphs, TextComesOutAsWideAndAsInkedAsTheFontsOwn) {
    vel::GlyphSheet sheet;
    ASSERT_TRUE(sheet.load(dir.string(), 46, font));
    vel::FontFile file;
    std::string why;
    ASSERT_TRUE(file.open(font, 46, why)) << why;
    const vel::late::FontLib* ttf = file.lib();
    TTF_Font* f = file.font();
    // "Well done!" was not among the baked texts, so the sheet must hold more glyphs than those
    // needed.
    for (const char* text : {"Rival 0 / 29", "Well done!", "Sch\xc3\xb6n", "AV Wa", "Who will you paint with?"}) {
        SCOPED_TRACE(text);
        const Surface ours(sheet.render(text));
        const Surface theirs(ttf->renderUtf8Blended(f, text, SDL_Color{255, 255, 255, 255}));
        ASSERT_TRUE(ours && theirs);
        EXPECT_EQ(ours->format->format, SDL_PIXELFORMAT_ARGB8888);
        EXPECT_EQ(ours->h, theirs->h);
        const Ink a = ink(ours.get()), b = ink(theirs.get());
        // Widths are compared, not positions, so a constant sideways shift passes.
        EXPECT_NEAR(a.right - a.left, b.right - b.left, 3) << "the ink as wide, to a few pixels";
        // Within 3 percent: if the font's own sum is 100000, ours may be 97000 to 103000.
        EXPECT_NEAR(static_cast<double>(a.coverage), static_cast<double>(b.coverage), 0.03 * static_cast<double>(b.coverage));
    }
}

TEST_F(Glyphs, WhatTheSheetCannotMakeIsLeftToTheFont) {
    vel::GlyphSheet sheet;
    ASSERT_TRUE(sheet.load(dir.string(), 46, font));
    EXPECT_EQ(sheet.render("\xe4\xb8\xad"), nullptr) << "a glyph the sheet lacks";
    // 0xC3 opens a two-byte sequence, and the text ends before the second byte.
    EXPECT_EQ(sheet.render("bad \xc3"), nullptr) << "text that is not UTF-8";
    EXPECT_EQ(sheet.render(""), nullptr);
}

TEST_F(Glyphs, OnlyASheetOfThisVeryFontAndSizeIsUsed) {
    vel::GlyphSheet sheet;
    EXPECT_FALSE(sheet.load(dir.string(), 64, font)) << "another size";
    EXPECT_FALSE(sheet.load((dir / "none").string(), 46, font)) << "no sheet";
    // Only the time moves, the bytes stay the same, so `load` must notice the time itself.
    fs::last_write_time(font, fs::last_write_time(font) + std::chrono::seconds(5));
    EXPECT_FALSE(sheet.load(dir.string(), 46, font)) << "the font file changed since";
    EXPECT_FALSE(sheet.loaded());
    // "Rival" was baked, but after three refused loads the sheet has nothing to draw it with.
    EXPECT_EQ(sheet.render("Rival"), nullptr);
}
