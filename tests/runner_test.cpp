// The velmora program as a person or a script drives it: exit codes, dump, screenshot, determinism.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/graphics.hpp"
#include "engine/json_doc.hpp"
#include "run_program.hpp"
#include "engine/runtime.hpp"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using velrun::RunResult;
using velrun::runVelmora;
using velrun::velmoraLines;

// The whole file as bytes, newlines untouched, so two dumps can be compared exactly. A file that
// cannot be opened reads as an empty string and not as an error, so a comparison of two dumps also
// needs a check that they hold something or that some runs differ.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Gives each test a scratch folder of its own for scripts, dumps, screenshots and the game's data.
// The game runs as a separate process, so files in this folder and the command line are how a test
// talks to it.
class Runner : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart, and the test's name
        // keeps apart the tests within one process, as in velmora-runner-4242-HelpPrintsUsage.
        dir = fs::temp_directory_path() /
              ("velmora-runner-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process killed before TearDown leaves its folder behind, and its id can come round
        // again. Without this a test could start with old dumps or old game data.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // GoogleTest calls this after a failed ASSERT or a skip too, so leaving a test early still
    // removes its files.
    void TearDown() override { fs::remove_all(dir); }
    // Only builds the name and creates nothing, so it also serves for files that must be missing.
    // The result goes into a shell command as it is: a name with spaces or shell characters has to
    // be quoted by the caller.
    std::string path(const std::string& name) const { return (dir / name).string(); }
    // Returns the full path so that a call can stand inside a command line. The stream is a
    // temporary, closed at the end of its statement, so the bytes are on disk before the program
    // starts.
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name) << text;
        return path(name);
    }
    fs::path dir;
};


}  // namespace

