/*
 * Swaps strings for small whole numbers and back, with a separate table for each Kind, so equal
 * numbers of different Kinds are unrelated. Numbers are handed out from 0 in order of first use
 * and names are not removed: interning "a", "b", "a" gives 0, 1, 0.
 */
#include "engine/interned.hpp"

#include <deque>
#include <functional>
#include <unordered_map>

namespace vel {

namespace {

// Being transparent lets find() take a string_view without building a std::string.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct NameTable {
    std::deque<std::string> names;   // stable: text() hands out references
    std::unordered_map<std::string, int, TextHash, std::equal_to<>> index;
};

template <class Kind>
NameTable& table() {
    static NameTable t;
    return t;
}

}  // namespace

template <class Kind>
int Interned<Kind>::intern(std::string_view name) {
    NameTable& t = table<Kind>();
    if (auto it = t.index.find(name); it != t.index.end()) return it->second;
    const int i = static_cast<int>(t.names.size());
    t.names.emplace_back(name);
    t.index.emplace(t.names.back(), i);
    return i;
}

template <class Kind>
const std::string& Interned<Kind>::text() const {
    static const std::string none;
    // A negative index stands for no name and reads as empty text.
    return index_ < 0 ? none : table<Kind>().names[static_cast<std::size_t>(index_)];
}

template class Interned<AnimParamNames>;
template class Interned<ObjectNames>;
template class Interned<TagNames>;

}  // namespace vel
