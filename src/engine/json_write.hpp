#pragma once
// JSON out: numbers and strings written the way the dump has always written them, and a writer of
// indented documents in the dump's layout.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vel {

// A double with the digits Grisu2 finds (they read back as the same double; nearly always the
// fewest that do, now and then one more) laid out as 1.5, 100.0, 0.0001, 1e-05, 1.5e+16: a point
// and a fraction on every value, an exponent below 0.0001 and from 1e15 on. -0.0 keeps its sign;
// a value that is not finite is written as null (JSON has no infinities).
void appendJsonNumber(std::string& out, double v);
// A string in double quotes: quote, backslash and control characters escaped (\n, \u001b...),
// everything else as it is. A byte that is not part of well-formed UTF-8 becomes U+FFFD.
void appendJsonString(std::string& out, std::string_view s);

// An indented JSON document, one value after another:
//
//     w.beginObject();
//     w.key("frame").integer(120);
//     w.key("position").numbers({x, y, z});
//     w.endObject();
//
// One space of indent a level, "key": value, each member and entry on a line of its own, except
// arrays of numbers: those stay on one line, [0.0, 1.5, 0.0]. Keys are written as given.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}

    // The member's name, inside an object; its value comes next.
    JsonWriter& key(std::string_view name);
    void null();
    void boolean(bool b);
    void integer(long long n);
    void number(double v);
    void string(std::string_view s);
    // An array of numbers, on one line when they are all finite.
    void numbers(std::span<const float> values);
    void numbers(std::initializer_list<float> values) { numbers(std::span(values.begin(), values.size())); }
    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

private:
    void beforeValue();
    void newLine(std::size_t depth);
    void open(char bracket);
    void close(char bracket);

    std::string& out_;
    std::vector<bool> filled_;   // per open array or object: whether it has an entry yet
    bool afterKey_ = false;
};

}  // namespace vel