// Every refusal is exactly one line, starting with `line`, and exit status 2.
TEST_F(Runner, BadCommandLinesAndScriptsGiveOneLineAndStatus2) {
    // Writes the script as soon as the table below is built, so all the scripts exist before the
    // first run. Each case therefore needs its own file name: with a shared one, both cases would
    // run the text written last.
    auto script = [&](const std::string& name, const std::string& text) { return "--headless --input " + write(name, text); };
    const std::string fifo = path("fifo.json");
    // Opening a FIFO for reading waits for a writer, and here there is none. The program has to
    // look at the kind of file before it opens it, or the run hangs until the helper's 20 s limit
    // and the status is not 2.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // 2 << 20 is 2097152 spaces, 2 MiB, between brackets. It is a valid empty array, so only its
    // size can get it refused.
    const std::string huge = write("huge.json", "[" + std::string(2 << 20, ' ') + "]");
    // A hundred balanced brackets are well-formed JSON, so the limit of 64 levels is what refuses
    // them and not a syntax error.
    std::string deep(100, '[');
    deep += std::string(100, ']');
    // The beginnings of messages that several cases share. Those for options end just before the
    // quoted value, which each case adds; those for events start with a colon because they follow
    // the script's quoted path.
    const std::string frames = "velmora: --frames expects a whole number from 0 to 10000000, got ";
    const std::string dt = "velmora: --dt expects a number of seconds from 0.0001 to 1, got ";
    const std::string seed = "velmora: --seed expects a whole number from 0 to 4294967295, got ";
    const std::string size = "velmora: --size expects a screen size WxH from 100x100 to 4096x4096, got ";
    const std::string frame = ": event 0: needs \"frame\", a whole number from 0 to 10000000";
    const std::string tap = ": event 0: \"tap\" expects [x, y], numbers from -100000 to 100000";
    const std::string hold = ": event 0: \"hold\" expects a whole number of frames from 1 to 10000000";
    // Used in two messages: the list of which an event needs exactly one, and the list of known
    // fields, where "hold" is added because it only goes along with a tap.
    const std::string kinds = "tap, tap_screen, press, release, press_screen, release_screen, click, click_id, key";
    struct Case {
        std::string args;
        std::string line;   // the start of the one line
    };
    // Many values sit just past a limit: 10000001 frames, 99 and 4097 pixels, and 4294967296,
    // which is 2 to the 32nd. 18446744073709551615 would turn into -1 if squeezed into a signed
    // 64-bit number. The '' reaches the program as an empty argument, since a shell splits the
    // line. The script in bad.json has 13 characters, so its error is at column 14, and the line
    // is pinned only up to there. The "5 scenes" has to follow the shipped scene list.
    const Case cases[] = {
        {"--headless --bogus", "velmora: unknown option \"--bogus\" (see --help)"},
        {"--headless --frames", "velmora: --frames needs a value"},
        {"--headless --input ''", "velmora: --input needs a value"},
        {"--headless --frames ten", frames + "\"ten\""},
        {"--headless --frames -1", frames + "\"-1\""},
        {"--headless --frames 10000001", frames + "\"10000001\""},
        {"--headless --frames 99999999999999999999", frames + "\"99999999999999999999\""},
        {"--headless --dt 0", dt + "\"0\""},
        {"--headless --dt -0.01", dt + "\"-0.01\""},
        {"--headless --dt nan", dt + "\"nan\""},
        {"--headless --dt inf", dt + "\"inf\""},
        {"--headless --dt 1e-320", dt + "\"1e-320\""},
        {"--headless --dt 1e300", dt + "\"1e300\""},
        {"--headless --dt 0.5s", dt + "\"0.5s\""},
        {"--headless --size 1280", size + "\"1280\""},
        {"--headless --size 99x720", size + "\"99x720\""},
        {"--headless --size 1280x4097", size + "\"1280x4097\""},
        {"--headless --size 1280x720x2", size + "\"1280x720x2\""},
        {"--headless --size x720", size + "\"x720\""},
        {"--headless --size 1280X720", size + "\"1280X720\""},
        {"--headless --size", "velmora: --size needs a value"},
        {"--headless --seed -1", seed + "\"-1\""},
        {"--headless --seed 4294967296", seed + "\"4294967296\""},
        {"--headless --scene 1x", "velmora: --scene expects a scene number from 0, got \"1x\""},
        {"--headless --scene -1", "velmora: --scene expects a scene number from 0, got \"-1\""},
        {"--headless --scene 99", "velmora: --scene 99 is not in the scene list (5 scenes)"},
        {"--headless --assets " + path("nowhere"), "velmora: the assets folder \"" + path("nowhere") + "\" does not exist"},
        {"--headless --input " + path("missing.json"),
         "velmora: cannot read the input script \"" + path("missing.json") + "\": no such file"},
        {"--headless --input /", "velmora: cannot read the input script \"/\": not a regular file"},
        {"--headless --input /dev/zero", "velmora: cannot read the input script \"/dev/zero\": not a regular file"},
        {"--headless --input " + fifo, "velmora: cannot read the input script \"" + fifo + "\": not a regular file"},
        {"--headless --input " + huge,
         "velmora: cannot read the input script \"" + huge + "\": larger than an input script may be (2 MiB, at most 1 MiB)"},
        {script("deep.json", deep), "velmora: input script \"" + path("deep.json") + "\" is nested deeper than 64 levels"},
        {script("bad.json", "[{\"frame\": 1,"), "velmora: input script \"" + path("bad.json") + "\" is not valid JSON: line 1, column 14: "},
        {script("obj.json", R"({"frame": 1, "tap": [0, 0]})"),
         "velmora: input script \"" + path("obj.json") + "\": expected an array of events"},
        {script("noframe.json", R"([{"tap": [0, 0]}])"), "velmora: input script \"" + path("noframe.json") + "\"" + frame},
        {script("negframe.json", R"([{"frame": -1, "tap": [0, 0]}])"),
         "velmora: input script \"" + path("negframe.json") + "\"" + frame},
        {script("floatframe.json", R"([{"frame": 1e18, "tap": [0, 0]}])"),
         "velmora: input script \"" + path("floatframe.json") + "\"" + frame},
        {script("hugeframe.json", R"([{"frame": 18446744073709551615, "tap": [0, 0]}])"),
         "velmora: input script \"" + path("hugeframe.json") + "\"" + frame},
        {script("lateframe.json", R"([{"frame": 10000001, "key": "Escape"}])"),
         "velmora: input script \"" + path("lateframe.json") + "\"" + frame},
        {script("two.json", R"([{"frame": 0, "tap": [0, 0], "key": "Escape"}])"),
         "velmora: input script \"" + path("two.json") + "\": event 0: needs exactly one of " + kinds},
        {script("short.json", R"([{"frame": 0, "tap": [0]}])"), "velmora: input script \"" + path("short.json") + "\"" + tap},
        {script("far.json", R"([{"frame": 0, "tap": [1e39, 0]}])"), "velmora: input script \"" + path("far.json") + "\"" + tap},
        {script("screen.json", R"([{"frame": 0, "tap_screen": [0, -1e6]}])"),
         "velmora: input script \"" + path("screen.json") + "\": event 0: \"tap_screen\" expects [x, y], numbers from -100000 to 100000"},
        {script("empty.json", R"([{"frame": 0, "click": ""}])"),
         "velmora: input script \"" + path("empty.json") + "\": event 0: \"click\" expects a non-empty string"},
        {script("unknown.json", R"([{"frame": 0, "swipe": [0, 0]}])"),
         "velmora: input script \"" + path("unknown.json") + "\": event 0: unknown field \"swipe\" (" + kinds + ", hold)"},
        {script("pressfar.json", R"([{"frame": 0, "press": [0, 1e39]}])"),
         "velmora: input script \"" + path("pressfar.json") + "\": event 0: \"press\" expects [x, y], numbers from -100000 to 100000"},
        {script("releasetext.json", R"([{"frame": 0, "release_screen": "here"}])"),
         "velmora: input script \"" + path("releasetext.json") +
             "\": event 0: \"release_screen\" expects [x, y], numbers from -100000 to 100000"},
        {script("pressboth.json", R"([{"frame": 0, "press": [0, 0], "release": [0, 0]}])"),
         "velmora: input script \"" + path("pressboth.json") + "\": event 0: needs exactly one of " + kinds},
        {script("holdalone.json", R"([{"frame": 0, "hold": 5}])"),
         "velmora: input script \"" + path("holdalone.json") + "\": event 0: needs exactly one of " + kinds},
        {script("holdpress.json", R"([{"frame": 0, "press": [0, 0], "hold": 5}])"),
         "velmora: input script \"" + path("holdpress.json") + "\": event 0: \"hold\" goes with tap or tap_screen only"},
        {script("holdclick.json", R"([{"frame": 0, "click": "Play", "hold": 5}])"),
         "velmora: input script \"" + path("holdclick.json") + "\": event 0: \"hold\" goes with tap or tap_screen only"},
        {script("holdzero.json", R"([{"frame": 0, "tap": [0, 0], "hold": 0}])"), "velmora: input script \"" + path("holdzero.json") + "\"" + hold},
        {script("holdhalf.json", R"([{"frame": 0, "tap_screen": [0, 0], "hold": 1.5}])"),
         "velmora: input script \"" + path("holdhalf.json") + "\"" + hold},
        {script("holdtext.json", R"([{"frame": 0, "tap": [0, 0], "hold": "long"}])"),
         "velmora: input script \"" + path("holdtext.json") + "\"" + hold},
        {script("holdfar.json", R"([{"frame": 0, "tap": [0, 0], "hold": 10000001}])"),
         "velmora: input script \"" + path("holdfar.json") + "\"" + hold},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Standard error is merged into the output, so the checks below see everything the run
        // printed on either stream.
        const RunResult r = runVelmora(c.args);
        EXPECT_EQ(r.status, 2);
        // rfind with position 0 can match only at the start, so this is a "starts with" test that
        // does not search the rest of the output.
        EXPECT_EQ(r.output.rfind(c.line, 0), 0u) << r.output;
        // One newline in all, and, by the next check, as the last character: together they rule
        // out a second line, even an unfinished one.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        EXPECT_EQ(r.output.back(), '\n');
    }
}

