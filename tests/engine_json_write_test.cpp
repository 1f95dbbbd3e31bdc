// JSON out: numbers printed exactly as the dump has always printed them, strings escaped, the
// dump's indented layout, and the dump's rule for a name given twice.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/dump.hpp"
#include "engine/json_doc.hpp"
#include "engine/json_write.hpp"
#include "engine/loader.hpp"
#include "engine_support.hpp"

namespace {

std::string number(double v) {
    std::string s;
    vel::appendJsonNumber(s, v);
    return s;
}

std::string escaped(std::string_view s) {
    std::string out;
    vel::appendJsonString(out, s);
    return out;
}

struct Printed {
    double value;
    const char* text;
};

// The expected texts are what the dump wrote before it had a writer of its own; the dumps are
// compared byte for byte, so these must not change.
TEST(JsonNumber, PrintsAsTheDumpAlwaysHas) {
    const double inf = std::numeric_limits<double>::infinity();
    const Printed cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {100.0, "100.0"},
        {-1.5, "-1.5"},
        {0.1, "0.1"},
        {0.1f, "0.10000000149011612"},   // a float as the double it is
        {0.001, "0.001"},
        {1e-4, "0.0001"},
        {1e-5, "1e-05"},
        {1e-7, "1e-07"},
        {123.456, "123.456"},
        {1e14, "100000000000000.0"},
        {1e15, "1e+15"},
        {1e21, "1e+21"},
        {9007199254740992.0, "9.007199254740992e+15"},
        {9223372036854775808.0, "9.223372036854776e+18"},
        {5e-324, "5e-324"},
        {2.2250738585072014e-308, "2.2250738585072014e-308"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {std::numeric_limits<float>::max(), "3.4028234663852886e+38"},
        {std::numeric_limits<float>::denorm_min(), "1.401298464324817e-45"},
        {99999.99f, "99999.9921875"},
        // Grisu2 gives one digit more than the shortest here (0.0078191626816988, 2.568062769261805e+16)
        {0x1.0037e4p-7, "0.007819162681698799"},
        {25680627692618048.0, "2.5680627692618048e+16"},
        {std::nan(""), "null"},
        {inf, "null"},
        {-inf, "null"},
    };
    for (const Printed& c : cases) EXPECT_EQ(number(c.value), c.text) << c.text;
}

TEST(JsonNumber, ReadsBackAsTheSameDoubleForFloatsAndDoubles) {
    std::mt19937_64 random(20);
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t bits = random();
        double d;
        if (i % 2) {
            std::memcpy(&d, &bits, sizeof d);
        } else {
            const auto b32 = static_cast<std::uint32_t>(bits);
            float f;
            std::memcpy(&f, &b32, sizeof f);
            d = f;
        }
        if (!std::isfinite(d)) continue;
        const std::string text = number(d);
        const vel::JsonDoc doc(text, 1);
        ASSERT_EQ(doc.root().asDouble(), d) << text;
        ASSERT_EQ(std::signbit(doc.root().asDouble()), std::signbit(d)) << text;
    }
}

TEST(JsonString, EscapesQuotesBackslashesAndControlCharactersOnly) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"s\xc3\xb6vale00", "\"s\xc3\xb6vale00\""},   // UTF-8 as it is
        {"\xe4\xb8\xad \xf0\x9f\x98\x80", "\"\xe4\xb8\xad \xf0\x9f\x98\x80\""},
        {"a\"b\\c/d", R"("a\"b\\c/d")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\x00\x01\x1b\x1f", 4), R"("\u0000\u0001\u001b\u001f")"},
        {"\x7f", "\"\x7f\""},
        // Not UTF-8: each stray byte becomes U+FFFD.
        {"bad \xff!", "\"bad \xef\xbf\xbd!\""},
        {"\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},                 // overlong
        {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},   // a surrogate
        {"cut \xe2\x82", "\"cut \xef\xbf\xbd\xef\xbf\xbd\""},
    };
    for (const auto& c : cases) EXPECT_EQ(escaped(c.in), c.out) << c.out;
}

TEST(JsonWriter, IndentsByOneSpaceAndKeepsNumberArraysOnALine) {
    std::string out;
    vel::JsonWriter w(out);
    w.beginObject();
    w.key("frame").integer(-120);
    w.key("n\xc3\xa4me\n").string("x");
    w.key("at").numbers({1.5f, -0.0f, 1e-7f});
    w.key("odd").numbers({std::nanf(""), 2.0f});   // null is no number: a column
    w.key("none").numbers({});
    w.key("empty").beginObject();
    w.endObject();
    w.key("list").beginArray();
    w.null();
    w.boolean(true);
    w.beginArray();
    w.endArray();
    w.beginObject();
    w.key("k").number(0.25);
    w.endObject();
    w.endArray();
    w.endObject();
    EXPECT_EQ(out, R"({
 "frame": -120,
 "n)" "\xc3\xa4" R"(me\n": "x",
 "at": [1.5, -0.0, 1.0000000116860974e-07],
 "odd": [
  null,
  2.0
 ],
 "none": [],
 "empty": {},
 "list": [
  null,
  true,
  [],
  {
   "k": 0.25
  }
 ]
})");
}

}  // namespace
