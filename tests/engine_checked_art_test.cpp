// Art the build has loaded is not test-loaded again by the game; anything else still is.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets.hpp"

namespace fs = std::filesystem;

namespace {

// Checks that a list of already checked art spares the game a second test load only while the
// picture's bytes stay as they were. Before each test one store checks an SVG and writes the list;
// the test then alters the list or the picture and gives a fresh store the list before asking it
// about the picture. The two stores share nothing but the files under the temporary root, so a
// result can come only from the list or from a new check.
class CheckedArt : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests run side by side out of each other's folders; the
        // removal below clears what a killed run with the same id may have left.
        root = fs::temp_directory_path() / ("velmora-checked-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "art");
        write("art/good.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100"><rect width="200" height="100"/></svg>)");
        list = (root / "checked-art.txt").string();
        // What the build does: check the art, write down what checked out.
        vel::AssetStore build(root.string());
        std::string why;
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a list
        // that was not written.
        ASSERT_TRUE(build.checkImage("art/good.svg", why)) << why;
        ASSERT_TRUE(build.writeCheckedArt(list, why)) << why;
    }
    void TearDown() override { fs::remove_all(root); }
    // The temporary stream closes at the end of the statement, so the text is on file before a
    // store reads it.
    void write(const std::string& rel, const std::string& text) { std::ofstream(root / rel, std::ios::binary) << text; }
    static std::string readAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path root;
    std::string list;
};

TEST_F(CheckedArt, ArtTheBuildLoadedIsTakenAtItsWordWithItsSize) {
    // The list's size, not the file's: shows that the picture was not read for its size again.
    std::string text = readAll(list);
    // The list holds 200 by 100 pixels as "2 1", one unit for 100 pixels. Turning it into "3 1"
    // makes a width the SVG itself could not give.
    const std::size_t at = text.find(" 2 1 art/good.svg");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 4, " 3 1");
    write("checked-art.txt", text);
    fs::last_write_time(root / "art/good.svg", fs::last_write_time(root / "art/good.svg") + std::chrono::hours(1));

    vel::AssetStore game(root.string());
    EXPECT_EQ(game.trustCheckedArt(list), 1u);
    std::string why;
    EXPECT_TRUE(game.checkImage("art/good.svg", why)) << why;
    EXPECT_FLOAT_EQ(game.naturalSize("art/good.svg").x, 3.0f) << "touched, not changed: still trusted";
}

TEST_F(CheckedArt, APictureChangedInPlaceWithItsTimeRestoredIsCheckedAgain) {
    // Same length and time, other bytes: the rasteriser cannot load them, and the game must see it.
    const auto stamp = fs::last_write_time(root / "art/good.svg");
    // The length is taken before write() opens and empties the file, so the new content is as long
    // as the old.
    write("art/good.svg", std::string(fs::file_size(root / "art/good.svg"), 'x'));
    fs::last_write_time(root / "art/good.svg", stamp);

    vel::AssetStore game(root.string());
    // The entry still counts as one, though its picture has changed by now; the mismatch shows
    // only in checkImage.
    ASSERT_EQ(game.trustCheckedArt(list), 1u);
    std::string why;
    EXPECT_FALSE(game.checkImage("art/good.svg", why));
    EXPECT_EQ(why, "the SVG has no width and height");
}

TEST_F(CheckedArt, AnEditedPictureIsCheckedAgain) {
    // Without width and height the SVG fails a real check, so wrongly trusting the old entry would
    // show as a pass.
    write("art/good.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"200\" height=\"100\"/></svg>");
    vel::AssetStore game(root.string());
    ASSERT_EQ(game.trustCheckedArt(list), 1u);
    std::string why;
    EXPECT_FALSE(game.checkImage("art/good.svg", why));
    EXPECT_EQ(why, "the SVG has no width and height");
}

TEST_F(CheckedArt, AMissingOrDamagedListTrustsNothing) {
    const std::string good = readAll(list);
    // The good entry without its header line, so that the first two cases fail for the header or
    // the added "12x" alone.
    const std::string line = good.substr(good.find('\n') + 1);
    const struct {
        const char* name;
        std::string text;
        const char* why;
    } lists[] = {
        {"another format", "velmora checked art 3\n" + line, "line 1 is not"},
        {"a number that is not one", "velmora checked art 5\n12x " + line, "line 2 is not \"bytes stamp width height path\""},
        {"no path", "velmora checked art 5\n10 00000000000000ab 2 1 \n", "line 2 is not"},
        {"a zero size", "velmora checked art 5\n10 00000000000000ab 0 1 art/good.svg\n", "out of bounds"},
        {"an endless size", "velmora checked art 5\n10 00000000000000ab inf 1 art/good.svg\n", "out of bounds"},
        {"a size beyond any texture", "velmora checked art 5\n10 00000000000000ab 4e4 1 art/good.svg\n", "out of bounds"},
        {"a huge size", "velmora checked art 5\n10 00000000000000ab 1 1e30 art/good.svg\n", "out of bounds"},
        {"not a number", "velmora checked art 5\n10 00000000000000ab nan 1 art/good.svg\n", "out of bounds"},
        {"more bytes than an SVG may have", "velmora checked art 5\n99999999999 00000000000000ab 1 1 art/good.svg\n",
         "out of bounds"},
        {"a clip of more bytes than a clip may have", "velmora checked art 5\n99999999999 00000000000000ab 0 0 sound/x.ogg\n",
         "out of bounds"},
        {"a path that leaves the folder", "velmora checked art 5\n10 00000000000000ab 1 1 ../x.svg\n", "outside the assets folder"},
        {"empty", "", "the list is empty"},
    };
    for (const auto& l : lists) {
        std::ofstream(list, std::ios::binary | std::ios::trunc) << l.text;
        // A new store for each list, so that no entry or message carries over from the case
        // before.
        vel::AssetStore game(root.string());
        std::string why;
        EXPECT_EQ(game.trustCheckedArt(list, why), 0u) << l.name;
        EXPECT_NE(why.find(l.why), std::string::npos) << l.name << ": " << why;
    }
    vel::AssetStore game(root.string());
    std::string why;
    EXPECT_EQ(game.trustCheckedArt((root / "none.txt").string(), why), 0u);
    EXPECT_EQ(why, "") << "no list is not a damaged one";
}

}  // namespace
