// The SVG scan: it runs on every picture the scene check loads, so it must stay a small part of
// a load. "shipped" scans all the game's SVG art at the size it is drawn; "largest" a 4 MiB path,
// the largest SVG file the game reads, which the scan reads to its end before refusing it.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/file_read.hpp"
#include "engine/svg_scan.hpp"

namespace bench {

namespace {

struct Art {
    std::string text;
    int w = 0, h = 0;
};

// A number attribute of the <svg> tag, 0 when it has none.
int side(const std::string& text, const std::string& name) {
    const std::size_t tag = text.find("<svg");
    const std::size_t at = text.find(" " + name + "=\"", tag);
    if (tag == std::string::npos || at == std::string::npos) return 0;
    return static_cast<int>(std::lround(std::stod(text.substr(at + name.size() + 3))));
}

std::vector<Art> shippedArt() {
    std::vector<Art> art;
    for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(VELMORA_TEST_ASSETS) + "/art")) {
        if (e.path().extension() != ".svg") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        Art a{ss.str()};
        a.w = std::min(4096, std::max(1, side(a.text, "width")));
        a.h = std::min(4096, std::max(1, side(a.text, "height")));
        art.push_back(std::move(a));
    }
    return art;
}

void BM_SvgScanShipped(benchmark::State& state) {
    const std::vector<Art> art = shippedArt();
    std::size_t bytes = 0;
    for (const Art& a : art) bytes += a.text.size();
    std::string why;
    for (auto _ : state) {
        for (const Art& a : art) benchmark::DoNotOptimize(vel::scanSvg(a.text, a.w, a.h, why));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["pictures"] = static_cast<double>(art.size());
}
BENCHMARK(BM_SvgScanShipped)->Unit(benchmark::kMillisecond);

void BM_SvgScanLargest(benchmark::State& state) {
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"400\"><path d=\"M0 0";
    for (int i = 0; text.size() < vel::kSvgFile.maxBytes - 32; ++i) text += " L" + std::to_string(i % 400) + " " + std::to_string(i * 7 % 400);
    text += "\"/></svg>";
    std::string why;
    for (auto _ : state) benchmark::DoNotOptimize(vel::scanSvg(text, 400, 400, why));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SvgScanLargest)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace bench