// Names and paths print with their control characters escaped: an error stays one line.
TEST_F(Runner, ErrorLinesEscapeControlCharacters) {
    // A real newline, an escape byte and a byte that is not valid UTF-8. The hex escapes end where
    // they should because neither '[' nor '.' is a hex digit.
    const std::string odd = path("a\nb\x1b[31m\xff.json");
    // The single quotes keep the shell from ending the command at the newline inside the name. The
    // file is never created, so the refusal has to print the name.
    const RunResult r = runVelmora("--headless --input '" + odd + "'");
    EXPECT_EQ(r.status, 2);
    // The doubled backslashes stand for printed ones: the newline comes out as the two characters
    // \n, and bytes with no short form as \x and two hex digits. The whole output is compared, so
    // nothing may follow the line.
    EXPECT_EQ(r.output, "velmora: cannot read the input script \"" + path("a\\nb\\x1b[31m\\xff.json") +
                            "\": no such file\n");

    // A script that clicks a button that is not there is played; the skip is said on one line.
    const std::string input = write("click.json", "[{\"frame\": 1, \"click\": \"Play\\u0007\\r\\nNow\"}]");
    // The JSON escapes in the script become real control characters in the button's name, which
    // the message has to escape again. Three frames are enough for the event at frame 1 to be
    // played.
    const RunResult played = runVelmora("--headless --frames 3 --data-dir " + path("data") + " --input " + input);
    EXPECT_EQ(played.status, 0);
    EXPECT_NE(played.output.find("velmora: input at frame 1: no active button \"Play\\x07\\r\\nNow\"; skipped\n"),
              std::string::npos)
        << played.output;
}

