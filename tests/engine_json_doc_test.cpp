// The scene files' JSON reader: what it reads, what it refuses and where, and template merging.

#include <gtest/gtest.h>

#include <string>

#include "engine/json_doc.hpp"

namespace {

using vel::JsonDoc;
using vel::JsonValue;

// A case's name as a test name: letters and digits, the rest underscores.
template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& i) {
    // Works for any case type with a `name`; two names that differ only in punctuation would
    // collide.
    std::string n = i.param.name;
    for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

// A text and the compact form it must be written back in; the two differ in spacing, escapes and
// repeated keys, never in how a number is spelt.
struct Reads {
    const char* name;
    std::string text;
    std::string dump;   // what it reads back as
};

class JsonDocReads : public testing::TestWithParam<Reads> {};

TEST_P(JsonDocReads, AndGivesItBackCompactWithNumbersAsWritten) {
    // 64 is the nesting limit, far above what these cases use.
    const JsonDoc doc(GetParam().text, 64);
    EXPECT_EQ(doc.root().dump(), GetParam().dump);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, JsonDocReads,
    testing::Values(
        Reads{"nesting and order kept", R"( {"b": [1, -2, 2.50, 1e3], "a": {"x": null, "y": true}, "c": false} )",
              R"({"b":[1,-2,2.50,1e3],"a":{"x":null,"y":true},"c":false})"},
        Reads{"escapes decoded", R"(["a\"b\\c\/d\n\t", "\u00e9\u4e2d", "\ud83d\ude00"])",
              "[\"a\\\"b\\\\c/d\\n\\t\",\"\xc3\xa9\xe4\xb8\xad\",\"\xf0\x9f\x98\x80\"]"},
        Reads{"UTF-8 passes through", "[\"Sch\xc3\xb6n\", \"colors\xc3\xb6vale\"]", "[\"Sch\xc3\xb6n\",\"colors\xc3\xb6vale\"]"},
        Reads{"a key written twice keeps its place and its last value", R"({"a": 1, "b": 2, "a": 3})", R"({"a":3,"b":2})"},
        Reads{"empty containers", R"({"a": [], "b": {}})", R"({"a":[],"b":{}})"},
        Reads{"a bare value", " 42 ", "42"},
        Reads{"a byte order mark before the document", "\xEF\xBB\xBF{\"a\": 1}", R"({"a":1})"}),
    caseName<Reads>);

TEST(JsonDoc, NumbersKnowWhetherTheyAreWholeAndFitSixtyFourBits) {
    const JsonDoc doc(R"([3000000000, -5, 2.5, 1.0, 18446744073709551615, 18446744073709551616, 0])", 64);
    const JsonValue& a = doc.root();
    // 3000000000 is past the signed 32-bit range, so a reader that narrowed to int would fail
    // here.
    EXPECT_TRUE(a[0].isWhole() && a[0].isUnsigned());
    EXPECT_EQ(a[0].asUInt64(), 3000000000u);
    // Negative whole numbers are whole but not unsigned, so callers need both questions before
    // picking an accessor.
    EXPECT_TRUE(a[1].isWhole() && !a[1].isUnsigned());
    EXPECT_EQ(a[1].asInt64(), -5);
    EXPECT_FALSE(a[2].isWhole());
    EXPECT_DOUBLE_EQ(a[2].asDouble(), 2.5);
    EXPECT_FALSE(a[3].isWhole()) << "1.0 is written as a fraction";
    // 2^64 - 1 is the largest value that still counts as whole; the next element, one higher,
    // turns into a double. That one is a power of two, so the double holds it exactly.
    EXPECT_EQ(a[4].asUInt64(), 18446744073709551615u);
    EXPECT_FALSE(a[5].isWhole()) << "past 64 bits it is read as a fraction";
    EXPECT_DOUBLE_EQ(a[5].asDouble(), 18446744073709551616.0);
    EXPECT_TRUE(a[6].isWhole());
    // The array has seven elements, so index 7 is the first one past the end.
    EXPECT_TRUE(a[7].isNull()) << "past the end is null";
    EXPECT_TRUE(a["key"].isNull()) << "an array has no members";
}

// `message` is only a beginning, so a case may leave out the wording that follows.
struct Refused {
    const char* name;
    std::string text;
    std::string message;   // the start of the refusal
};

class JsonDocRefuses : public testing::TestWithParam<Refused> {};

