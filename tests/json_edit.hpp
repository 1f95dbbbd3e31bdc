#pragma once
// A JSON value the tests build and edit scenes with, in the manner of
//     s["objects"][0]["sprite"] = {{"image", "art/missing.svg"}};
//     fields(s)["tint"] = Json::array({2, 0, 0, 1});
// Read through the engine's JsonDoc; written compact, numbers that were read as they were
// written and new ones as the dump writes them. Members keep their order.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vel {
class JsonValue;
}

namespace etest {

class Json {
public:
    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool b) : kind_(Kind::Bool), bool_(b) {}
    Json(int n) : Json(static_cast<long long>(n)) {}
    Json(long long n) : kind_(Kind::Number), text_(std::to_string(n)) {}
    Json(double v);
    Json(const char* s) : kind_(Kind::String), text_(s) {}
    Json(std::string s) : kind_(Kind::String), text_(std::move(s)) {}
    // An object of these members.
    Json(std::initializer_list<std::pair<const std::string, Json>> members);

    static Json array(std::initializer_list<Json> items = {});
    static Json object() { return Json(std::initializer_list<std::pair<const std::string, Json>>{}); }
    // Throws vel::JsonError on text that is not JSON.
    static Json parse(std::string_view text);

    // The member, added as null when missing (a null becomes an object first).
    Json& operator[](std::string_view key);
    // The entry of an array.
    Json& operator[](std::size_t i) { return items_.at(i); }
    bool contains(std::string_view key) const;
    void erase(std::string_view key);
    void push_back(Json v) { items_.push_back(std::move(v)); }
    // Entries of an array.
    std::vector<Json>::iterator begin() { return items_.begin(); }
    std::vector<Json>::iterator end() { return items_.end(); }
    // A string with this text.
    bool operator==(std::string_view s) const { return kind_ == Kind::String && text_ == s; }

    std::string dump() const;

private:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    static Json read(const vel::JsonValue& v);
    void dump(std::string& out) const;

    Kind kind_ = Kind::Null;
    bool bool_ = false;
    std::string text_;   // a string's text, a number's token
    std::vector<Json> items_;
    std::vector<std::pair<std::string, Json>> members_;
};

}  // namespace etest
