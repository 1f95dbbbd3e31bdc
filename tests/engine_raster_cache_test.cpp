// SVGs rasterised once are kept on disk and drawn the same from there; a changed or broken file
// in the folder never shows.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/assets.hpp"
#include "engine/graphics.hpp"
#include "engine/loader.hpp"
#include "engine/raster_cache.hpp"
#include "engine/renderer.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"

namespace fs = std::filesystem;

namespace {

class RasterCache : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    void SetUp() override {
        root = fs::temp_directory_path() / ("velmora-raster-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "art");
        fs::create_directories(root / "scenes");
        svg(R"(<circle cx="50" cy="50" r="40" fill="#2a8"/>)");
        std::ofstream(root / "scenes" / "s.json")
            << R"({"objects": [{"id": "cam", "name": "Main Camera", "tag": "MainCamera", "camera": {"clear": [1, 1, 1, 1]}},
                   {"id": "dot", "name": "Dot", "sprite": {"image": "art/dot.svg", "size": [6, 6]}}]})";
    }
    void TearDown() override { fs::remove_all(root); }
    void svg(const std::string& body) {
        std::ofstream(root / "art" / "dot.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)" << body << "</svg>";
    }
    // A fresh run: new assets, new renderer, the same cache folder; `use` gets its renderer and scene.
    template <class F>
    void run(F&& use) {
        vel::Runtime rt(root.string());
        rt.setLogSink([](const std::string&) {});
        vel::RendererOptions ro;
        ro.hidden = true;
        ro.rasterCache = (root / "cache").string();
        vel::SdlRenderer r(rt.assets(), ro);
        auto scene = vel::loadSceneFile(rt, "scenes/s.json");
        use(r, *scene);
    }
    vel::Image draw() {
        vel::Image img;
        run([&](vel::SdlRenderer& r, vel::Scene& scene) {
            r.prepare(scene);
            std::string why;
            EXPECT_TRUE(r.renderToImage(scene, 160, 90, img, why)) << why;
        });
        return img;
    }
    int cached() const {
        int n = 0;
        if (fs::exists(root / "cache"))
            for (const auto& e : fs::directory_iterator(root / "cache")) n += e.path().extension() == ".png";
        return n;
    }
    fs::path root;
};

std::uint32_t centre(const vel::Image& img) {
    return img.argb[static_cast<std::size_t>(img.height / 2) * static_cast<std::size_t>(img.width) +
                    static_cast<std::size_t>(img.width / 2)];
}

}  // namespace

TEST_F(RasterCache, ASecondRunDrawsFromTheKeptRasterExactlyAsTheFirst) {
    const vel::Image first = draw();
    EXPECT_EQ(cached(), 1);
    const vel::Image second = draw();
    EXPECT_EQ(cached(), 1);
    EXPECT_EQ(first.argb, second.argb);
    EXPECT_GT((centre(first) >> 8) & 0xff, (centre(first) >> 16) & 0xff);   // the green dot
}

TEST_F(RasterCache, AnEditedPictureIsRasterisedAfresh) {
    draw();
    svg(R"(<circle cx="50" cy="50" r="40" fill="#c22"/>)");
    const vel::Image edited = draw();
    EXPECT_EQ(cached(), 2);
    EXPECT_GT((centre(edited) >> 16) & 0xff, (centre(edited) >> 8) & 0xff);   // now red
}

TEST_F(RasterCache, ABrokenFileInTheFolderIsIgnored) {
    const vel::Image first = draw();
    for (const auto& e : fs::directory_iterator(root / "cache")) std::ofstream(e.path(), std::ios::trunc) << "not a png";
    EXPECT_EQ(draw().argb, first.argb);
}

// On a 768-pixel screen a 200x50 picture is asked for at 154x38, and SDL_image, keeping its
// shape, draws 152x38: that is drawn, but not kept, where the next run would find it two
// pixels off and say the folder is damaged.
TEST_F(RasterCache, ARasterDrawnSmallerThanAskedIsNotKept) {
    std::ofstream(root / "art" / "bar.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="50" viewBox="0 0 200 50"><rect width="200" height="50" fill="#2a8"/></svg>)";
    fs::create_directories(root / "cache");
    vel::AssetStore assets(root.string());
    for (int run = 0; run < 2; ++run) {
        vel::RasterJob j = vel::planRaster(assets, "art/bar.svg", 0.768f, {(root / "cache").string(), {}});
        ASSERT_TRUE(j.ok);
        EXPECT_EQ(j.width, 154);
        vel::rasterise(j);
        ASSERT_NE(j.surf, nullptr) << run;
        EXPECT_LE(j.surf->w, j.width);
        SDL_FreeSurface(j.surf);
        EXPECT_EQ(cached(), 0) << run;
    }
}

// What a browser page decodes ahead for the first scene: the files of its pictures, by the names
// the renderer keeps them under, each once.
TEST_F(RasterCache, TheScenesPicturesAreNamedByTheirKeptRasters) {
    std::ofstream(root / "art" / "sky.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="1200" height="600" viewBox="0 0 1200 600"><rect width="1200" height="600" fill="#8ce"/></svg>)";
    std::ofstream(root / "scenes" / "s.json")
        << R"({"objects": [{"id": "cam", "name": "Main Camera", "tag": "MainCamera", "camera": {"clear": [1, 1, 1, 1]}},
               {"id": "sky", "name": "Sky", "sprite": {"image": "art/sky.svg", "size": [12, 6]}},
               {"id": "dot", "name": "Dot", "sprite": {"image": "art/dot.svg", "size": [1, 1]}},
               {"id": "dot2", "name": "Dot", "sprite": {"image": "art/dot.svg", "size": [2, 2]}}]})";
    run([&](vel::SdlRenderer& r, vel::Scene& scene) {
        const std::vector<std::string> files = r.rasterFiles(scene);
        ASSERT_EQ(files.size(), 2u);
        r.prepare(scene);
        for (const std::string& f : files) {
            EXPECT_EQ(f.find('/'), std::string::npos) << f;
            EXPECT_TRUE(fs::exists(root / "cache" / f)) << f;
        }
    });
    EXPECT_EQ(cached(), 2);
}