// Starts print nothing but the game's own lines: the scene check opens no video device, a run
// without a display says so and stops, and a headless run says only that it has no sound.
TEST_F(Runner, StartsPrintOnlyTheGamesOwnLines) {
    // Goes in front of the command, so only the child loses these variables. XDG_RUNTIME_DIR goes
    // as well because a Wayland client looks there for its socket even when WAYLAND_DISPLAY is not
    // set.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR";
    // SDL cannot start video with a driver name it does not know, so a check that touched the
    // video device would fail or print something here.
    const RunResult check = runVelmora("--check-scenes", noDisplay + " SDL_VIDEODRIVER=none-such");
    EXPECT_EQ(check.status, 0);
    // The folder it checks, one "ok" line per scene of the list, and nothing else.
    EXPECT_THAT(check.output, ::testing::MatchesRegex("checking the scenes in /[^\n]+/assets\n"
                                                      "(ok    scenes/[a-z0-9_]+\\.json \\([0-9]+ objects\\)\n)+"));

    const RunResult headless = runVelmora("--headless --frames 30 --scene 2 --data-dir " + path("data"));
    EXPECT_EQ(headless.status, 0);
    // Compared whole, so any new line printed at start-up by the game or by a library fails the
    // test.
    EXPECT_EQ(headless.output, "INFO: no audio device (headless): running silent\n");

    // With a DRM device SDL may open a window with no display server at all, and then the refusal
    // below would not come. The skip leaves the test here, so checks that hold on every machine
    // belong above it.
    if (fs::exists("/dev/dri")) GTEST_SKIP() << "a console display may be reachable here";
    // SDL_VIDEODRIVER is unset too: a test machine may set it to a driver that needs no display,
    // and the run would then succeed.
    const RunResult window = runVelmora("--frames 1 --data-dir " + path("data"), noDisplay + " -u SDL_VIDEODRIVER");
    // Status 1 is for a machine that cannot show the game; a bad command line, script or scene
    // gives 2.
    EXPECT_EQ(window.status, 1);
    EXPECT_EQ(window.output,
              "velmora: no display to open the window on (set DISPLAY or WAYLAND_DISPLAY, or play with --headless)\n");
}

TEST_F(Runner, BrokenSceneIsRefusedWithFileObjectAndField) {
    const std::string assets = std::string(VELMORA_TEST_FIXTURES) + "/runner/broken";
    const RunResult r = runVelmora("--headless --assets " + assets + " --scene 1 --frames 1");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("scenes/broken.json"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\"tree7\""), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Tree07"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("sprite.image"), std::string::npos) << r.output;
    // Other output is allowed here, but the program's own error must be a single line, so the
    // file, the object and the field are all named in it.
    EXPECT_EQ(velmoraLines(r.output), 1) << r.output;

    // The check reports on both scenes of the folder, the good one as ok and the broken one as
    // FAIL, and one failure is enough to make the exit status 2.
    const RunResult check = runVelmora("--check-scenes --assets " + assets);
    EXPECT_EQ(check.status, 2);
    EXPECT_NE(check.output.find("ok    scenes/good.json"), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("FAIL  scenes/broken.json"), std::string::npos) << check.output;
}

TEST_F(Runner, ShippedScenesAllPassTheCheck) {
    const RunResult r = runVelmora("--check-scenes");
    // Without --assets the program checks the folder it uses by default. The output is attached
    // because it says which scene failed.
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("FAIL"), std::string::npos) << r.output;
}

