#pragma once
// A stage table's list of the authored fields a class declares, in the order its scenes know
// them (the rival walker's, a sleep's): each one the class knows, none twice, and those the
// stage reads there.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflection.hpp"

namespace fields {

inline bool listed(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Refuses an entry of `list` (the table field "fields") that `known` does not take, or one that
// comes twice; `knownText` names what is known, for the error.
template <class Known>
void checkEach(const std::vector<std::string>& list, Known known, std::string_view knownText, const vel::TableCheck& c) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string& f = list[i];
        const std::string at = "fields[" + std::to_string(i) + "]";
        if (!known(std::string_view(f))) c.fail(at, "unknown field \"" + f + "\" (known: " + std::string(knownText) + ")");
        if (std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i), f) != list.begin() + static_cast<std::ptrdiff_t>(i))
            c.fail(at, "\"" + f + "\" is declared twice");
    }
}

// Refuses a list without `name`, which the stage reads for `why`.
inline void need(const std::vector<std::string>& list, std::string_view name, std::string_view why, const vel::TableCheck& c) {
    if (!listed(list, name)) c.fail("fields", "does not declare \"" + std::string(name) + "\", which " + std::string(why));
}

}  // namespace fields
