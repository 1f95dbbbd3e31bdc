// The atlas packer: where small pictures go on atlas pages, from their sizes alone.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/atlas.hpp"

namespace {

using vel::AtlasSize;
using vel::kAtlasBorder;
using vel::kAtlasMember;
using vel::kAtlasSide;

// A picture's place as seen from the picture: page is an index into the list of pages, and spot
// means something only when page is not -1.
struct Placed {
    int page;
    vel::AtlasSpot spot;
};

// Where each picture went (page -1: left to a texture of its own).
std::vector<Placed> placements(const std::vector<AtlasSize>& sizes, const std::vector<vel::AtlasPage>& pages) {
    // Starting every entry at -1 also exposes duplicates: a picture met a second time already has
    // a page.
    std::vector<Placed> at(sizes.size(), Placed{-1, {}});
    for (std::size_t p = 0; p < pages.size(); ++p)
        for (const vel::AtlasSpot& s : pages[p].spots) {
            EXPECT_LT(s.picture, sizes.size());
            EXPECT_EQ(at[s.picture].page, -1) << "picture " << s.picture << " placed twice";
            at[s.picture] = {static_cast<int>(p), s};
        }
    return at;
}

// Every placed picture and its border inside its page, apart from every other on it.
void expectFitsWithoutOverlap(const std::vector<AtlasSize>& sizes, const std::vector<vel::AtlasPage>& pages) {
    const auto at = placements(sizes, pages);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // A page has to save a texture, so it needs two pictures or more.
        EXPECT_GE(pages[p].spots.size(), 2u) << "page " << p;
        EXPECT_LE(pages[p].height, kAtlasSide);
        const auto& spots = pages[p].spots;
        for (std::size_t i = 0; i < spots.size(); ++i) {
            const AtlasSize& a = sizes[spots[i].picture];
            // A spot gives the corner of the picture itself, with the border lying outside it. The
            // box to test therefore starts one border earlier and is two borders larger each way:
            // a picture 10 wide takes 10 + 2 * kAtlasBorder.
            const int ax = spots[i].left - kAtlasBorder, ay = spots[i].top - kAtlasBorder;
            const int aw = a.width + 2 * kAtlasBorder, ah = a.height + 2 * kAtlasBorder;
            EXPECT_GE(ax, 0);
            EXPECT_GE(ay, 0);
            // Width is held to the full side, but height to the page's own, since a page may be
            // shorter than kAtlasSide.
            EXPECT_LE(ax + aw, kAtlasSide);
            EXPECT_LE(ay + ah, pages[p].height);
            for (std::size_t k = i + 1; k < spots.size(); ++k) {
                const AtlasSize& b = sizes[spots[k].picture];
                const int bx = spots[k].left - kAtlasBorder, by = spots[k].top - kAtlasBorder;
                // Two boxes are apart if one ends at or before the start of the other on either
                // axis. Touching edges pass, so neighbouring borders may meet but not share a
                // pixel.
                const bool apart = ax + aw <= bx || bx + b.width + 2 * kAtlasBorder <= ax || ay + ah <= by ||
                                   by + b.height + 2 * kAtlasBorder <= ay;
                EXPECT_TRUE(apart) << "pictures " << spots[i].picture << " and " << spots[k].picture << " overlap";
            }
        }
    }
}

}  // namespace

TEST(Atlas, ManyPicturesOfEverySizeFitTheirPagesWithoutOverlapping) {
    // The fixed seed repeats the same sizes on every run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 rng(7);
    // Both ends are included, so no picture is empty or over the limit and none may be refused for
    // its size.
    std::uniform_int_distribution<int> side(1, kAtlasMember);
    std::vector<AtlasSize> sizes;
    for (int i = 0; i < 400; ++i) sizes.push_back({side(rng), side(rng)});
    const auto pages = vel::packAtlas(sizes);
    ASSERT_GT(pages.size(), 1u) << "enough to need several pages";
    expectFitsWithoutOverlap(sizes, pages);
    std::size_t placed = 0;
    for (const auto& p : pages) placed += p.spots.size();
    EXPECT_EQ(placed, sizes.size()) << "none was left off (the last page holds more than one)";
}

