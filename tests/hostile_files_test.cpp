// The files around the scenes, damaged as a hostile tester would: FIFOs, links to /dev/zero,
// oversize, truncated files and lying numbers. Every run ends in bounded time and memory, refuses
// with one line what it cannot use, and heals from what it can (build outputs, the data folder).
#include <gtest/gtest.h>

#include "engine/graphics.hpp"
#include "run_program.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using velrun::RunResult;
using velrun::runProgram;
using velrun::velmoraLines;

std::string readAll(const fs::path& p) { return velrun::slurp(p); }
void writeAll(const fs::path& p, const std::string& text) { velrun::spill(p, text); }

// Ways to damage a file in place.
using Damage = std::function<void(const fs::path&)>;

Damage fifo() {
    return [](const fs::path& p) {
        fs::remove(p);
        ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
    };
}
Damage linkToDevZero() {
    return [](const fs::path& p) {
        fs::remove(p);
        fs::create_symlink("/dev/zero", p);
    };
}
Damage aFolder() {
    return [](const fs::path& p) {
        fs::remove(p);
        fs::create_directories(p / "inside");
    };
}
// Sparse: costs no disk, but says it is this large.
Damage oversize(std::uintmax_t bytes) {
    return [bytes](const fs::path& p) {
        fs::remove(p);
        std::ofstream(p, std::ios::binary) << "x";
        fs::resize_file(p, bytes);
    };
}
Damage truncated() {
    return [](const fs::path& p) {
        const std::string t = readAll(p);
        writeAll(p, t.substr(0, t.size() / 2));
    };
}
Damage emptied() {
    return [](const fs::path& p) { writeAll(p, ""); };
}
Damage edited(std::function<std::string(std::string)> edit) {
    return [edit](const fs::path& p) { writeAll(p, edit(readAll(p))); };
}

// Every field `index` (0-based after the leading "g") of every glyph line set to `value`.
Damage glyphField(int index, std::string value) {
    return edited([index, value](std::string text) {
        std::istringstream in(text);
        std::string out, line;
        while (std::getline(in, line)) {
            if (line.rfind("g ", 0) == 0) {
                std::istringstream f(line);
                std::vector<std::string> parts;
                for (std::string w; f >> w;) parts.push_back(w);
                if (static_cast<int>(parts.size()) > index + 1) parts[static_cast<std::size_t>(index + 1)] = value;
                line.clear();
                for (const auto& w : parts) line += (line.empty() ? "" : " ") + w;
            }
            out += line + "\n";
        }
        return out;
    });
}

// A PNG of w x h in one colour, made here.
std::string solidPng(int w, int h);

struct Case;
void PrintTo(const Case& c, std::ostream* os);

struct Case {
    const char* name;
    const char* file;     // relative to the installation: "bin/rasters/...", "assets/...", or "*raster"
    Damage damage;
    int exit;             // 0: played (drawn as a clean run draws it); else refused
    const char* says;     // the one line names this; nullptr: no line expected at all
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// An installed game: the program with its rasters beside it, and a copy of the assets.
class HostileFiles : public ::testing::TestWithParam<Case> {
protected:
    static fs::path base() {
        return fs::temp_directory_path() / ("velmora-hostile-" + std::to_string(::getpid()));
    }
    static void install(const fs::path& root) {
        fs::create_directories(root / "bin");
        const fs::path program(VELMORA_BINARY);
        fs::copy_file(program, root / "bin" / "velmora");
        fs::copy(program.parent_path() / "rasters", root / "bin" / "rasters", fs::copy_options::recursive);
        // With their times: the glyph sheet is known by its font file's size and time.
        const std::string copy = "cp -a '" + std::string(VELMORA_TEST_ASSETS) + "' '" + (root / "assets").string() + "'";
        ASSERT_EQ(std::system(copy.c_str()), 0) << copy;
    }
    // A clean run's screenshot of stage 1, once for all cases.
    static void SetUpTestSuite() {
        fs::remove_all(base());
        install(base() / "clean");
        const RunResult r = play(base() / "clean", {});
        ASSERT_EQ(r.status, 0) << r.output;
        clean() = readAll(base() / "clean" / "shot.png");
    }
    static void TearDownTestSuite() { fs::remove_all(base()); }
    static std::string& clean() {
        static std::string shot;
        return shot;
    }

