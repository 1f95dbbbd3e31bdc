// SVG art that would crash or stall the rasteriser is refused with one line, quickly, by the scan,
// by the scene check and by a run; what the scan cannot judge is drawn with a deadline.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets.hpp"
#include "engine/graphics.hpp"
#include "engine/loader.hpp"
#include "engine/renderer.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/svg_draw.hpp"
#include "engine/svg_scan.hpp"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// The steady clock can't be set back or forward while a test runs, so the time limits below
// measure real elapsed time.
double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// The body goes in unescaped, so a caller can pass broken markup and have it reach the scan byte
// for byte. The text ends in the six characters of the closing tag, which the padding in
// TrustedArtSwappedInPlaceIsCheckedAgain counts on.
std::string svg(int w, int h, const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(h) + "\">" + body + "</svg>";
}

// n must not be negative: the cast would turn it into a huge size and reserve would throw. Zero
// gives an empty string.
std::string repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Gradients each taking their stops from the one before: g(n-1) -> ... -> g0.
std::string gradientChain(int n) {
    // Only g0 has stops, so finding the colours of any later gradient means following the
    // references all the way down.
    std::string b = "<defs><linearGradient id=\"g0\"><stop offset=\"0\" stop-color=\"#f00\"/>"
                    "<stop offset=\"1\" stop-color=\"#00f\"/></linearGradient>";
    // Starts at 1 because g0 refers to nothing: n gradients make n - 1 references, so 20 gradients
    // nest 19 deep.
    for (int i = 1; i < n; ++i)
        b += "<linearGradient id=\"g" + std::to_string(i) + "\" xlink:href=\"#g" + std::to_string(i - 1) + "\"/>";
    // The rectangle is filled from the last gradient, the far end of the chain, so drawing it
    // needs every link.
    return svg(400, 400, b + "</defs><rect width=\"400\" height=\"400\" fill=\"url(#g" + std::to_string(n - 1) + ")\"/>");
}

// From the centre (2048, 2048) to a corner of a 4096-pixel square is about 2896, so a radius of
// 2900 covers the whole picture and each circle costs a full repaint of it.
std::string circles(int n, int side) {
    std::string b;
    for (int i = 0; i < n; ++i) b += "<circle cx=\"2048\" cy=\"2048\" r=\"2900\" fill=\"#3a6\"/>";
    return svg(side, side, b);
}

// A line drawn back and forth `laps` times across a 1000-pixel picture.
std::string laps(int laps, const std::string& dash) {
    // One lap is 2000 pixels of line. A dash list with an odd number of entries is repeated to
    // make it even, so "0.05" means 0.05 drawn and 0.05 skipped.
    return svg(1000, 1000, "<path fill=\"none\" stroke=\"#000\" stroke-dasharray=\"" + dash + "\" d=\"M0 500" +
                               repeat(" L1000 500 L0 500", laps) + "\"/>");
}

// A circle stroked with dashes far finer than a float can step at its coordinates: the stroker
// never gets past the first dash.
const std::string kEndlessDash = svg(1000, 1000,
    "<circle cx=\"500\" cy=\"500\" r=\"400\" fill=\"none\" stroke=\"#000\" stroke-dasharray=\"0.00001 0.00001\"/>");

// One refused picture: the name labels failures, and the text is the complete file, written out
// unchanged by the end-to-end test.
struct Hostile {
    std::string name;
    std::string text;
    std::string why;   // part of the reason given
};