// Tallest first, left to right in rows; pictures of one height keep the order they came in,
// so the same pictures always land in the same places.
TEST(Atlas, TallestGoFirstAndTiesKeepTheirOrder) {
    // Picture 3 is the tallest and goes first, then picture 1. Pictures 0 and 2 are both 20 high,
    // so they keep their order of input.
    const std::vector<AtlasSize> sizes{{10, 20}, {30, 40}, {5, 20}, {256, 256}};
    const auto pages = vel::packAtlas(sizes);
    ASSERT_EQ(pages.size(), 1u);
    const int b = kAtlasBorder;
    // Each picture takes its width plus two borders, and the next one starts a border further in.
    // Picture 3 ends its box at 256 + 2b, so picture 1 is at 256 + 3b; adding 30 + 2b puts picture
    // 0 at 256 + 30 + 5b.
    const std::vector<vel::AtlasSpot> expected{{3, b, b}, {1, 256 + 3 * b, b}, {0, 256 + 30 + 5 * b, b}, {2, 256 + 30 + 10 + 7 * b, b}};
    ASSERT_EQ(pages[0].spots.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(pages[0].spots[i].picture, expected[i].picture) << i;
        EXPECT_EQ(pages[0].spots[i].left, expected[i].left) << i;
        EXPECT_EQ(pages[0].spots[i].top, expected[i].top) << i;
    }
    // The row is as high as its tallest picture with both borders, and the page ends with its only
    // row.
    EXPECT_EQ(pages[0].height, 256 + 2 * b);
}

// Rows wrap at the page's width and pages at its height; a last page of one picture saves
// nothing, so that picture keeps a texture of its own.
TEST(Atlas, RowsAndPagesWrapAndAPageOfOneIsDropped) {
    const int cell = kAtlasMember + 2 * kAtlasBorder;
    // Square cells of the largest size make a regular grid, so a page holds perRow rows of perRow
    // pictures. If perRow were 4, a page would hold 16.
    const int perRow = kAtlasSide / cell, perPage = perRow * (kAtlasSide / cell);
    struct Case {
        int pictures;
        std::vector<std::size_t> pageSizes;
    };
    // The first case spills two pictures into a second row. The other two differ by one picture:
    // with 16 to a page, 34 gives pages of 16, 16 and 2, while 33 leaves one over and gives just
    // two pages.
    for (const Case& c : {Case{perRow + 2, {std::size_t(perRow + 2)}},
                          Case{2 * perPage + 2, {std::size_t(perPage), std::size_t(perPage), 2}},
                          Case{2 * perPage + 1, {std::size_t(perPage), std::size_t(perPage)}}}) {
        SCOPED_TRACE(c.pictures);
        const std::vector<AtlasSize> sizes(static_cast<std::size_t>(c.pictures), AtlasSize{kAtlasMember, kAtlasMember});
        const auto pages = vel::packAtlas(sizes);
        ASSERT_EQ(pages.size(), c.pageSizes.size());
        for (std::size_t p = 0; p < pages.size(); ++p) EXPECT_EQ(pages[p].spots.size(), c.pageSizes[p]);
        expectFitsWithoutOverlap(sizes, pages);
        // The second row starts under the first, at the left.
        EXPECT_EQ(pages[0].spots[static_cast<std::size_t>(perRow)].left, kAtlasBorder);
        // Spots are listed in the order of placing, so index perRow is the first picture of the
        // second row.
        EXPECT_EQ(pages[0].spots[static_cast<std::size_t>(perRow)].top, cell + kAtlasBorder);
    }
}

TEST(Atlas, PicturesTooLargeOrEmptyAndLoneOnesAreLeftOff) {
    struct Case {
        const char* what;
        std::vector<AtlasSize> sizes;
        // The expected page for each picture in input order, with -1 for one that is left off.
        std::vector<int> pageOf;   // per picture
    };
    // The limit is inclusive: kAtlasMember fits, and one more on either side does not. Refused
    // pictures do not count as company, so a small one left with a large or empty one is alone and
    // gets no page either.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"one alone", {{16, 16}}, {-1}},
        {"too wide", {{kAtlasMember + 1, 8}, {8, 8}, {8, 8}}, {-1, 0, 0}},
        {"too tall", {{8, kAtlasMember + 1}, {8, 8}, {8, 8}}, {-1, 0, 0}},
        {"the largest that fits", {{kAtlasMember, kAtlasMember}, {8, 8}}, {0, 0}},
        {"one left with a large one", {{kAtlasMember + 1, kAtlasMember + 1}, {8, 8}}, {-1, -1}},
        {"no pixels", {{0, 8}, {8, 0}, {8, 8}}, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto pages = vel::packAtlas(c.sizes);
        const auto at = placements(c.sizes, pages);
        for (std::size_t i = 0; i < c.sizes.size(); ++i) EXPECT_EQ(at[i].page, c.pageOf[i]) << "picture " << i;
        // With no pictures the loop above checks nothing, but a page returned for them would still
        // fail here for holding fewer than two.
        expectFitsWithoutOverlap(c.sizes, pages);
    }
}