TEST_F(Runner, WritesDumpAndScreenshotOfTheMainMenu) {
    // One run writes both files, so the dump and the picture show the same 120 frames of play.
    const RunResult r = runVelmora("--headless --frames 120 --data-dir " + path("data") + " --dump " + path("out.json") +
                             " --screenshot " + path("out.png"));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string text = readFile(path("out.json"));
    const vel::JsonDoc doc(text, 64);
    const vel::JsonValue& dump = doc.root();
    EXPECT_EQ(dump["scene"].asInt64(), 0);
    // The dump's frame is the number of frames run, so it equals --frames when nothing ends the
    // run early.
    EXPECT_EQ(dump["frame"].asInt64(), 120);
    EXPECT_EQ(dump["timeScale"].asDouble(), 1.0);
    ASSERT_TRUE(dump["objects"].isArray());
    ASSERT_FALSE(dump["objects"].empty());
    for (const vel::JsonValue& o : dump["objects"].items()) {
        // The fields that each object in a dump must have, whatever its kind. The message gives
        // the object's id, as a bare failed check would not say which one lacks the field.
        for (const char* key : {"id", "name", "tag", "active", "activeInHierarchy", "position", "rotation", "scale",
                                "parent", "components"})
            EXPECT_TRUE(o.has(key)) << key << " missing in " << o["id"].text();
        EXPECT_EQ(o["position"].size(), 3u);
    }
    EXPECT_TRUE(dump["log"].isArray());

    vel::Image img;
    std::string why;
    ASSERT_TRUE(vel::decodePng(path("out.png"), img, &why)) << why;
    // The size of a screenshot when --size is not given. The pixel lookup below has this width
    // built in, so the two must change together.
    EXPECT_EQ(img.width, 1280);
    EXPECT_EQ(img.height, 720);
    // Sky at the top, grass at the bottom: the picture is the scene, not a blank target.
    const auto at = [&](int x, int y) { return img.argb[static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)]; };
    // Row 0 is the top of the picture. Each pixel packs alpha, red, green and blue from the
    // highest byte to the lowest, which is what the shifts below take apart.
    const std::uint32_t sky = at(640, 10), grass = at(100, 700);
    // Channels are compared with each other and not with exact colours, so the art can be
    // retouched without breaking the test.
    EXPECT_GT(sky & 0xff, (sky >> 16) & 0xff) << std::hex << sky;              // blue over red
    EXPECT_GT((grass >> 8) & 0xff, grass & 0xff) << std::hex << grass;         // green over blue
    EXPECT_EQ(sky >> 24, 0xffu);
}

// --size: the screenshot is what a screen of that shape shows (the frame on its bottom edge, sky
// above it), and taps in its margins reach nothing, while one on the frame moves the character.
TEST_F(Runner, AScreenOfAnotherSizeShowsTheMarginsAndTheirTapsReachNothing) {
    // At 1000 pixels wide, a frame of 1280x720 is about 562 pixels high. Some 437 rows are left
    // above it, so row 20 lies in the margin and row 990 in the frame.
    const RunResult r = runVelmora("--headless --frames 2 --size 1000x1000 --data-dir " + path("data") + " --screenshot " + path("tall.png"));
    ASSERT_EQ(r.status, 0) << r.output;
    vel::Image img;
    std::string why;
    ASSERT_TRUE(vel::decodePng(path("tall.png"), img, &why)) << why;
    ASSERT_EQ(img.width, 1000);
    ASSERT_EQ(img.height, 1000);
    const auto at = [&](int x, int y) { return img.argb[static_cast<std::size_t>(y) * 1000 + static_cast<std::size_t>(x)]; };
    const std::uint32_t sky = at(500, 20), grass = at(40, 990);
    EXPECT_GT(sky & 0xff, (sky >> 16) & 0xff) << std::hex << sky;
    EXPECT_GT((grass >> 8) & 0xff, grass & 0xff) << std::hex << "the frame's grass on the bottom edge: " << grass;

    // Plays the tutorial with the given events and returns its dump. The status is checked with
    // EXPECT because ASSERT returns without a value, which a lambda that returns a string does not
    // allow.
    const auto dump = [&](const std::string& name, const std::string& taps) {
        const std::string script = write(name + ".json", "[" + taps + "]");
        const RunResult run = runVelmora("--headless --scene 1 --frames 90 --size 2400x1080 --input " + script + " --dump " +
                                         path(name + ".dump"));
        EXPECT_EQ(run.status, 0) << run.output;
        return readFile(path(name + ".dump"));
    };
    // The run with no touches, the baseline for both comparisons below.
    const std::string none = dump("none", "");
    // Screen points are in the units of the 1280x720 frame, so x = -100 and x = 1400 lie beside
    // it. At 2400x1080 the frame is scaled by 1.5 to 1920 pixels, and the other 480 make room for
    // the margins. The last pair is pressed on the frame at 1200 and released outside it at 1300,
    // which must not count either.
    const std::string margins = dump("margins", R"({"frame": 20, "tap_screen": [-100, 600], "hold": 4},
        {"frame": 40, "tap_screen": [1400, 500]}, {"frame": 60, "press_screen": [1200, 600]}, {"frame": 64, "release_screen": [1300, 600]})");
    const std::string frame = dump("frame", R"({"frame": 20, "tap_screen": [1200, 600], "hold": 4})");
    EXPECT_EQ(margins, none) << "a tap in the margins changed the game";
    // The control for the check above: if scripted touches were ignored altogether, the margins
    // would pass for the wrong reason.
    EXPECT_NE(frame, none) << "a tap on the frame did nothing";
}