// The direct scan and the program runs search for the same reasons, so a reason added here has to
// appear in both. Leave out any part that depends on a drawing size the two don't share.
std::vector<Hostile> hostileSvgs() {
    std::vector<Hostile> h;
    // The reason gives the full depth, 49999, so the scan has to follow the whole chain, and
    // survive doing so, rather than stop at the limit of 16.
    h.push_back({"gradient chain of 50000", gradientChain(50000), "nests gradient references 49999 deep (at most 16)"});
    // Malformed XML the rasteriser's reader misreads, at times past its text (found by fuzzing).
    h.push_back({"attributes run together", svg(100, 60, "<rect id=\"b\" x=\"1\"width=\"9\" height=\"9\"/>"),
                 "not well-formed XML (an attribute not set apart from the one before on line 1)"});
    h.push_back({"a tag inside a tag", svg(100, 60, "<rect width=\"9\" v</g>ox=\"0\"/>"), "not well-formed XML"});
    h.push_back({"a value left open", svg(100, 60, "<circle cx=\"=\"0\" r=\"5/>"), "not well-formed XML"});
    // The misspelt stop element is still well-formed XML, so the refusal has to come from looking
    // at what the gradient holds.
    h.push_back({"a gradient without stops", svg(100, 60, "<defs><linearGradient id=\"a\"><stoJ offset=\"0\"/></linearGradient></defs>"
                 "<rect width=\"9\" height=\"9\" fill=\"url(#a)\"/>"), "a gradient without stops"});
    // The closing svg tag that the helper adds meets a group that is still open, hence a reason
    // about closing tags.
    h.push_back({"a group never closed", svg(100, 60, "<g><rect width=\"9\" height=\"9\"/>"), "a closing tag that matches no open one"});
    // Bytes the rasteriser's parser reads past its text on (found by fuzzing).
    h.push_back({"an arc over stray letters", svg(100, 60, "<path d=\"M5 50 a8 6 30 1 1 x0x0x0 h-5 z\" fill=\"#3a6\"/>"),
                 "path data holds a character that is not part of a path"});
    // The space after \x89 matters: a hex escape takes in every hex digit that follows, so a digit
    // there would change the byte.
    h.push_back({"a byte above ASCII", svg(100, 60, "<g transform=\"rotate(1\x89 5)\"><rect width=\"9\" height=\"9\"/></g>"),
                 "holds the byte 0x89 at"});
    // Just past the limit, where the chain of 50000 is far past it: 19 references against 16.
    h.push_back({"gradient chain of 20", gradientChain(20), "nests gradient references 19 deep (at most 16)"});
    std::string uses;
    // u1 to u20 each point at the one before and u0 is a plain rectangle, which makes 20
    // references end to end. These use the plain href attribute, where the gradient chain uses
    // xlink:href.
    for (int i = 1; i <= 20; ++i)
        uses += "<use id=\"u" + std::to_string(i) + "\" href=\"#u" + std::to_string(i - 1) + "\"/>";
    h.push_back({"chain of uses", svg(100, 100, "<rect id=\"u0\" width=\"9\" height=\"9\"/>" + uses), "nests references 20 deep"});
    h.push_back({"reference loop",
                 svg(400, 400, "<defs><linearGradient id=\"a\" xlink:href=\"#b\"/><linearGradient id=\"b\" xlink:href=\"#a\"/>"
                               "</defs><rect width=\"400\" height=\"400\" fill=\"url(#a)\"/>"),
                 "references go round in a loop"});
    // The shortest possible loop, one element long. The reason has to name the id at fault.
    h.push_back({"gradient naming itself",
                 svg(10, 10, "<radialGradient id=\"me\" href=\"#me\"/><rect width=\"9\" height=\"9\" fill=\"url(#me)\"/>"),
                 "loop (through \"me\")"});
    // Near coordinate 500 neighbouring floats are about 0.00003 apart, so adding a dash of 0.00001
    // rounds back to where it started.
    h.push_back({"dashes finer than a float steps", kEndlessDash, "pixels, too short to draw at"});
    // The path has no stroke or dash of its own. Both come from a style attribute two groups up,
    // so the scan finds this only if it carries inherited style down the tree.
    h.push_back({"fine dash set in a group's style",
                 svg(1000, 1000, "<g style=\"stroke: #000; stroke-dasharray: 0.0001\"><g><path d=\"M100 100 L900 900\"/></g></g>"),
                 "has a dash of"});
    // 20 laps are 40000 pixels, and a dash with its gap takes 0.1, which gives 400000 dashes and
    // one for the end.
    h.push_back({"400000 dashes", laps(20, "0.05"), "dashes are too fine: about 400001 to draw (at most 100000)"});
    h.push_back({"path of 250000 segments", svg(400, 400, "<path d=\"M0 0" + repeat(" l1 1", 250000) + "\"/>"),
                 "paths have more than 200000 segments"});
    // The comment alone fills 4 MiB, so the few characters around it push the file over. Nothing
    // in it is costly to draw, which leaves size as the only ground for refusal.
    h.push_back({"file over 4 MiB", svg(10, 10, "<!--" + std::string(4 << 20, ' ') + "-->"), "at most 4 MiB"});
    h.push_back({"2000 circles on 4096x4096", circles(2000, 4096), "would take too long to draw at 4096x4096"});
    // 20 full repaints of 4096x4096 come to about 335 million pixels. Few elements and short text
    // are no sign of a cheap picture.
    h.push_back({"20 circles on 4096x4096", circles(20, 4096), "would take too long to draw"});
    // The groups are balanced and well-formed, so only their depth is wrong. Code that calls
    // itself once per level could run out of stack on this.
    h.push_back({"100000 nested groups", svg(400, 400, repeat("<g>", 100000) + "<rect width=\"9\" height=\"9\"/>" +
                                                         repeat("</g>", 100000)),
                 "nests elements more than 32 deep"});
    h.push_back({"20000 elements", svg(400, 400, repeat("<rect width=\"1\" height=\"1\"/>", 20000)), "more than 10000 elements"});
    // 3e38 still fits in a float, whose largest value is about 3.4e38, but even a small
    // enlargement would overflow it. The limit therefore has to lie below the largest float.
    h.push_back({"number near the float limit", svg(400, 400, "<rect width=\"3e38\" height=\"10\"/>"), "number out of range (3e+38"});
    // Neither number is refused by itself. The distance shows only once the transform is applied:
    // 1000 times 1000000 puts the square a thousand million pixels away.
    h.push_back({"shape scaled far off the picture",
                 svg(400, 400, "<g transform=\"scale(1000)\"><rect x=\"1000000\" width=\"1\" height=\"1\"/></g>"),
                 "shape too far off the picture"});
    // Sixty scalings by 10^7 multiply to 10^420, past the largest double of about 1.8 * 10^308.
    // The bounds become infinite, and the comparison has to catch that as well as large finite
    // values.
    h.push_back({"transforms that overflow a double",
                 svg(400, 400, "<rect width=\"1\" height=\"1\" transform=\"" + repeat("scale(10000000) ", 60) + "\"/>"),
                 "shape too far off the picture (inf"});
    // 2000 curves are far under the segment limit. They are refused for the edges they flatten
    // into, so the estimate has to take the size of each curve into account.
    h.push_back({"curves that flatten into millions of edges",
                 svg(400, 400, "<path d=\"M0 0" + repeat(" C1000000 0 -1000000 1000000 0 0", 2000) + "\"/>"),
                 "edges to draw (at most 1000000)"});
    h.push_back({"an svg inside the svg", svg(400, 400, "<svg width=\"0.001\" height=\"0.001\"><rect width=\"1\" height=\"1\"/></svg>"),
                 "an <svg> element inside another"});
    // Written without the svg helper, because here the outermost element must be something other
    // than svg.
    h.push_back({"its <svg> element inside <defs>",
                 "<defs><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\"><rect width=\"9\" height=\"9\"/></svg></defs>",
                 "no <svg> element"});
    // The helper always writes a width and height, so this text is spelled out too.
    h.push_back({"no size", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"1\" height=\"1\"/></svg>",
                 "no width and height"});
    return h;
}

