// Error lines: control characters and broken bytes are written out, readable text is kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/error_line.hpp"

TEST(ErrorLine, EscapesWhatCouldBreakTheLineAndKeepsTheRest) {
    using namespace std::string_literals;
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"Tree00 \"colorsövale\" [1]", "Tree00 \"colorsövale\" [1]"},   // printable and UTF-8 kept
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"nul\0here"s, "nul\\x00here"},
        {"\x1b[2J\x7f", "\\x1b[2J\\x7f"},                               // terminal escape, DEL
        {"\xc2\x85next\xc2\x9b", "\\u0085next\\u009b"},                 // C1 controls
        {"line\xe2\x80\xa8para\xe2\x80\xa9", "line\\u2028para\\u2029"},   // separators
        {"\xff\xc3", "\\xff\\xc3"},                                     // stray and cut-off bytes
        {"\xc0\xaf\xed\xa0\x80", "\\xc0\\xaf\\xed\\xa0\\x80"},          // overlong, surrogate
        {"\xf0\x9f\x8c\xb3", "\xf0\x9f\x8c\xb3"},                       // four bytes, kept
    };
    for (const Case& c : cases) EXPECT_EQ(vel::oneLine(c.in), c.out) << c.out;
}

TEST(ErrorLine, CaptureKeepsLibraryChatterOffStderr) {
    ::testing::internal::CaptureStderr();
    std::string last;
    {
        vel::StderrCapture quiet;
        std::fputs("ALSA lib conf.c:5180: first\n", stderr);
        std::fputs("ALSA lib pcm.c:2666: Unknown PCM\x1b[0m default\n", stderr);
        last = quiet.lastLine();
    }
    std::fputs("after\n", stderr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "after\n");
    EXPECT_EQ(last, "ALSA lib pcm.c:2666: Unknown PCM\\x1b[0m default");
}
