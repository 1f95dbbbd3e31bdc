// Art the build has loaded is not test-loaded again by the game; anything else still is.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets.hpp"

namespace fs = std::filesystem;

namespace {

class CheckedArt : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("velmora-checked-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "art");
        write("art/good.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100"><rect width="200" height="100"/></svg>)");
        list = (root / "checked-art.txt").string();
        // What the build does: check the art, write down what checked out.
        vel::AssetStore build(root.string());
        std::string why;
        ASSERT_TRUE(build.checkImage("art/good.svg", why)) << why;
        ASSERT_TRUE(build.writeCheckedArt(list, why)) << why;
    }
    void TearDown() override { fs::remove_all(root); }
    void write(const std::string& rel, const std::string& text) { std::ofstream(root / rel, std::ios::binary) << text; }

    fs::path root;
    std::string list;
};

TEST_F(CheckedArt, ArtTheBuildLoadedIsTakenAtItsWordWithItsSize) {
    // Replaced by text the rasteriser cannot load, with the size and time of the checked file:
    // trusted, which shows that it was not loaded again.
    const auto stamp = fs::last_write_time(root / "art/good.svg");
    write("art/good.svg", std::string(fs::file_size(root / "art/good.svg"), 'x'));
    fs::last_write_time(root / "art/good.svg", stamp);

    vel::AssetStore game(root.string());
    EXPECT_EQ(game.trustCheckedArt(list), 1u);
    std::string why;
    EXPECT_TRUE(game.checkImage("art/good.svg", why)) << why;
    EXPECT_FLOAT_EQ(game.naturalSize("art/good.svg").x, 2.0f);
    EXPECT_FLOAT_EQ(game.naturalSize("art/good.svg").y, 1.0f);
}

TEST_F(CheckedArt, AnEditedPictureIsCheckedAgain) {
    write("art/good.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"200\" height=\"100\"/></svg>");
    vel::AssetStore game(root.string());
    ASSERT_EQ(game.trustCheckedArt(list), 1u);
    std::string why;
    EXPECT_FALSE(game.checkImage("art/good.svg", why));
    EXPECT_EQ(why, "the SVG has no width and height");
}

TEST_F(CheckedArt, AMissingOrDamagedListTrustsNothing) {
    std::string good;
    {
        std::ifstream in(list, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string line = good.substr(good.find('\n') + 1);
    const struct {
        const char* name;
        std::string text;
    } lists[] = {
        {"another format", "velmora checked art 2\n" + line},
        {"a number that is not one", "velmora checked art 3\n12x " + line},
        {"no path", "velmora checked art 3\n10 20 2 1 \n"},
        {"a zero size", "velmora checked art 3\n10 20 0 1 art/good.svg\n"},
        {"empty", ""},
    };
    for (const auto& l : lists) {
        std::ofstream(list, std::ios::binary | std::ios::trunc) << l.text;
        vel::AssetStore game(root.string());
        EXPECT_EQ(game.trustCheckedArt(list), 0u) << l.name;
    }
    vel::AssetStore game(root.string());
    EXPECT_EQ(game.trustCheckedArt((root / "none.txt").string()), 0u);
}

}  // namespace
