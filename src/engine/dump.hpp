#pragma once
// The game's inspector: the whole state of the running scene as JSON.

#include <string>

namespace vel {

class Runtime;

std::string dumpState(const Runtime& rt);

}  // namespace vel
