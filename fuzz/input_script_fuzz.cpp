// libFuzzer target: any bytes as an input script are parsed or refused with a usage error.
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/input_script.hpp"
#include "engine/limits.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const vel::InputScript script = vel::parseInputScript(
            std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
        for (const auto& [frame, events] : script) {
            if (frame < 0 || frame > vel::kMaxFrames) __builtin_trap();
            for (const vel::ScriptEvent& e : events) {
                const bool inRange = std::abs(e.point.x) <= vel::kMaxSceneNumber &&
                                     std::abs(e.point.y) <= vel::kMaxSceneNumber;   // false for NaN too
                if (!inRange || (e.kind != vel::ScriptEvent::Tap && e.kind != vel::ScriptEvent::TapScreen && e.text.empty()))
                    __builtin_trap();
            }
        }
    } catch (const vel::UsageError&) {
    }
    return 0;
}
