/*
 * Turns JSON text into a tree of JsonValue nodes and answers lookups on it. JsonDoc's constructor
 * runs a Parser, whose value() chooses a reader by the next character and recurses through array()
 * and object(); entries wait on the parser's stacks until keep() copies them into the arena. Nodes
 * point to children, keys and text without owning them, so copies are cheap but depend on the
 * arena and the source text. mergeValue() builds new objects in the same arena and leaves its
 * inputs unchanged.
 */
#include "engine/json_doc.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "engine/json_write.hpp"
#include "engine/utf8.hpp"

namespace vel {

// The kind decides which union member may be read. Whole numbers beyond 2^53 are rounded to the
// nearest double, so 9007199254740993 gives 9007199254740992.
double JsonValue::asDouble() const {
    switch (kind_) {
        case Kind::Int: return static_cast<double>(i_);
        case Kind::UInt: return static_cast<double>(u_);
        case Kind::Double: return d_;
        default: return 0.0;
    }
}

// One static value answers failed subscript lookups, so chained lookups need no checks in between
// and the reference stays valid whichever document was asked.
const JsonValue& JsonValue::null() {
    static const JsonValue kNull{};
    return kNull;
}

const JsonValue& JsonValue::emptyObject() {
    static const JsonValue kEmpty = [] {
        JsonValue v;
        v.kind_ = Kind::Object;
        return v;
    }();
    return kEmpty;
}

// The kind is tested before the index because size_ also counts an object's members, and items_
// shares its storage with members_.
const JsonValue& JsonValue::operator[](std::size_t i) const {
    return kind_ == Kind::Array && i < size_ ? items_[i] : null();
}

// A linear search in file order. A member written as null is found and gives a non-null pointer,
// whereas operator[] answers null both for it and for a missing key.
const JsonValue* JsonValue::find(std::string_view key) const {
    if (kind_ != Kind::Object) return nullptr;
    for (std::uint32_t i = 0; i < size_; ++i)
        if (members_[i].key == key) return &members_[i].value;
    return nullptr;
}

const JsonValue& JsonValue::operator[](std::string_view key) const {
    const JsonValue* v = find(key);
    return v ? *v : null();
}

void JsonValue::dump(std::string& out) const {
    switch (kind_) {
        case Kind::Null: out += "null"; break;
        case Kind::Bool: out += bool_ ? "true" : "false"; break;
        case Kind::Int:
        case Kind::UInt:
        // The token is copied, not formatted again from the parsed number, so 1.50 stays 1.50.
        case Kind::Double: out += text_; break;
        case Kind::String: appendJsonString(out, text_); break;
        case Kind::Array:
            out += '[';
            for (std::uint32_t i = 0; i < size_; ++i) {
                if (i) out += ',';
                items_[i].dump(out);
            }
            out += ']';
            break;
        case Kind::Object:
            out += '{';
            for (std::uint32_t i = 0; i < size_; ++i) {
                if (i) out += ',';
                appendJsonString(out, members_[i].key);
                out += ':';
                members_[i].value.dump(out);
            }
            out += '}';
            break;
    }
}

std::string JsonValue::dump() const {
    std::string s;
    dump(s);
    return s;
}

// Recursive descent over the text. Entries of the array or object being read wait on a shared
// stack and are copied into the arena in one block when it closes.
class JsonDoc::Parser {
public:
    Parser(JsonDoc& doc, std::string_view text, int maxDepth) : doc_(doc), s_(text), maxDepth_(maxDepth) {}

    JsonValue document() {
        if (s_.starts_with("\xEF\xBB\xBF")) at_ = 3;   // a byte order mark some editors write
        skipSpace();
        JsonValue v = value(0);
        skipSpace();
        if (at_ != s_.size()) fail("unexpected text after the end of the document");
        return v;
    }

private:
    // Finds the line and column by rescanning up to at_, so callers set at_ to the place to report
    // first. UTF-8 continuation bytes (10xxxxxx) add no column. The template argument lets enter()
    // throw JsonTooDeep with the same wording of the position.
    template <class E = JsonError>
    [[noreturn]] void fail(const std::string& what) const {
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < at_ && i < s_.size(); ++i) {
            if (s_[i] == '\n') {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(s_[i]) & 0xC0) != 0x80) {
                ++column;
            }
        }
        throw E("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what);
    }

    bool atEnd() const { return at_ >= s_.size(); }
    // The zero returned at the end lets callers test the next character without a bounds check;
    // value() tells it from a real NUL byte by asking atEnd().
    char peek() const { return atEnd() ? '\0' : s_[at_]; }