TEST_P(JsonDocRefuses, NamingLineAndColumn) {
    try {
        // The limit is 4 here so that the case with five brackets is refused; the other cases nest
        // less and fail for their own reasons.
        JsonDoc doc(GetParam().text, 4);
        FAIL() << "read " << doc.root().dump();
    } catch (const vel::JsonError& e) {
        // Cuts the real message to the expected length before comparing, and prints it whole on a
        // mismatch.
        EXPECT_EQ(std::string(e.what()).substr(0, GetParam().message.size()), GetParam().message) << e.what();
    }
}

// Columns count from 1. "[1, 2" has five characters, so its end is reported at column 6. An
// unknown escape is placed at the letter after the backslash, a lone low surrogate just after its
// last digit, and broken UTF-8 at the first bad byte.
INSTANTIATE_TEST_SUITE_P(
    Documents, JsonDocRefuses,
    testing::Values(
        Refused{"unclosed array", "[1, 2", "line 1, column 6: unexpected end of the text; expected ',' or ']'"},
        Refused{"missing comma on the second line", "{\"a\": 1\n \"b\": 2}", "line 2, column 2: expected ',' or '}'"},
        Refused{"trailing comma", "[1, 2,]", "line 1, column 7: expected a value"},
        Refused{"text after the document", "{} x", "line 1, column 4: unexpected text after the end"},
        Refused{"number too large for a double", "[1e400]", "line 1, column 2: the number 1e400 is out of range"},
        Refused{"leading zero", "[01]", "line 1, column 3: expected ',' or ']'"},
        Refused{"bare minus", "[-]", "line 1, column 3: expected a digit"},
        Refused{"unquoted key", "{a: 1}", "line 1, column 2: expected a member name in double quotes"},
        Refused{"control character in a string", "[\"a\tb\"]", "line 1, column 4: a control character"},
        Refused{"unknown escape", R"(["\q"])", "line 1, column 4: unknown escape"},
        Refused{"lone low surrogate", R"(["\udc00"])", "line 1, column 9: a low surrogate"},
        Refused{"broken UTF-8", "[\"\xc3(\"]", "line 1, column 3: the string is not valid UTF-8"},
        Refused{"overlong UTF-8", "[\"\xc0\xaf\"]", "line 1, column 3: the string is not valid UTF-8"},
        Refused{"misspelt word", "[tru]", "line 1, column 2: expected a value"},
        Refused{"empty text", "", "line 1, column 1: unexpected end of the text; expected a value"},
        Refused{"byte order mark after a space", " \xEF\xBB\xBF[]", "line 1, column 2: expected a value"},
        Refused{"deeper than allowed", "[[[[[1]]]]]", "line 1, column 5: nested deeper than 4 levels"}),
    caseName<Refused>);

TEST(JsonDoc, TooDeepIsItsOwnKindOfRefusal) {
    // The table above catches the same refusal as JsonError, so code that handles JsonError also
    // covers this type; catch JsonTooDeep first to tell them apart.
    EXPECT_THROW(JsonDoc("[[[[[1]]]]]", 4), vel::JsonTooDeep);
    // Four levels are exactly the limit and pass; the number inside does not count as a level.
    EXPECT_NO_THROW(JsonDoc("[[[[1]]]]", 4));
}

TEST(JsonDoc, MergeLaysThePatchOverTheBaseMemberByMember) {
    JsonDoc doc(R"({"base": {"sprite": {"tint": [1, 1, 1, 1], "order": 2}, "name": "T", "gone": 1},
                    "patch": {"template": "t", "sprite": {"image": "a.svg", "order": 5}, "gone": null, "id": "x"}})",
                64);
    // The third argument names a member of the patch to leave out, so "template" is missing from
    // the result. "sprite" is an object on both sides and is merged inside: `tint` stays, `order`
    // goes from 2 to 5 in its old place, `image` is appended. The null removes "gone", and "id"
    // comes last.
    const JsonValue& m = doc.merged(doc.root()["base"], doc.root()["patch"], "template");
    EXPECT_EQ(m.dump(), R"({"sprite":{"tint":[1,1,1,1],"order":5,"image":"a.svg"},"name":"T","id":"x"})");
    // The parts it was made from are untouched.
    EXPECT_EQ(doc.root()["base"].dump(), R"({"sprite":{"tint":[1,1,1,1],"order":2},"name":"T","gone":1})");
    // A patch that is not an object replaces the base; a base that is not one starts empty.
    EXPECT_EQ(doc.merged(doc.root()["base"], doc.root()["base"]["name"]).dump(), "\"T\"");
    // The base is the string "T", so merging starts from an empty object. The null for "gone" then
    // has nothing to remove and must not leave a null member behind.
    EXPECT_EQ(doc.merged(doc.root()["base"]["name"], doc.root()["patch"], "template").dump(),
              R"({"sprite":{"image":"a.svg","order":5},"id":"x"})");
}

}  // namespace
