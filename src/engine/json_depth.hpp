#pragma once
// Bracket depth of JSON text, found without parsing it, so that a file nested too deep is refused
// before anything copies or walks it recursively.

#include <string_view>

namespace vel {

// Whether no array or object in `text` sits deeper than `limit` levels. Brackets inside strings
// do not count; the text need not be valid JSON.
bool jsonDepthWithin(std::string_view text, int limit);

}  // namespace vel
