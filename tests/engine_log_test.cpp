// The debug log: what is kept for the dump stays bounded however much is written, and a run of
// identical lines reaches the platform log once, with a count.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dump.hpp"
#include "engine/json_doc.hpp"
#include "engine/utf8.hpp"
#include "engine_support.hpp"

using ::testing::ElementsAre;

namespace {

constexpr std::size_t kFirst = vel::Runtime::kLogFirstLines;
constexpr std::size_t kLast = vel::Runtime::kLogLastLines;

std::string numbered(std::size_t i) { return "line " + std::to_string(i); }

}  // namespace

TEST(EngineLog, KeepsTheFirstAndTheLastLinesAndCountsThoseBetween) {
    const std::size_t cases[] = {0, 1, kFirst, kFirst + 1, kFirst + kLast, kFirst + kLast + 1,
                                 kFirst + 2 * kLast + 3, 5 * (kFirst + kLast) + 7};
    for (const std::size_t written : cases) {
        SCOPED_TRACE(written);
        etest::World w;
        w.begin();
        for (std::size_t i = 0; i < written; ++i) w.rt.log(numbered(i));

        std::vector<std::string> expected;
        const std::size_t dropped = written > kFirst + kLast ? written - kFirst - kLast : 0;
        for (std::size_t i = 0; i < written; ++i)
            if (i < kFirst || i >= kFirst + dropped) expected.push_back(numbered(i));
        EXPECT_EQ(w.rt.logLines(), expected);
        EXPECT_EQ(w.rt.logDropped(), static_cast<long long>(dropped));
        EXPECT_EQ(w.rt.logWritten(), static_cast<long long>(written));

        const std::string text = vel::dumpState(w.rt);
        const vel::JsonDoc dump(text, 64);
        std::vector<std::string> lines;
        for (const vel::JsonValue& line : dump.root()["log"].items()) lines.push_back(line.asString());
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(dump.root()["logDropped"].asUInt64(), dropped);
    }
}

TEST(EngineLog, LongLinesAreCutAtACharacterAndSayHowMuchWasLeftOut) {
    etest::World w;
    w.begin();
    // "é" is two bytes: after the one-byte "x" the cut falls inside one, and must back off.
    std::string line = "x";
    while (line.size() < 20'000) line += "é";
    for (std::size_t i = 0; i < kFirst + kLast + 100; ++i) w.rt.log(line);

    const std::vector<std::string> kept = w.rt.logLines();
    ASSERT_EQ(kept.size(), kFirst + kLast);
    std::size_t bytes = 0;
    for (const std::string& k : kept) bytes += k.size();
    EXPECT_LE(bytes, (kFirst + kLast) * (vel::Runtime::kLogLineBytes + 32));

    const std::string& cut = kept.back();
    const std::size_t kept_bytes = cut.find("... (");
    ASSERT_NE(kept_bytes, std::string::npos) << cut.substr(0, 80);
    EXPECT_LE(kept_bytes, vel::Runtime::kLogLineBytes);
    EXPECT_EQ(cut.substr(0, kept_bytes), line.substr(0, kept_bytes));
    EXPECT_EQ(cut.substr(kept_bytes), "... (" + std::to_string(line.size() - kept_bytes) + " more bytes)");
    std::u32string cps;
    EXPECT_TRUE(vel::decodeUtf8(cut, cps)) << "cut inside a character";
    EXPECT_NO_THROW((void)vel::dumpState(w.rt));
}

TEST(EngineLog, ARunOfIdenticalLinesIsPrintedOnceThenCounted) {
    struct Case {
        std::vector<std::string> written;
        std::vector<std::string> printed;   // after the final flush
    };
    const Case cases[] = {
        {{"a", "b", "a"}, {"a", "b", "a"}},
        {{"a", "a"}, {"a", "(1 more time: a)"}},
        {{"a", "a", "a", "b", "b", "a"}, {"a", "(2 more times: a)", "b", "(1 more time: b)", "a"}},
        {{"", ""}, {"", "(1 more time: )"}},   // an empty first line is a line like any other
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.written));
        etest::World w;
        std::vector<std::string> printed;
        w.rt.setLogSink([&](const std::string& l) { printed.push_back(l); });
        for (const std::string& l : c.written) w.rt.log(l);
        w.rt.flushLog();
        w.rt.flushLog();   // nothing is pending any more
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(w.rt.logLines(), c.written) << "the kept log is not folded";
    }
}

TEST(EngineLog, TheCountOfAMillionRepeatsIsOneLine) {
    etest::World w;
    std::vector<std::string> printed;
    w.rt.setLogSink([&](const std::string& l) { printed.push_back(l); });
    for (int i = 0; i < 1'000'001; ++i) w.rt.log("Hello");
    EXPECT_THAT(printed, ElementsAre("Hello"));
    w.rt.log("Quit!");
    EXPECT_THAT(printed, ElementsAre("Hello", "(1,000,000 more times: Hello)", "Quit!"));
    EXPECT_EQ(w.rt.logDropped(), 1'000'002 - static_cast<long long>(kFirst + kLast));
    EXPECT_EQ(w.rt.logLines().back(), "Quit!");
}

TEST(EngineLog, ANewSinkGetsThePendingCountOnTheOldOneAndSeesTheNextLineInFull) {
    etest::World w;
    std::vector<std::string> first, second;
    w.rt.setLogSink([&](const std::string& l) { first.push_back(l); });
    for (int i = 0; i < 3; ++i) w.rt.log("Hello");
    w.rt.setLogSink([&](const std::string& l) { second.push_back(l); });
    w.rt.log("Hello");
    w.rt.log("Hello");
    w.rt.flushLog();
    EXPECT_THAT(first, ElementsAre("Hello", "(2 more times: Hello)"));
    EXPECT_THAT(second, ElementsAre("Hello", "(1 more time: Hello)"));
}
