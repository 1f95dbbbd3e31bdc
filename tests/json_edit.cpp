/*
 * Turns JSON text into a tree that can be edited, and the tree back into compact text. Parsing
 * walks the engine's document once and copies each value into nodes that own their text, so the
 * tree outlives the document. Edits go through operator[], which creates what is missing, and dump
 * walks the tree depth first, appending to one string.
 */
#include "json_edit.hpp"

#include <algorithm>

#include "engine/json_doc.hpp"
#include "engine/json_write.hpp"

namespace etest {

Json Json::read(const vel::JsonValue& v) {
    using K = vel::JsonValue::Kind;
    Json out;
    switch (v.kind()) {
        case K::Null: break;
        case K::Bool: out = v.asBool(); break;
        case K::String: out = v.asString(); break;
        case K::Array:
            // Set before the loop so that an empty array stays [] instead of null; object() below
            // does the same for {}.
            out = array();
            for (const vel::JsonValue& e : v.items()) out.push_back(read(e));
            break;
        case K::Object:
            out = object();
            // A key met twice keeps its first place and takes the later value.
            for (const vel::JsonMember& m : v.members()) out[m.key] = read(m.value);
            break;
        default:   // a number: its token as written
            out.kind_ = Kind::Number;
            out.text_ = std::string(v.text());
    }
    return out;
}

Json::Json(double v) : kind_(Kind::Number) { vel::appendJsonNumber(text_, v); }

Json::Json(std::initializer_list<std::pair<const std::string, Json>> members) : kind_(Kind::Object) {
    for (const auto& [k, v] : members) (*this)[k] = v;
}

Json Json::array(std::initializer_list<Json> items) {
    Json a;
    a.kind_ = Kind::Array;
    a.items_.assign(items.begin(), items.end());
    return a;
}

Json Json::parse(std::string_view text) {
    const vel::JsonDoc doc(text, 64);
    return read(doc.root());
}

// The reference lasts until the next key is added to the same object, since members_ may move its
// entries when it grows.
Json& Json::operator[](std::string_view key) {
    if (kind_ == Kind::Null) kind_ = Kind::Object;
    for (auto& [k, v] : members_)
        if (k == key) return v;
    return members_.emplace_back(std::string(key), Json()).second;
}

bool Json::contains(std::string_view key) const {
    return std::any_of(members_.begin(), members_.end(), [&](const auto& m) { return m.first == key; });
}

// A key that is not there changes nothing, and an object left without members still dumps as {}.
void Json::erase(std::string_view key) {
    std::erase_if(members_, [&](const auto& m) { return m.first == key; });
}

void Json::dump(std::string& out) const {
    switch (kind_) {
        case Kind::Null: out += "null"; break;
        case Kind::Bool: out += bool_ ? "true" : "false"; break;
        case Kind::Number: out += text_; break;
        case Kind::String: vel::appendJsonString(out, text_); break;
        case Kind::Array:
            out += '[';
            for (std::size_t i = 0; i < items_.size(); ++i) {
                if (i) out += ',';
                items_[i].dump(out);
            }
            out += ']';
            break;
        case Kind::Object:
            out += '{';
            for (std::size_t i = 0; i < members_.size(); ++i) {
                if (i) out += ',';
                vel::appendJsonString(out, members_[i].first);
                out += ':';
                members_[i].second.dump(out);
            }
            out += '}';
            break;
    }
}

std::string Json::dump() const {
    std::string s;
    dump(s);
    return s;
}

}  // namespace etest