    static RunResult play(const fs::path& root, std::vector<std::string> env, bool givenDataDir = true) {
        std::vector<std::string> argv = {(root / "bin" / "velmora").string(), "--headless", "--scene", "2", "--frames", "2",
                                         "--assets", (root / "assets").string(), "--screenshot", (root / "shot.png").string()};
        if (givenDataDir) argv.insert(argv.end(), {"--data-dir", (root / "data").string()});
        if (env.empty()) env = {"HOME=" + (root / "home").string()};
        return runProgram(argv, env, root / "out.txt");
    }
};

TEST_P(HostileFiles, EndInBoundedTimeAndMemoryAndSayWhatIsWrong) {
    const Case& c = GetParam();
    const fs::path root = base() / c.name;
    fs::remove_all(root);
    install(root);
    if (std::string(c.file) == "*raster") {
        for (const auto& e : fs::directory_iterator(root / "bin" / "rasters"))
            if (e.path().extension() == ".png") c.damage(e.path());
    } else if (std::string(c.file) == "*cache") {
        // No build rasters: what an earlier run kept in the data folder stands in for them.
        fs::create_directories(root / "data" / "raster-cache");
        for (const auto& e : fs::directory_iterator(root / "bin" / "rasters"))
            if (e.path().extension() == ".png") {
                const fs::path kept = root / "data" / "raster-cache" / e.path().filename();
                fs::copy_file(e.path(), kept);
                c.damage(kept);
            }
        for (const auto& e : std::vector<fs::path>(fs::directory_iterator(root / "bin" / "rasters"), {}))
            if (e.extension() == ".png") fs::remove(e);
    } else {
        c.damage(root / c.file);
    }
    const RunResult r = play(root, {});
    ASSERT_FALSE(r.timedOut) << "still running after 10 s";
#ifndef __SANITIZE_ADDRESS__   // the sanitizer's shadow memory is counted too
    EXPECT_LT(r.peakKiB, 300 * 1024) << "peak memory";
#endif
    EXPECT_EQ(r.status, c.exit) << r.output;
    if (c.says) {
        EXPECT_EQ(velmoraLines(r.output), 1) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    } else {
        EXPECT_EQ(velmoraLines(r.output), 0) << r.output;
    }
    if (c.exit == 0) {
        EXPECT_EQ(readAll(root / "shot.png"), clean()) << "drawn as a clean run draws it";
    } else {
        EXPECT_EQ(r.output.find("INFO"), std::string::npos) << "a refused run prints its one line only: " << r.output;
    }
}

constexpr std::uintmax_t kMiB = 1024 * 1024;
const char* const kRefusedRaster = "damaged rasters are drawn again from their SVG";
const char* const kRefusedGlyphs = "labels are drawn with the font";
const char* const kRefusedList = "every picture is checked";

INSTANTIATE_TEST_SUITE_P(
    Kinds, HostileFiles,
    ::testing::Values(
        // The scene list, a scene and a controller: refused, naming the file.
        Case{"list_fifo", "assets/scenes/scenes.json", fifo(), 2, "scenes/scenes.json: cannot read the scene list: not a regular file (a FIFO)"},
        Case{"list_zero", "assets/scenes/scenes.json", linkToDevZero(), 2, "not a regular file (a character device)"},
        Case{"list_folder", "assets/scenes/scenes.json", aFolder(), 2, "not a regular file (a folder)"},
        Case{"list_oversize", "assets/scenes/scenes.json", oversize(2 * kMiB), 2, "larger than a scene list may be (2 MiB, at most 64 KiB)"},
        Case{"list_truncated", "assets/scenes/scenes.json", truncated(), 2, "scenes/scenes.json: not valid JSON"},
        Case{"scene_fifo", "assets/scenes/stage1.json", fifo(), 2, "scenes/stage1.json: cannot read the scene file: not a regular file (a FIFO)"},
        Case{"scene_zero", "assets/scenes/stage1.json", linkToDevZero(), 2, "scenes/stage1.json: cannot read the scene file"},
        Case{"scene_oversize", "assets/scenes/stage1.json", oversize(1100 * kMiB), 2, "larger than a scene may be (1.07 GiB"},
        Case{"scene_truncated", "assets/scenes/stage1.json", truncated(), 2, "scenes/stage1.json"},
        Case{"controller_fifo", "assets/anim/girl.json", fifo(), 2, "animator controller \"anim/girl.json\": not a regular file (a FIFO)"},
        Case{"controller_zero", "assets/anim/girl.json", linkToDevZero(), 2, "animator controller \"anim/girl.json\""},
        Case{"controller_oversize", "assets/anim/girl.json", oversize(64 * kMiB), 2, "larger than an animator controller may be"},
        // The build's rasters: drawn again from their SVGs, said once.
        Case{"rasters_fifo", "*raster", fifo(), 0, kRefusedRaster},
        Case{"rasters_zero", "*raster", linkToDevZero(), 0, kRefusedRaster},
        Case{"rasters_oversize", "*raster", oversize(40 * kMiB), 0, kRefusedRaster},
        Case{"rasters_truncated", "*raster", truncated(), 0, kRefusedRaster},
        Case{"rasters_bomb", "*raster", edited([](std::string) { return solidPng(8192, 8192); }), 0, kRefusedRaster},
        Case{"rasters_other_picture", "*raster", edited([](std::string) { return solidPng(1281, 720); }), 0, kRefusedRaster},
        // The build's glyph sheet: labels drawn with the font instead, pixel for pixel as the sheet draws them.
        Case{"glyphs_fifo", "bin/rasters/glyphs-46.txt", fifo(), 0, kRefusedGlyphs},
        Case{"glyphs_zero", "bin/rasters/glyphs-46.a8", linkToDevZero(), 0, kRefusedGlyphs},
        Case{"glyphs_huge_sheet", "bin/rasters/glyphs-46.a8", oversize(1100 * kMiB), 0, kRefusedGlyphs},
        Case{"glyphs_truncated_sheet", "bin/rasters/glyphs-46.a8", truncated(), 0, kRefusedGlyphs},
        Case{"glyphs_huge_advance", "bin/rasters/glyphs-46.txt", glyphField(5, "2147483000"), 0, kRefusedGlyphs},
        Case{"glyphs_huge_origin", "bin/rasters/glyphs-46.txt", glyphField(4, "2147483000"), 0, kRefusedGlyphs},
        Case{"glyphs_y_near_the_limit", "bin/rasters/glyphs-46.txt", glyphField(2, "2147483640"), 0, kRefusedGlyphs},
        Case{"glyphs_negative_x", "bin/rasters/glyphs-46.txt", glyphField(1, "-5"), 0, kRefusedGlyphs},
        Case{"glyphs_not_numbers", "bin/rasters/glyphs-46.txt", glyphField(3, "wide"), 0, kRefusedGlyphs},
        Case{"glyphs_huge_height", "bin/rasters/glyphs-46.txt",
             edited([](std::string t) {
                 const std::size_t eol = t.find('\n');
                 const std::size_t sp = t.rfind(' ', eol);
                 return t.substr(0, sp + 1) + "2147483647" + t.substr(eol);
             }),
             0, kRefusedGlyphs},
        // The build's list of checked art: every picture checked in full instead.
        Case{"art_list_fifo", "bin/rasters/checked-art.txt", fifo(), 0, kRefusedList},
        Case{"art_list_zero", "bin/rasters/checked-art.txt", linkToDevZero(), 0, kRefusedList},
        Case{"art_list_oversize", "bin/rasters/checked-art.txt", oversize(8 * kMiB), 0, kRefusedList},
        Case{"art_list_endless_size", "bin/rasters/checked-art.txt",
             edited([](std::string t) {
                 const std::size_t at = t.find(" art/backdrops/farm_backdrop.svg");
                 const std::size_t h = t.rfind(' ', t.rfind(' ', at - 1) - 1);
                 return t.substr(0, h) + " inf inf" + t.substr(at);
             }),
             0, kRefusedList},
        // What a run keeps in the data folder: refused in silence and made again.
        Case{"cache_fifos", "*cache", fifo(), 0, kRefusedRaster},
        Case{"cache_bombs", "*cache", edited([](std::string) { return solidPng(8192, 8192); }), 0, kRefusedRaster}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

std::uint32_t crc(const std::string& bytes) {
    std::uint32_t c = 0xffffffffu;
    for (unsigned char ch : bytes) {
        c ^= ch;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xffffffffu;
}

std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string chunk(const std::string& type, const std::string& data) {
    return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(crc(type + data));
}

// Stored (uncompressed) deflate blocks of rows of one grey pixel value: big pictures stay cheap
// to make, and the decoder must still be kept from them by their header.
std::string solidPng(int w, int h) {
    const std::string row = std::string(1, '\0') + std::string(static_cast<std::size_t>(w) * 4, '\x80');
    std::string raw;
    const int rows = std::min(h, 4);   // enough to start decoding; the header claims the rest
    for (int y = 0; y < rows; ++y) raw += row;
    std::string z = "\x78\x01";
    for (std::size_t at = 0; at < raw.size(); at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z += static_cast<char>(at + n >= raw.size() ? 1 : 0);
        z += static_cast<char>(n & 0xff);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xff);
        z += static_cast<char>((~n >> 8) & 0xff);
        z += raw.substr(at, n);
    }
    std::uint32_t a = 1, b = 0;
    for (unsigned char ch : raw) {
        a = (a + ch) % 65521;
        b = (b + a) % 65521;
    }
    z += be32((b << 16) | a);
    std::string ihdr = be32(static_cast<std::uint32_t>(w)) + be32(static_cast<std::uint32_t>(h));
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", z) + chunk("IEND", "");
}

// The data folder cannot be had: a private temporary one is used and said once, never the folder
// the game was started in.
TEST(HostileDataFolder, NoHomeForItFallsBackToAPrivateTemporaryFolderSaidOnce) {
    const fs::path root = fs::temp_directory_path() / ("velmora-nohome-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "cwd");
    fs::create_directories(root / "readonly");
    ::chmod((root / "readonly").c_str(), 0555);
    const std::string program = VELMORA_BINARY;
    const std::string tmp = "TMPDIR=" + (root / "tmp").string();
    fs::create_directories(root / "tmp");
    for (const std::vector<std::string>& env :
         {std::vector<std::string>{tmp, "HOME", "XDG_DATA_HOME"},
          std::vector<std::string>{tmp, "XDG_DATA_HOME", "HOME=" + (root / "readonly").string()}}) {
        SCOPED_TRACE(env.back());
        const fs::path cwd = fs::current_path();
        fs::current_path(root / "cwd");
        const RunResult r = runProgram({program, "--headless", "--scene", "2", "--frames", "2", "--screenshot", (root / "s.png").string()},
                                 env, root / "out.txt");
        fs::current_path(cwd);
        if (::geteuid() == 0 && env.back() != "XDG_DATA_HOME") continue;   // root writes into read-only folders
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(velmoraLines(r.output), 1) << r.output;
        EXPECT_NE(r.output.find("screenshots and the raster cache go to \"" + (root / "tmp").string() + "/velmora-"),
                  std::string::npos)
            << r.output;
        EXPECT_TRUE(fs::is_empty(root / "cwd")) << "nothing where the game was started";
    }
    ::chmod((root / "readonly").c_str(), 0755);
    fs::remove_all(root);
}

// An assets folder beside the program that is there but broken is used, and refused: never passed
// over for another one.
TEST(HostileAssetsFolder, ABrokenFolderBesideTheProgramIsNotPassedOver) {
    const fs::path root = fs::temp_directory_path() / ("velmora-assets-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "assets" / "scenes");
    fs::copy_file(VELMORA_BINARY, root / "velmora");
    fs::create_symlink(root / "assets" / "scenes" / "gone.json", root / "assets" / "scenes" / "scenes.json");
    const std::string program = (root / "velmora").string();
    const std::vector<std::string> env = {"HOME=" + (root / "home").string()};
    const RunResult check = runProgram({program, "--check-scenes"}, env, root / "out.txt");
    EXPECT_EQ(check.status, 2) << check.output;
    EXPECT_NE(check.output.find("scenes/scenes.json: cannot read the scene list: no such file (in " + (root / "assets").string()),
              std::string::npos)
        << check.output;
    const RunResult help = runProgram({program, "--help"}, env, root / "out.txt");
    EXPECT_NE(help.output.find("assets: " + (root / "assets").string() + " (found beside the program)"), std::string::npos)
        << help.output;
    fs::remove_all(root);
}

// A headless run ends on SIGTERM or SIGINT within a frame, says so, writes its dump marked as
// interrupted and exits with the signal's status.
TEST(HeadlessSignals, EndTheRunPromptlyWithAnInterruptedDump) {
    const fs::path root = fs::temp_directory_path() / ("velmora-signals-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    for (const auto& [sig, name] : {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGINT, "SIGINT"}}) {
        SCOPED_TRACE(name);
        const RunResult r = runProgram({VELMORA_BINARY, "--headless", "--scene", "2", "--frames", "10000000", "--data-dir",
                                        (root / "data").string(), "--dump", (root / "dump.json").string()},
                                       {"HOME=" + (root / "home").string()}, root / "out.txt", 10.0, sig);
        ASSERT_FALSE(r.timedOut) << "still running 2 s after " << name;
        EXPECT_EQ(r.status, 128 + sig) << r.output;
        EXPECT_NE(r.output.find(std::string("velmora: stopped by ") + name + " after frame "), std::string::npos) << r.output;
        const std::string dump = readAll(root / "dump.json");
        EXPECT_NE(dump.find(std::string("\"interrupted\": \"") + name + "\""), std::string::npos) << dump.substr(0, 200);
        fs::remove(root / "dump.json");
    }
    fs::remove_all(root);
}

// Pictures as large as the renderer takes, as many as a scene names: the check reads each a row at
// a time, the scene's pictures together are bounded, and a scene within the bound is drawn in
// bounded memory.
TEST(HostilePictures, LargePicturesAreCheckedInBoundedMemoryAndBoundedTogether) {
    const fs::path root = fs::temp_directory_path() / ("velmora-pictures-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "art");
    vel::Image big;
    big.width = 4096;
    big.height = 1200;
    big.argb.assign(static_cast<std::size_t>(big.width) * static_cast<std::size_t>(big.height), 0xff336699u);
    std::string objects = R"({"id": "cam", "name": "Main Camera", "tag": "MainCamera", "camera": {}})";
    for (int i = 0; i < 5; ++i) {
        big.argb[static_cast<std::size_t>(i)] = 0xff000000u + static_cast<std::uint32_t>(i);   // each its own file
        const auto png = vel::encodePng(big);
        writeAll(root / "art" / ("big" + std::to_string(i) + ".png"), std::string(png.begin(), png.end()));
        objects += R"(, {"id": "p)" + std::to_string(i) + R"(", "name": "P", "sprite": {"image": "art/big)" + std::to_string(i) + R"(.png"}})";
    }
    auto scene = [&](int pictures) {
        std::string text = R"({"objects": [)" + objects.substr(0, objects.find(", {\"id\": \"p" + std::to_string(pictures))) + "]}";
        writeAll(root / "scenes" / "s.json", text);
        writeAll(root / "scenes" / "scenes.json", R"({"scenes": ["scenes/s.json"]})");
    };
    const std::string program = VELMORA_BINARY;
    const std::vector<std::string> common = {program, "--assets", root.string()};

    scene(5);   // 24.6 million pixels
    RunResult r = runProgram({program, "--assets", root.string(), "--check-scenes"}, {}, root / "out.txt");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("object \"p4\" (\"P\"): field \"sprite.image\": with image \"art/big4.png\" the scene's "
                            "pictures come to 24.6 million pixels; at most 24 million"),
              std::string::npos)
        << r.output;
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(r.peakKiB, 100 * 1024) << "the check keeps no picture whole";
#endif

    scene(4);   // 19.7 million pixels: drawn
    r = runProgram({program, "--assets", root.string(), "--headless", "--frames", "1", "--data-dir", (root / "data").string(),
                    "--screenshot", (root / "shot.png").string()},
                   {}, root / "out.txt");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(velmoraLines(r.output), 0) << r.output;
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(r.peakKiB, 300 * 1024) << "peak memory";
#endif
    fs::remove_all(root);
}

}  // namespace
