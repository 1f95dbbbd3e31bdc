// The label font when it is not a font: refused at once with what is wrong by the font check, by
// --check-scenes for a scene with labels, and said once by a run whose labels it cannot draw,
// which then does not exit 0.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.hpp"
#include "engine/font_file.hpp"

namespace fs = std::filesystem;

namespace {

using velrun::slurp;
using velrun::spill;

std::uint32_t be32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    return v;
}

// The font with every outline in its glyf table wiped: it opens, and its glyphs come out blank.
std::string blankOutlines(std::string font) {
    const unsigned tables = static_cast<unsigned char>(font[4]) << 8 | static_cast<unsigned char>(font[5]);
    for (unsigned t = 0; t < tables; ++t) {
        const std::size_t entry = 12 + 16 * t;
        if (font.compare(entry, 4, "glyf") == 0) {
            const std::uint32_t at = be32(font, entry + 8), bytes = be32(font, entry + 12);
            std::fill(font.begin() + at, font.begin() + at + bytes, '\0');
        }
    }
    return font;
}

std::string noise(std::size_t n) {
    std::mt19937 rng(5);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

using Make = std::function<void(const fs::path&)>;
Make bytes(std::string b) {
    return [b = std::move(b)](const fs::path& p) { spill(p, b); };
}

struct Case {
    const char* name;
    Make make;
    std::string phrase;   // the start of what is wrong with it
};

std::vector<Case> hostileFonts() {
    const std::string font = slurp(fs::path(VELMORA_TEST_ASSETS) / "fonts" / "DejaVuSans-Bold.ttf");
    return {
        {"zero bytes", bytes(""), "an empty file"},
        {"a folder", [](const fs::path& p) { fs::create_directories(p); }, "not a regular file (a folder)"},
        {"a FIFO without a writer", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "not a regular file (a FIFO)"},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "not a regular file (a character device)"},
        {"a link to nowhere", [](const fs::path& p) { fs::create_symlink("nowhere.ttf", p); }, "no such file"},
        {"33 MiB",
         [](const fs::path& p) {
             const int fd = ::open(p.c_str(), O_CREAT | O_WRONLY, 0600);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::ftruncate(fd, 33 << 20), 0);   // sparse: no disk spent
             ::close(fd);
         },
         "larger than a font may be (33 MiB, at most 32 MiB)"},
        {"random bytes", bytes(noise(font.size())), "not a font SDL_ttf can open"},
        {"cut short", bytes(font.substr(0, 20000)), "not a font SDL_ttf can open"},
        {"outlines wiped", bytes(blankOutlines(font)), "its glyphs do not draw (\"A\" comes out blank)"},
    };
}

using velrun::linesStarting;
using velrun::RunResult;
using velrun::runVelmora;

class Fonts : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("velmora-fonts-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        spill(dir / "scenes" / "scenes.json", R"({"scenes": ["scenes/title.json", "scenes/plain.json"]})");
        const std::string camera = R"({"id": "camera", "name": "Main Camera", "tag": "MainCamera", "camera": {}})";
        spill(dir / "scenes" / "title.json",
              R"({"objects": [)" + camera + R"(, {"id": "title", "name": "Title", "label": {"text": "Hello"}}]})");
        spill(dir / "scenes" / "plain.json", R"({"objects": [)" + camera + "]}");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Puts a case's font where the game looks for its label font.
    fs::path place(const Case& c) {
        fs::remove_all(dir / "fonts");
        fs::create_directories(dir / "fonts");
        const fs::path font = dir / "fonts" / "DejaVuSans-Bold.ttf";
        c.make(font);
        return font;
    }
    fs::path dir;
};

}  // namespace

TEST_F(Fonts, EveryHostileFontIsRefusedAtOnceWithWhatIsWrong) {
    for (const Case& c : hostileFonts()) {
        SCOPED_TRACE(c.name);
        const fs::path font = place(c);
        std::string why;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(vel::checkFont(font.string(), why));
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
        EXPECT_EQ(why.rfind(c.phrase, 0), 0u) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos);
    }
    std::string why;
    EXPECT_TRUE(vel::checkFont(std::string(VELMORA_TEST_ASSETS) + "/fonts/DejaVuSans-Bold.ttf", why)) << why;
}

// A font that opens keeps its bytes: text drawn long after opening comes out whole.
TEST_F(Fonts, AnOpenedFontDrawsFromItsOwnCopyOfTheFile) {
    const fs::path font = dir / "copy.ttf";
    fs::copy_file(fs::path(VELMORA_TEST_ASSETS) / "fonts" / "DejaVuSans-Bold.ttf", font);
    vel::FontFile f;
    std::string why;
    ASSERT_TRUE(f.open(font.string(), 32, why)) << why;
    spill(font, "");   // the file emptied under it
    SDL_Surface* s = f.lib()->renderUtf8Blended(f.font(), "Well done!", SDL_Color{255, 255, 255, 255});
    ASSERT_TRUE(s) << SDL_GetError();
    EXPECT_GT(s->w, 100);
    SDL_FreeSurface(s);
}

// Through the game: the scene check fails the scene with labels (not the one without), naming
// the font, and a screenshot of it says once that its labels went undrawn and exits 1.
TEST_F(Fonts, TheGameNamesTheFontOnceAndDoesNotSucceedWithoutIt) {
    for (const Case& c : hostileFonts()) {
        SCOPED_TRACE(c.name);
        const fs::path font = place(c);
        const std::string said = "label font \"" + font.string() + "\": " + c.phrase;

        const RunResult check = runVelmora("--check-scenes --assets " + dir.string());
        EXPECT_EQ(check.status, 2) << check.output;
        EXPECT_LT(check.seconds, 10.0);
        const auto fails = linesStarting(check.output, "FAIL  ");
        ASSERT_EQ(fails.size(), 1u) << check.output;
        EXPECT_EQ(fails[0].rfind("FAIL  scenes/title.json: " + said, 0), 0u) << fails[0];
        EXPECT_EQ(linesStarting(check.output, "ok    scenes/plain.json").size(), 1u) << check.output;

        const RunResult shot = runVelmora("--headless --frames 2 --assets " + dir.string() + " --data-dir " +
                                          (dir / "data").string() + " --screenshot " + (dir / "shot.png").string());
        EXPECT_EQ(shot.status, 1) << shot.output;
        EXPECT_LT(shot.seconds, 10.0);
        const auto lines = linesStarting(shot.output, "velmora: ");
        ASSERT_EQ(lines.size(), 1u) << shot.output;
        EXPECT_EQ(lines[0].rfind("velmora: " + said, 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("; labels go undrawn"), std::string::npos) << lines[0];
    }
    // The font itself, where it was: both pass.
    fs::remove_all(dir / "fonts");
    fs::create_directories(dir / "fonts");
    fs::copy_file(fs::path(VELMORA_TEST_ASSETS) / "fonts" / "DejaVuSans-Bold.ttf", dir / "fonts" / "DejaVuSans-Bold.ttf");
    const RunResult check = runVelmora("--check-scenes --assets " + dir.string());
    EXPECT_EQ(check.status, 0) << check.output;
    const RunResult shot = runVelmora("--headless --frames 2 --assets " + dir.string() + " --data-dir " +
                                      (dir / "data").string() + " --screenshot " + (dir / "shot.png").string());
    EXPECT_EQ(shot.status, 0) << shot.output;
    EXPECT_TRUE(linesStarting(shot.output, "velmora: ").empty()) << shot.output;
}