// Refusals give a reason on one line, and never take long.
TEST(SvgScan, HostileArtIsRefusedWithItsReason) {
    for (const Hostile& c : hostileSvgs()) {
        SCOPED_TRACE(c.name);
        std::string why;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(vel::scanSvg(c.text, 4096, 4096, why));
        // A loose bound, meant to catch a scan that stalls on its input and not to measure its
        // speed.
        EXPECT_LT(secondsSince(start), 10.0);
        EXPECT_THAT(why, HasSubstr(c.why));
        // The program reports a refused picture on a single line, and a line break inside the
        // reason would split it.
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    }
}

// The other side of the limits: each case uses a feature that some hostile picture abuses, in an
// ordinary amount. The gradient chain nests 3 deep, and the list "6 3 2" doubles to three dashes
// per 22 pixels, about 545 over the 4000-pixel line. The path packs its numbers without separators
// and uses relative, smooth and arc commands, so a reader that is too strict fails here.
TEST(SvgScan, OrdinaryArtPasses) {
    const std::string cases[] = {
        gradientChain(4),
        svg(400, 400, "<circle cx=\"200\" cy=\"200\" r=\"150\" fill=\"none\" stroke=\"#000\" stroke-width=\"3\" "
                      "stroke-dasharray=\"8 4\"/>"),
        svg(400, 400, "<g transform=\"translate(200 200) rotate(30) scale(2 1.5)\" style=\"fill:#a33;stroke:#000\">"
                      "<path d=\"M-50-50 c20-30 40 30 60 0 s40 30 60 0 q20 20 0 40 t0 40 h-20 v20 "
                      "a30 20 15 1 0 -60 0 A10 10 0 0 1 -50 -50 z m10 10 l5 5 z\"/></g>"),
        svg(400, 400, repeat("<ellipse cx=\"200\" cy=\"200\" rx=\"190\" ry=\"120\" fill=\"#8c5\" opacity=\"0.1\"/>", 200)),
        laps(2, "6 3 2"),
    };
    for (const std::string& text : cases) {
        std::string why;
        // Only the start of the text is printed, since the repeated ellipses would flood the
        // failure message.
        EXPECT_TRUE(vel::scanSvg(text, 400, 400, why)) << why << "\n" << text.substr(0, 300);
    }
}

