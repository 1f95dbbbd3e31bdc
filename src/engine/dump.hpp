#pragma once
// The game's inspector: the whole state of the running scene as JSON.

#include <string>
#include <string_view>

namespace vel {

class Runtime;

// `interruptedBy`: when not empty, the run was cut short by it (a signal's name), and the dump says so.
std::string dumpState(const Runtime& rt, std::string_view interruptedBy = {});

}  // namespace vel
