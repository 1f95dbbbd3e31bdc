// libFuzzer target: any bytes as the build's list of checked art are trusted or refused, never both.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/assets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vel::AssetStore store(VELMORA_FUZZ_ASSETS);
    std::string why;
    const std::size_t n = store.trustCheckedArtText(std::string_view(reinterpret_cast<const char*>(data), size), why);
    if (n > 0 && !why.empty()) __builtin_trap();   // trusted, yet said to be damaged
    return 0;
}