// Every picture the game ships passes the check, scan included, at the size it is drawn.
TEST(SvgScan, EveryShippedSvgPasses) {
    vel::AssetStore assets(VELMORA_TEST_ASSETS);
    int checked = 0;
    for (const auto& e : fs::recursive_directory_iterator(std::string(VELMORA_TEST_ASSETS) + "/art")) {
        // The comparison is exact, so a file ending in ".SVG" would be passed over.
        if (e.path().extension() != ".svg") continue;
        // The store is asked by path relative to its root, with forward slashes on every platform.
        const std::string rel = fs::relative(e.path(), VELMORA_TEST_ASSETS).generic_string();
        std::string why;
        EXPECT_TRUE(assets.checkImage(rel, why)) << rel << ": " << why;
        ++checked;
    }
    // Without this the test would pass when the folder holds no SVG at all.
    EXPECT_GT(checked, 0);
}

// --- the rasteriser with a deadline ---------------------------------------------------------

class SvgDraw : public ::testing::Test {
protected:
    // Runs once for the whole fixture. SDL counts subsystem starts, so each needs its matching
    // quit.
    static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    // Drawings given up on by a test are waited for, so that none outlives it.
    static bool settled() {
        // The count covers the whole process, so a drawing left over from another test is waited
        // for here too. After 60 seconds the wait ends and the result is false, so a drawing that
        // never finishes fails the test instead of hanging it.
        const auto start = std::chrono::steady_clock::now();
        while (vel::svgDrawsRunning() > 0 && secondsSince(start) < 60.0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return vel::svgDrawsRunning() == 0;
    }
};

TEST_F(SvgDraw, DrawsWithinTheDeadline) {
    std::string why;
    SDL_Surface* s = vel::drawSvgWithin(svg(200, 100, "<rect width=\"200\" height=\"100\" fill=\"#f00\"/>"), 40, 20, 4.0, why);
    // An assertion that stops the test, because the lines after it read through the pointer.
    ASSERT_NE(s, nullptr) << why;
    // The surface has the size asked for, not the 200x100 the picture states.
    EXPECT_EQ(s->w, 40);
    EXPECT_EQ(s->h, 20);
    // The caller owns the surface it is handed.
    SDL_FreeSurface(s);
}

// Past the deadline the caller goes on without the picture; the drawing still under way then
// frees what it made.
TEST_F(SvgDraw, ASlowDrawingIsGivenUpAtTheDeadline) {
    std::string why;
    // Ten full repaints of 4096x4096 are about 168 million pixels, far more than 0.05 seconds
    // allows.
    EXPECT_EQ(vel::drawSvgWithin(circles(10, 4096), 4096, 4096, 0.05, why), nullptr);
    EXPECT_EQ(why, "the SVG takes longer than 0.05 s to draw at 4096x4096");
    EXPECT_TRUE(settled());
}

// A drawing that never ends does not keep the process from ending.
TEST_F(SvgDraw, TheProcessEndsWhileADrawingNeverDoes) {
    // This style starts the test binary afresh for the child, which then doesn't inherit a fork of
    // a process that may have had other threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits normally with its drawing still under way, so the shutdown code runs beside
    // it. Code 3 sets a drawing that was not given up on apart from a crash.
    EXPECT_EXIT(
        {
            std::string why;
            const bool given = vel::drawSvgWithin(kEndlessDash, 1000, 1000, 0.2, why) == nullptr &&
                               why.find("takes longer") != std::string::npos;
            std::exit(given ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

// --- end to end: the scene check, a run, and the renderer -----------------------------------

struct RunResult {
    // Stays -1 when the program could not be started.
    int status = -1;
    std::string output;
};

// The arguments pass through a shell unquoted, so paths in them must not contain spaces. Both
// output streams are joined, because the tests look for messages without caring which one carried
// them.
RunResult runVelmora(const std::string& args) {
    RunResult r;
    FILE* p = popen((std::string(VELMORA_BINARY) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    // Closed only after reading to the end: closing earlier could kill a program that is still
    // writing.
    const int st = pclose(p);
    // A crash gives -1, or a code above 128 if the shell reports it, so it can't be mistaken for
    // the 0 or 2 the tests expect.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Counts the lines that begin with either prefix, so a problem reported twice shows up as 2.
int velmoraLines(const std::string& out) {
    int n = 0;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("velmora:", 0) == 0 || line.rfind("FAIL", 0) == 0) ++n;
    return n;
}

class SvgScenes : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests running at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("velmora-svg-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left.
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
        fs::create_directories(root / "art");
        write("scenes/scenes.json", R"({"scenes": ["scenes/s.json"]})");
        // The scene names art/pic.svg, but no picture is written here: each test puts its own in
        // place before starting the program.
        write("scenes/s.json", R"({"objects": [{"id": "camera", "name": "Main Camera", "tag": "MainCamera", "camera": {}},
                                                {"id": "pic", "name": "Pic", "sprite": {"image": "art/pic.svg"}}]})");
    }
    void TearDown() override { fs::remove_all(root); }
    void write(const std::string& rel, const std::string& text) const {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before a program reads it. Binary mode keeps odd bytes and exact sizes.
        std::ofstream(root / rel, std::ios::binary) << text;
    }
    std::string path(const std::string& rel) const { return (root / rel).string(); }
    fs::path root;
};

TEST_F(SvgScenes, TheCheckAndARunRefuseHostileArtWithOneLine) {
    write("art/pic.svg", svg(200, 100, "<rect width=\"200\" height=\"100\" fill=\"#f00\"/>"));
    // The same commands first succeed with a harmless picture, which shows that the status 2
    // further down comes from the art and not from the folder or the arguments.
    const RunResult good = runVelmora("--check-scenes --assets " + root.string());
    ASSERT_EQ(good.status, 0) << good.output;
    const RunResult play = runVelmora("--headless --frames 2 --assets " + root.string() + " --data-dir " + path("data") +
                                      " --screenshot " + path("shot.png"));
    ASSERT_EQ(play.status, 0) << play.output;

    for (const Hostile& c : hostileSvgs()) {
        SCOPED_TRACE(c.name);
        write("art/pic.svg", c.text);
        auto start = std::chrono::steady_clock::now();
        const RunResult check = runVelmora("--check-scenes --assets " + root.string());
        EXPECT_LT(secondsSince(start), 10.0);
        EXPECT_EQ(check.status, 2);
        EXPECT_THAT(check.output, HasSubstr("FAIL  scenes/s.json: object \"pic\" (\"Pic\"): field \"sprite.image\": image \"art/pic.svg\": "));
        EXPECT_THAT(check.output, HasSubstr(c.why));
        EXPECT_EQ(velmoraLines(check.output), 1) << check.output;

        start = std::chrono::steady_clock::now();
        const RunResult run = runVelmora("--headless --frames 2 --assets " + root.string() + " --data-dir " + path("data") +
                                         " --screenshot " + path("shot.png"));
        // The limit covers the whole process, so a picture that is refused but still drawn would
        // show here.
        EXPECT_LT(secondsSince(start), 10.0);
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.output, HasSubstr("image \"art/pic.svg\": "));
        EXPECT_EQ(velmoraLines(run.output), 1) << run.output;
    }
}

// A picture the build checked, swapped in place for one that would never finish drawing (same
// size, same time): its bytes no longer hash as the build's did, so it is checked again, and the
// scene is refused before anything is drawn.
TEST_F(SvgScenes, TrustedArtSwappedInPlaceIsCheckedAgain) {
    std::string benign = svg(1000, 1000, "<circle cx=\"500\" cy=\"500\" r=\"400\" fill=\"#3a6\"/>");
    // Guards the unsigned subtraction on the next line, which would wrap round to a huge count if
    // the harmless text were the longer one.
    ASSERT_LT(benign.size(), kEndlessDash.size());
    // The spaces go just before the six-character closing tag, where they change nothing in the
    // picture but make both files equally long.
    benign.insert(benign.size() - 6, kEndlessDash.size() - benign.size(), ' ');
    write("art/pic.svg", benign);
    const std::string list = path("checked-art.txt");
    {
        // The block ends this store before the swap, so the runtime below shares nothing with it
        // except the list on disk.
        vel::AssetStore build(root.string());
        std::string why;
        ASSERT_TRUE(build.checkImage("art/pic.svg", why)) << why;
        ASSERT_TRUE(build.writeCheckedArt(list, why)) << why;
    }
    const auto stamp = fs::last_write_time(root / "art/pic.svg");
    write("art/pic.svg", kEndlessDash);
    // Rewriting the file changed its time. Putting the old one back leaves the contents as the
    // only difference.
    fs::last_write_time(root / "art/pic.svg", stamp);

    vel::Runtime rt(root.string());
    rt.setLogSink([](const std::string&) {});
    // The entry is accepted even though the file has already been swapped, so the mismatch has to
    // be found when the picture is used. A count of 0 would mean the list was not in play and the
    // test proved nothing.
    ASSERT_EQ(rt.assets().trustCheckedArt(list), 1u);
    const auto start = std::chrono::steady_clock::now();
    try {
        // Loading and installing are both inside the try, so the refusal may come from either.
        rt.setScene(vel::loadSceneText(rt,
            R"({"objects": [{"id": "cam", "name": "Main Camera", "tag": "MainCamera", "camera": {}},
                            {"id": "pic", "name": "Pic", "sprite": {"image": "art/pic.svg"}}]})",
            "trusted-fixture"));
        ADD_FAILURE() << "the swapped picture was taken on trust";
    } catch (const vel::SceneError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("image \"art/pic.svg\": the SVG has a dash of"));
    }
    EXPECT_LT(secondsSince(start), 10.0);
}

}  // namespace
