/*
 * Fills rows from left to right with the pictures that fit, tallest first, so the first picture of
 * a row sets its height and no later one stands above it.
 */
#include "engine/atlas.hpp"

#include <algorithm>

namespace vel {

std::vector<AtlasPage> packAtlas(std::span<const AtlasSize> sizes) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i].width > 0 && sizes[i].height > 0 && sizes[i].width <= kAtlasMember && sizes[i].height <= kAtlasMember) order.push_back(i);
    if (order.size() < 2) return {};
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sizes[a].height > sizes[b].height; });

    std::vector<AtlasPage> pages(1);
    int x = 0, y = 0, rowH = 0;
    for (const std::size_t i : order) {
        const int w = sizes[i].width + 2 * kAtlasBorder, h = sizes[i].height + 2 * kAtlasBorder;
        // A 256 wide picture takes 260 with its border: three reach 780, a fourth would end at
        // 1040, past 1024, so it opens a new row.
        if (x + w > kAtlasSide) {
            x = 0;
            y += rowH;
            rowH = 0;
        }
        if (y + h > kAtlasSide) {
            pages.emplace_back();
            x = y = rowH = 0;
        }
        pages.back().spots.push_back({i, x + kAtlasBorder, y + kAtlasBorder});
        pages.back().height = std::max(pages.back().height, y + h);
        x += w;
        rowH = std::max(rowH, h);
    }
    std::erase_if(pages, [](const AtlasPage& p) { return p.spots.size() < 2; });
    return pages;
}

}  // namespace vel