    void skipSpace() {
        while (at_ < s_.size()) {
            const char c = s_[at_];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') break;
            ++at_;
        }
    }

    void expectWord(std::string_view word) {
        if (s_.substr(at_, word.size()) != word) fail("expected a value");
        at_ += word.size();
    }

    // Expects leading space already skipped and leaves at_ just past the value. `depth` is that of
    // the enclosing container.
    JsonValue value(int depth) {
        JsonValue v;
        switch (peek()) {
            case '{': return object(depth + 1);
            case '[': return array(depth + 1);
            case '"':
                v.kind_ = Kind::String;
                v.text_ = string();
                return v;
            case 't':
                expectWord("true");
                v.kind_ = Kind::Bool;
                v.bool_ = true;
                return v;
            case 'f':
                expectWord("false");
                v.kind_ = Kind::Bool;
                return v;
            case 'n':
                expectWord("null");
                return v;
            case '\0':
                if (atEnd()) fail("unexpected end of the text; expected a value");
                fail("expected a value");
            default:
                if (peek() == '-' || (peek() >= '0' && peek() <= '9')) return number();
                fail("expected a value");
        }
    }

    using Kind = JsonValue::Kind;

    // Walks the token by JSON's grammar first, because from_chars accepts forms that JSON does
    // not. After a leading 0 no further digit is taken, so in 01 the 1 is left for the caller to
    // reject. Whole tokens become UInt, or Int when they start with a minus: 7 is UInt, -7 is Int.
    JsonValue number() {
        const std::size_t start = at_;
        bool whole = true;
        if (peek() == '-') ++at_;
        if (peek() == '0') {
            ++at_;
        } else if (peek() >= '1' && peek() <= '9') {
            while (peek() >= '0' && peek() <= '9') ++at_;
        } else {
            fail("expected a digit");
        }
        if (peek() == '.') {
            whole = false;
            ++at_;
            if (!(peek() >= '0' && peek() <= '9')) fail("expected a digit after the decimal point");
            while (peek() >= '0' && peek() <= '9') ++at_;
        }
        if (peek() == 'e' || peek() == 'E') {
            whole = false;
            ++at_;
            if (peek() == '+' || peek() == '-') ++at_;
            if (!(peek() >= '0' && peek() <= '9')) fail("expected a digit in the exponent");
            while (peek() >= '0' && peek() <= '9') ++at_;
        }
        JsonValue v;
        v.text_ = s_.substr(start, at_ - start);
        const char* b = v.text_.data();
        const char* e = b + v.text_.size();
        // from_chars must consume the whole token without overflow. 18446744073709551615 still
        // fits UInt; one more falls through and becomes a Double.
        if (whole) {
            if (*b == '-') {
                if (auto [p, ec] = std::from_chars(b, e, v.i_); ec == std::errc() && p == e) {
                    v.kind_ = Kind::Int;
                    return v;
                }
            } else if (auto [p, ec] = std::from_chars(b, e, v.u_); ec == std::errc() && p == e) {
                v.kind_ = Kind::UInt;
                return v;
            }
            // Too long for 64 bits: read as a fraction, as other readers do.
        }
        double d = 0.0;
        auto [p, ec] = std::from_chars(b, e, d);
        if (ec != std::errc() || p != e || !std::isfinite(d)) {
            // Back to the token's start, so that the message points at the number rather than past
            // it, as for 1e400.
            at_ = start;
            fail("the number " + std::string(v.text_) + " is out of range");
        }
        v.kind_ = Kind::Double;
        v.d_ = d;
        return v;
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Reads the most significant digit first: 00e9 gives 14, then 14 * 16 + 9 = 233. The closing
    // quote is no hex digit, so a short escape fails before the string's end.
    unsigned hex4() {
        unsigned v = 0;
        for (int k = 0; k < 4; ++k) {
            const int d = hexDigit(peek());
            if (d < 0) fail("expected four hex digits after \\u");
            v = v * 16 + static_cast<unsigned>(d);
            ++at_;
        }
        return v;
    }

    // Length of the UTF-8 sequence starting at `at_`, or 0 when it is not well formed.
    std::size_t utf8Length() const {
        const auto b = [&](std::size_t k) { return at_ + k < s_.size() ? static_cast<unsigned char>(s_[at_ + k]) : 0u; };
        const unsigned c = b(0);
        auto cont = [&](std::size_t k) { return (b(k) & 0xC0u) == 0x80u; };
        if (c < 0x80) return 1;
        // C0 and C1 are left out because they could only begin overlong forms of ASCII.
        if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
        if (c >= 0xE0 && c <= 0xEF) {
            if (!cont(1) || !cont(2)) return 0;
            if (c == 0xE0 && b(1) < 0xA0) return 0;   // overlong
            if (c == 0xED && b(1) > 0x9F) return 0;   // surrogates
            return 3;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            if (!cont(1) || !cont(2) || !cont(3)) return 0;
            if (c == 0xF0 && b(1) < 0x90) return 0;
            if (c == 0xF4 && b(1) > 0x8F) return 0;
            return 4;
        }
        return 0;
    }

    // A string's contents: a view of the text when nothing in it is escaped.
    std::string_view string() {
        ++at_;   // the opening quote
        const std::size_t start = at_;
        bool escaped = false;
        for (;;) {
            // Plain ASCII runs first: most of a scene file.
            while (at_ < s_.size()) {
                const auto u = static_cast<unsigned char>(s_[at_]);
                if (u < 0x20 || u >= 0x80 || u == '"' || u == '\\') break;
                ++at_;
            }
            if (atEnd()) fail("unexpected end of the text inside a string");
            const char c = s_[at_];
            if (c == '"') break;
            if (static_cast<unsigned char>(c) < 0x20) fail("a control character inside a string must be escaped");
            if (c == '\\') {
                escaped = true;
                // Steps over the escaped character, so that an escaped quote does not end the
                // string; the second pass checks the escape. At the end of the text this can pass
                // s_.size(), which atEnd() allows for.
                at_ += 2;
                continue;
            }
            const std::size_t n = utf8Length();
            if (n == 0) fail("the string is not valid UTF-8");
            at_ += n;
        }
        const std::size_t end = at_;
        ++at_;   // the closing quote
        if (!escaped) return s_.substr(start, end - start);

        // Decode it again, into the arena.
        std::string out;
        out.reserve(end - start);
        // Rewinds to the contents, whose unescaped bytes the first pass has checked, so they can
        // be copied one at a time.
        at_ = start;
        while (at_ < end) {
            const char c = s_[at_];
            if (c != '\\') {
                out += c;
                ++at_;
                continue;
            }
            ++at_;
            const char e = peek();
            ++at_;
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    unsigned cp = hex4();
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (s_.substr(at_, 2) != "\\u") fail("a high surrogate must be followed by a low one");
                        at_ += 2;
                        const unsigned lo = hex4();
                        if (lo < 0xDC00 || lo > 0xDFFF) fail("a high surrogate must be followed by a low one");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        fail("a low surrogate without a high one");
                    }
                    appendUtf8(out, cp);
                    break;
                }
                // at_ is already past the letter; stepping back makes the message point at it.
                default: --at_; fail("unknown escape");
            }
        }
        at_ = end + 1;
        char* kept = static_cast<char*>(doc_.arena_.allocate(out.size() ? out.size() : 1, 1));
        std::memcpy(kept, out.data(), out.size());
        return {kept, out.size()};
    }

    // Called before the bracket is consumed and before any recursion, so the call stack stays
    // bounded by maxDepth_. With a limit of 2, [[1]] passes and [[[1]]] is refused at its third
    // bracket.
    void enter(int depth) {
        if (depth > maxDepth_) fail<JsonTooDeep>("nested deeper than " + std::to_string(maxDepth_) + " levels");
    }

    JsonValue array(int depth) {
        enter(depth);
        ++at_;
        // Entries of enclosing arrays lie below base. An index is kept rather than a pointer
        // because push_back may move the vector.
        const std::size_t base = items_.size();
        skipSpace();
        if (peek() == ']') {
            ++at_;
        } else {
            for (;;) {
                skipSpace();
                // A nested array has taken its own entries off the stack before its value is
                // pushed here, so those from base up belong to this array alone. After a comma a
                // value must follow, so [1,] fails.
                items_.push_back(value(depth));
                skipSpace();
                if (peek() == ',') {
                    ++at_;
                    continue;
                }
                if (peek() == ']') {
                    ++at_;
                    break;
                }
                fail(atEnd() ? "unexpected end of the text; expected ',' or ']'" : "expected ',' or ']'");
            }
        }
        JsonValue v;
        v.kind_ = Kind::Array;
        v.size_ = static_cast<std::uint32_t>(items_.size() - base);
        v.items_ = doc_.keep<JsonValue>(std::span(items_).subspan(base));
        items_.resize(base);
        return v;
    }

    JsonValue object(int depth) {
        enter(depth);
        ++at_;
        const std::size_t base = members_.size();
        skipSpace();
        if (peek() == '}') {
            ++at_;
        } else {
            for (;;) {
                skipSpace();
                if (peek() != '"') fail(atEnd() ? "unexpected end of the text; expected a member name" : "expected a member name in double quotes");
                const std::string_view key = string();
                skipSpace();
                if (peek() != ':') fail("expected ':' after the member name");
                ++at_;
                skipSpace();
                JsonValue v = value(depth);
                bool again = false;
                // Searches from base only, so a nested object may reuse an outer key: in
                // {"a":1,"b":{"a":2}} the inner search starts at 1, past the outer a. A new key is
                // compared with all earlier ones, so the cost is quadratic in the member count.
                for (std::size_t i = base; i < members_.size(); ++i)
                    if (members_[i].key == key) {
                        members_[i].value = v;   // written twice: the last value counts
                        again = true;
                        break;
                    }
                if (!again) members_.push_back(JsonMember{key, v});
                skipSpace();
                if (peek() == ',') {
                    ++at_;
                    continue;
                }
                if (peek() == '}') {
                    ++at_;
                    break;
                }
                fail(atEnd() ? "unexpected end of the text; expected ',' or '}'" : "expected ',' or '}'");
            }
        }
        JsonValue v;
        v.kind_ = Kind::Object;
        v.size_ = static_cast<std::uint32_t>(members_.size() - base);
        v.members_ = doc_.keep<JsonMember>(std::span(members_).subspan(base));
        members_.resize(base);
        return v;
    }

    JsonDoc& doc_;
    std::string_view s_;
    int maxDepth_;
    std::size_t at_ = 0;
    std::vector<JsonValue> items_;
    std::vector<JsonMember> members_;
};