// The script's touches that last several frames: a tap with a hold is its press and its release
// that many frames apart, and a release is what moves the tutorial's character.
TEST_F(Runner, ScriptedPressesAndReleasesSpanFrames) {
    struct Case {
        const char* name;
        const char* events;
    };
    // The frames are matched so that dumps can be compared whole: a tap at 30 held for 6 frames
    // has to release at 36, the same frame as the written-out pairs.
    const Case cases[] = {
        {"none", "[]"},
        {"press_release", R"([{"frame": 30, "press": [-3, -2.5]}, {"frame": 36, "release": [-3, -2.5]}])"},
        {"tap_hold", R"([{"frame": 30, "tap": [-3, -2.5], "hold": 6}])"},
        {"tap", R"([{"frame": 30, "tap": [-3, -2.5]}])"},
        {"press_only", R"([{"frame": 30, "press": [-3, -2.5]}])"},
        {"release_only", R"([{"frame": 36, "release": [-3, -2.5]}])"},
        {"screen_pair", R"([{"frame": 30, "press_screen": [300, 500]}, {"frame": 36, "release_screen": [300, 500]}])"},
        {"screen_hold", R"([{"frame": 30, "tap_screen": [300, 500], "hold": 6}])"},
    };
    // Looking up a name that is not in the table gives an empty string and no error, so the names
    // in the checks below must match the cases exactly.
    std::map<std::string, std::string> dumps;
    for (const Case& c : cases) {
        const std::string input = write(std::string(c.name) + ".json", c.events);
        const std::string out = path(std::string(c.name) + "-dump.json");
        ASSERT_EQ(runVelmora("--headless --scene 1 --frames 90 --data-dir " + path("data") + " --input " + input +
                             " --dump " + out)
                      .status,
                  0)
            << c.name;
        dumps[c.name] = readFile(out);
    }
    // Equal byte for byte, so a hold of 6 must release exactly 6 frames later: one frame off would
    // start the walk at another time and leave other positions at frame 90.
    EXPECT_EQ(dumps["press_release"], dumps["tap_hold"]);
    EXPECT_EQ(dumps["screen_pair"], dumps["screen_hold"]);
    EXPECT_EQ(dumps["press_only"], dumps["none"]) << "a press alone moves nothing";
    EXPECT_NE(dumps["press_release"], dumps["none"]);
    // The plain tap lets go sooner than frame 36, so its walk is further on, or over sooner, when
    // the dump is taken.
    EXPECT_NE(dumps["press_release"], dumps["tap"]) << "the walk starts at the release";
    EXPECT_EQ(dumps["release_only"], dumps["press_release"]) << "the release is what counts";
    // The same numbers of frames but another spot: tells apart screen points and world points,
    // which would give equal dumps if both touches were ignored.
    EXPECT_NE(dumps["screen_pair"], dumps["press_release"]);
}

TEST_F(Runner, SameSeedAndInputGiveTheSameDumpByteForByte) {
    // One event of each of four kinds, with two of them on the same frame, so the order in which a
    // frame's events are played has to be repeatable as well.
    const std::string input = write("input.json", R"([
        {"frame": 3, "tap": [1.5, -2.0]},
        {"frame": 3, "tap_screen": [200, 300]},
        {"frame": 40, "key": "Escape"},
        {"frame": 60, "click": "Play"}
    ])");
    // Both runs use the same data folder, so the second starts with whatever the first left there.
    // Equal dumps also mean that this does not leak into the play.
    const std::string common = "--headless --frames 90 --seed 7 --data-dir " + path("data") + " --input " + input;
    ASSERT_EQ(runVelmora(common + " --dump " + path("a.json")).status, 0);
    ASSERT_EQ(runVelmora(common + " --dump " + path("b.json")).status, 0);
    const std::string a = readFile(path("a.json")), b = readFile(path("b.json"));
    // Two missing files would read as equal empty strings, so the comparison below needs this.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);

    // Stage 1 with the player painting and the rival on its route for a minute.
    const std::string play = write("play.json", R"([
        {"frame": 2, "click": "ChooseTom"}, {"frame": 30, "click": "Lamp3"},
        {"frame": 40, "tap": [-8.1, 1.5]}, {"frame": 900, "tap": [-6.75, -0.4]}, {"frame": 1500, "key": "Escape"},
        {"frame": 1600, "key": "Escape"}, {"frame": 1700, "click": "SleepOn"}
    ])");
    // No --seed here, so the default seed must be the same on each start too. At 60 frames a
    // second, 3600 frames are the minute.
    const std::string stage = "--headless --scene 2 --frames 3600 --data-dir " + path("data") + " --input " + play;
    ASSERT_EQ(runVelmora(stage + " --dump " + path("c.json")).status, 0);
    ASSERT_EQ(runVelmora(stage + " --dump " + path("d.json")).status, 0);
    const std::string c = readFile(path("c.json")), d = readFile(path("d.json"));
    EXPECT_EQ(c, d);
    // Something happened: Tom's rival has uncovered its first easel's piece by then.
    const vel::JsonDoc dump(c, 64);
    // Stays false when no object has that id, so renaming it in the scene fails the test and does
    // not quietly weaken it.
    bool revealed = false;
    for (const vel::JsonValue& o : dump.root()["objects"].items())
        if (o["id"].text() == "rhidden0") revealed = o["active"].asBool();
    EXPECT_TRUE(revealed);
}

