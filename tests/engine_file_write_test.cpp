// Writing a file whole or not at all, and cleaning up after writes that were killed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/graphics.hpp"

namespace fs = std::filesystem;

namespace {

// Checks that vel::writeFileAtomically replaces a file whole or leaves the old one as it was, and
// that it clears abandoned temporaries of the same file. The fixture gives each test an empty
// folder and a target path in it. Tests write through write(), then compare the target's bytes
// with read() and the folder's whole listing with entries(), so a leftover temporary shows up as
// an extra name.
class FileWrite : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("velmora-write-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        target = (dir / "VelmoraScreenshot.png").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    static bool write(const std::string& path, const std::string& text, std::string& why) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
        return vel::writeFileAtomically(path, {p, text.size()}, why);
    }
    // A file that cannot be opened reads as "", which differs from every text the tests expect
    // here.
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void touch(const std::string& name) const { std::ofstream(dir / name) << "x"; }
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        // Directory order is unspecified, so names are sorted before they are compared. Dot files
        // are listed too, which is how temporaries are seen.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir;
    std::string target;
};

TEST_F(FileWrite, ReplacesTheFileAndLeavesNothingBeside) {
    std::string why;
    ASSERT_TRUE(write(target, "first", why)) << why;
    ASSERT_TRUE(write(target, "second", why)) << why;
    EXPECT_EQ(read(target), "second");
    EXPECT_EQ(entries(), std::vector<std::string>{"VelmoraScreenshot.png"});
}

TEST_F(FileWrite, FailureKeepsThePreviousFile) {
    std::string why;
    ASSERT_TRUE(write(target, "old", why)) << why;
    fs::create_directories(dir / "sub");
    fs::create_directories(dir / "sub" / "inside");
    // A folder in the way, however it is named, and a folder that is not there: said as such.
    for (const std::string& folder : {(dir / "sub").string(), (dir / "sub").string() + "/"}) {
        EXPECT_FALSE(write(folder, "x", why));
        EXPECT_EQ(why, "it is a folder, not a file") << folder;
    }
    EXPECT_FALSE(write((dir / "missing" / "f.png").string(), "x", why));
    EXPECT_EQ(why, "the folder \"" + (dir / "missing").string() + "\" does not exist");
    EXPECT_EQ(read(target), "old");
    // Uppercase sorts before lowercase, and the listing does not descend, so "inside" is absent.
    // No refused write left a temporary here.
    EXPECT_EQ(entries(), (std::vector<std::string>{"VelmoraScreenshot.png", "sub"}));
}

// A write killed half way (here by the file-size limit) leaves its temporary; the next write
// of the same file removes it, and until then the previous file is whole.
TEST_F(FileWrite, TemporaryOfAKilledWriteGoesWithTheNextWrite) {
    std::string why;
    ASSERT_TRUE(write(target, "the previous picture", why)) << why;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The limits are set in the child alone, so the parent's later write is not bound by them. The
    // child inherits the target path, built from the parent's process id, and so writes to the
    // same file.
    if (child == 0) {
        // 65536 bytes are written against a limit of 4096, so the signal arrives part way through;
        // the zero core limit keeps its default action from leaving a core file.
        const rlimit noCore{0, 0}, small{4096, 4096};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &small);
        std::string unused;
        write(target, std::string(1 << 16, 'p'), unused);   // SIGXFSZ ends the process in the write
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Had the write returned, the child would have exited with 0 and this would stop the test
    // before it looks for a temporary.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    ASSERT_EQ(entries().size(), 2u);   // the picture and the killed write's temporary
    EXPECT_EQ(read(target), "the previous picture");

    ASSERT_TRUE(write(target, "the next picture", why)) << why;
    EXPECT_EQ(read(target), "the next picture");
    EXPECT_EQ(entries(), std::vector<std::string>{"VelmoraScreenshot.png"});
}

TEST_F(FileWrite, SweepTakesOnlyAbandonedTemporariesOfTheSameFile) {
    const std::vector<std::string> stale = {".VelmoraScreenshot.png.1.tmp", ".VelmoraScreenshot.png.4021937.tmp"};
    // The names before the last each miss the pattern of a dot, the target's name, a number and
    // .tmp: a letter in the number, no number, a further suffix, no leading dot, another file's
    // name, or nothing alike. The last one fits and is spared only for its lock, so it has to stay
    // last for kept.back().
    const std::vector<std::string> kept = {
        ".VelmoraScreenshot.png.12a.tmp", ".VelmoraScreenshot.png..tmp", ".VelmoraScreenshot.png.7.tmp.bak",
        "VelmoraScreenshot.png.7.tmp",    ".Other.png.7.tmp",             "notes.txt",
        ".VelmoraScreenshot.png.99.tmp",  // held by a write still running, below
    };
    for (const auto& n : stale) touch(n);
    for (const auto& n : kept) touch(n);
    const int live = ::open((dir / kept.back()).c_str(), O_RDONLY);
    ASSERT_GE(live, 0);
    // A flock lock belongs to the open file description, so it also holds against another open of
    // the file in this process. The descriptor stays open until the write returns, since closing
    // it drops the lock.
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    std::string why;
    ASSERT_TRUE(write(target, "picture", why)) << why;
    ::close(live);
    std::vector<std::string> expected = kept;
    expected.push_back("VelmoraScreenshot.png");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(), expected);
}

}  // namespace