// No destructor runs for these copies, which holds good only while T is made of scalars, views and
// pointers, as JsonValue and JsonMember are.
template <class T>
const T* JsonDoc::keep(std::span<const T> items) {
    if (items.empty()) return nullptr;
    auto* block = static_cast<T*>(arena_.allocate(sizeof(T) * items.size(), alignof(T)));
    for (std::size_t i = 0; i < items.size(); ++i) new (block + i) T(items[i]);
    return block;
}

JsonDoc::JsonDoc(std::string_view text, int maxDepth) : arena_(text.size() * 2 + 256) {
    Parser p(*this, text, maxDepth);
    root_ = p.document();
}

// Copies members shallowly: untouched ones still point to the children and text of their own
// documents, which must outlive the result. A base that is not an object counts as empty. Over
// {"a":1,"b":2}, the patch {"b":null,"c":3} gives {"a":1,"c":3}.
JsonValue JsonDoc::mergeValue(const JsonValue& base, const JsonValue& patch, std::string_view skip) {
    if (!patch.isObject()) return patch;
    const std::span<const JsonMember> old = base.members();
    std::vector<JsonMember> out(old.begin(), old.end());
    for (const JsonMember& m : patch.members()) {
        // Applies at this level only: the recursive calls pass an empty skip, which turns the test
        // off.
        if (!skip.empty() && m.key == skip) continue;
        auto it = out.begin();
        while (it != out.end() && it->key != m.key) ++it;
        if (m.value.isNull()) {
            if (it != out.end()) out.erase(it);
        } else if (it != out.end()) {
            it->value = mergeValue(it->value, m.value, {});
        } else {
            // Merged over null rather than copied, so that nulls inside a new object are dropped
            // too: {"x":{"y":null}} adds x as {}.
            out.push_back(JsonMember{m.key, mergeValue(JsonValue::null(), m.value, {})});
        }
    }
    JsonValue v;
    v.kind_ = JsonValue::Kind::Object;
    v.size_ = static_cast<std::uint32_t>(out.size());
    v.members_ = keep<JsonMember>(out);
    return v;
}

// Each call adds to the arena, and nothing is given back until the document is destroyed, so the
// reference stays valid that long.
const JsonValue& JsonDoc::merged(const JsonValue& base, const JsonValue& patch, std::string_view skip) {
    const JsonValue v = mergeValue(base, patch, skip);
    auto* kept = static_cast<JsonValue*>(arena_.allocate(sizeof(JsonValue), alignof(JsonValue)));
    return *new (kept) JsonValue(v);
}

}  // namespace vel