TEST_F(Runner, HelpPrintsUsage) {
    const RunResult r = runVelmora("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("usage: velmora"), std::string::npos);
}

// The hold starts at frame 20 and lasts 180 frames, so it ends at 200, and the second Quit follows
// at 210. If the gate's time or its place in the corner changes, these numbers have to follow.
TEST_F(Runner, QuitEndsTheRunAtTheEndOfTheFrameAndTheDumpIsStillWritten) {
    // Quit waits behind the grown-ups' gate in the corner: three seconds' hold, then Quit.
    const std::string input = write("quit.json", R"([{"frame": 10, "click": "Quit"},
        {"frame": 20, "tap_screen": [1187, 648], "hold": 180}, {"frame": 210, "click": "Quit"}])");
    // 500 frames leave plenty of room after the click, so a dump at frame 211 can only come from
    // quitting and not from the run's own end.
    const RunResult r = runVelmora("--headless --frames 500 --data-dir " + path("data") + " --input " + input +
                                   " --dump " + path("out.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string text = readFile(path("out.json"));
    const vel::JsonDoc doc(text, 64);
    const vel::JsonValue& dump = doc.root();
    EXPECT_EQ(dump["frame"].asInt64(), 211);   // frame 210 ran to its end, then the loop stopped
    bool quitLogged = false;
    for (const vel::JsonValue& line : dump["log"].items()) quitLogged = quitLogged || line.text() == "Quit!";
    EXPECT_TRUE(quitLogged);
}

// The build rasterised the scenes' art: a first run draws from it and rasterises nothing itself.
TEST_F(Runner, AFirstRunDrawsFromTheBuildsRasters) {
    for (const char* scene : {"0", "1"}) {
        SCOPED_TRACE(scene);
        // A new data folder for each scene: pictures kept by an earlier run would hide that the
        // build had missed some.
        const std::string data = path(std::string("fresh") + scene);
        // The screenshot is what makes a headless run draw; without it no picture would be needed
        // and the test would prove nothing.
        const RunResult r = runVelmora(std::string("--headless --frames 1 --scene ") + scene + " --data-dir " + data +
                                       " --screenshot " + path(std::string("shot") + scene + ".png"));
        ASSERT_EQ(r.status, 0) << r.output;
        ASSERT_TRUE(fs::exists(path(std::string("shot") + scene + ".png")));
        std::size_t kept = 0;
        // A folder that was never made counts as no pictures kept, the same as an empty one.
        if (fs::exists(data + "/raster-cache"))
            for (const auto& e : fs::directory_iterator(data + "/raster-cache")) kept += e.is_regular_file() ? 1 : 0;
        EXPECT_EQ(kept, 0u) << "pictures the build did not make";
    }
}

// A headless run that draws nothing opens no GL driver and none of the libraries it needs only
// for pictures, sound and text; a screenshot opens what drawing needs, and still no font library.
TEST_F(Runner, AHeadlessRunOpensOnlyWhatItUses) {
    // Counts any mention of the library in the loader's trace, not just the line where it is
    // initialised, so even a failed search for it shows up.
    auto opened = [](const std::string& out, const std::string& lib) {
        return out.find("calling init: ") != std::string::npos &&
               out.find(lib) != std::string::npos;
    };
    // LD_DEBUG=files makes the glibc loader write each library it handles to standard error, which
    // the helper collects with the rest of the output.
    const RunResult plain = runVelmora("--headless --frames 30 --scene 2 --data-dir " + path("d"), "env LD_DEBUG=files");
    ASSERT_EQ(plain.status, 0) << plain.output.substr(0, 2000);
    // Where the loader gives no trace, each check below would pass without having looked at
    // anything, so the test stops here.
    ASSERT_NE(plain.output.find("calling init: "), std::string::npos) << "the loader says nothing here";
    // Parts of names, so they match whatever version number follows. "libGL" also catches
    // libraries such as libGLX whose names start the same way.
    for (const char* lib : {"libSDL2_image", "libvorbisfile", "libSDL2_ttf", "_dri.so", "libGL"})
        EXPECT_FALSE(opened(plain.output, lib)) << lib;

    // The GL names are not checked for this run, because a screenshot has to draw.
    const RunResult shot = runVelmora("--headless --frames 1 --scene 2 --data-dir " + path("d") + " --screenshot " +
                                          path("s.png"),
                                      "env LD_DEBUG=files");
    ASSERT_EQ(shot.status, 0) << shot.output.substr(0, 2000);
    EXPECT_FALSE(opened(shot.output, "libSDL2_ttf")) << "the labels come from the build's glyphs";
    EXPECT_FALSE(opened(shot.output, "libvorbisfile")) << "a headless run is silent";
    EXPECT_FALSE(opened(shot.output, "libSDL2_image")) << "the build made every picture";
}

// Stage 3's crow says "Hello" on every frame it moves; taps on either side keep it moving. The
// platform log prints the line once and its count when the run ends; the dump keeps the first
// and the last lines and counts the rest.
TEST_F(Runner, ALineRepeatedEveryFrameIsPrintedOnceWithItsCountAndTheDumpStaysBounded) {
    std::string taps = "[";
    // Taps at frames 1, 401 and so on up to 5601, fifteen in all. f / 400 counts them from 0: even
    // ones go to x = 6.0, odd ones to -6.0, so the crow always has to cross to the other side.
    for (int f = 1; f < 6000; f += 400)
        taps += std::string(f > 1 ? ", " : "") + "{\"frame\": " + std::to_string(f) + ", \"tap\": [" +
                (f / 400 % 2 ? "-6.0" : "6.0") + ", 3.0]}";
    const std::string input = write("taps.json", taps + "]");
    const RunResult r = runVelmora("--headless --scene 4 --frames 6000 --data-dir " + path("data") + " --input " +
                                   input + " --dump " + path("out.json"));
    ASSERT_EQ(r.status, 0) << r.output.substr(0, 2000);

    std::vector<std::string> hello;
    int lines = 0;
    std::istringstream out(r.output);
    for (std::string line; std::getline(out, line); ++lines)
        if (line.find("Hello") != std::string::npos) hello.push_back(line);
    // Bounds the whole output and not just the repeated line: thousands of frames must still give
    // only a handful of lines.
    EXPECT_LT(lines, 10) << r.output.substr(0, 2000);
    ASSERT_EQ(hello.size(), 2u) << r.output.substr(0, 2000);
    EXPECT_EQ(hello[0], "INFO: Hello");
    const std::string prefix = "INFO: (", suffix = " more times: Hello)";
    ASSERT_EQ(hello[1].rfind(prefix, 0), 0u) << hello[1];
    // Makes room for at least one digit between the two parts. Without it the length worked out
    // below could wrap round, as sizes are unsigned.
    ASSERT_GT(hello[1].size(), prefix.size() + suffix.size());
    ASSERT_EQ(hello[1].substr(hello[1].size() - suffix.size()), suffix) << hello[1];
    // Cuts out what stands between the two: "INFO: (5,832 more times: Hello)" has 31 characters,
    // and less 7 and 19 that leaves the 5 of "5,832".
    std::string digits = hello[1].substr(prefix.size(), hello[1].size() - prefix.size() - suffix.size());
    // stoll stops at the first character that is not a digit, so "5,832" would be read as 5 with
    // the comma left in.
    std::erase(digits, ',');
    const long long printedCount = std::stoll(digits);

    const std::string text = readFile(path("out.json"));
    const vel::JsonDoc doc(text, 64);
    const vel::JsonValue& dump = doc.root();
    // Once lines have been dropped, both the first and the last part of the log are full, so the
    // size is exactly their sum however long the run is.
    ASSERT_EQ(dump["log"].size(), vel::Runtime::kLogFirstLines + vel::Runtime::kLogLastLines);
    long long keptHellos = 0;
    // The kept lines may include others, so only those that match are counted; each true adds one.
    for (const vel::JsonValue& line : dump["log"].items()) keptHellos += line.text() == "Hello";
    const long long dropped = dump["logDropped"].asInt64();
    // Shows that the limit really came into play; with few repeats the log would fit and the
    // checks around this one would say little.
    EXPECT_GT(dropped, 1000);
    EXPECT_EQ(dump["log"].items().back().text(), "Hello");
    // Every line dropped was a "Hello" too: both sides count the same lines.
    EXPECT_EQ(keptHellos + dropped, printedCount + 1);
}
