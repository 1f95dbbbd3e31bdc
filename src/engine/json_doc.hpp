#pragma once
// A read-only JSON document, the engine's one reader of JSON (scenes, animator controllers, input
// scripts, and the tests' reading of dumps): parsed in one pass into an arena, strings and number
// tokens kept as views of the text where they need no decoding. The text must outlive the
// document. Objects keep their keys in file order; a key written twice keeps its first place and
// its last value. A byte order mark before the document is passed over.

#include <cstdint>
#include <memory_resource>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vel {

struct JsonMember;

class JsonValue {
public:
    enum class Kind : std::uint8_t { Null, Bool, Int, UInt, Double, String, Array, Object };

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isBool() const { return kind_ == Kind::Bool; }
    bool isNumber() const { return kind_ == Kind::Int || kind_ == Kind::UInt || kind_ == Kind::Double; }
    // Written without a fraction or an exponent, and within 64 bits.
    bool isWhole() const { return kind_ == Kind::Int || kind_ == Kind::UInt; }
    bool isUnsigned() const { return kind_ == Kind::UInt; }
    bool isString() const { return kind_ == Kind::String; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isObject() const { return kind_ == Kind::Object; }

    bool asBool() const { return bool_; }
    double asDouble() const;
    std::int64_t asInt64() const { return kind_ == Kind::UInt ? static_cast<std::int64_t>(u_) : i_; }
    std::uint64_t asUInt64() const { return kind_ == Kind::Int ? static_cast<std::uint64_t>(i_) : u_; }
    // A string's contents; a number's token as written.
    std::string_view text() const { return text_; }
    std::string asString() const { return std::string(text_); }

    // Entries of an array or members of an object (empty for anything else).
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::span<const JsonValue> items() const { return kind_ == Kind::Array ? std::span(items_, size_) : std::span<const JsonValue>(); }
    std::span<const JsonMember> members() const;
    // The entry at `i`, or null past the end.
    const JsonValue& operator[](std::size_t i) const;
    // The member's value, or null when there is none (or this is not an object).
    const JsonValue& operator[](std::string_view key) const;
    const JsonValue* find(std::string_view key) const;
    bool has(std::string_view key) const { return find(key) != nullptr; }

    // Compact JSON of the value, numbers as they were written.
    std::string dump() const;
    void dump(std::string& out) const;

    static const JsonValue& null();
    static const JsonValue& emptyObject();

private:
    friend class JsonDoc;
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    std::uint32_t size_ = 0;
    union {
        std::int64_t i_ = 0;
        std::uint64_t u_;
        double d_;
    };
    std::string_view text_;
    union {
        const JsonValue* items_ = nullptr;
        const JsonMember* members_;
    };
};

struct JsonMember {
    std::string_view key;
    JsonValue value;
};

inline std::span<const JsonMember> JsonValue::members() const {
    return kind_ == Kind::Object ? std::span(members_, size_) : std::span<const JsonMember>();
}

// Text that is not JSON: the message names the line and column.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Arrays and objects nested deeper than the document allows; refused before going deeper.
class JsonTooDeep : public JsonError {
public:
    using JsonError::JsonError;
};

class JsonDoc {
public:
    // Throws JsonError. Arrays and objects may nest `maxDepth` deep.
    JsonDoc(std::string_view text, int maxDepth);
    JsonDoc(const JsonDoc&) = delete;
    JsonDoc& operator=(const JsonDoc&) = delete;

    const JsonValue& root() const { return root_; }

    // `patch` laid over `base` as a JSON merge patch: members of `patch` replace or add to those
    // of `base` (objects merged member by member), a null removes one. A member of `patch` named
    // `skip` is left out. The result lives in this document.
    const JsonValue& merged(const JsonValue& base, const JsonValue& patch, std::string_view skip = {});

private:
    class Parser;
    JsonValue mergeValue(const JsonValue& base, const JsonValue& patch, std::string_view skip);
    // A copy of `items` in the arena (entries of an array, members of an object).
    template <class T>
    const T* keep(std::span<const T> items);

    std::pmr::monotonic_buffer_resource arena_;
    JsonValue root_;
};

}  // namespace vel
