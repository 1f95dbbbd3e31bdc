// libFuzzer target: any bytes as a sound clip are checked and decoded, or refused with one line;
// what decodes is never empty and never longer than the game plays. Every Ogg page's checksum is
// made right first, so that the fuzzer gets past the page walk into the decoder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/sound_file.hpp"

namespace {

void reseal(std::string& b) {
    for (std::size_t at = 0; at + 27 <= b.size() && b.compare(at, 4, "OggS") == 0;) {
        const auto segments = static_cast<unsigned char>(b[at + 26]);
        std::size_t size = 27 + segments;
        for (unsigned s = 0; s < segments && at + 27 + s < b.size(); ++s) size += static_cast<unsigned char>(b[at + 27 + s]);
        if (at + size > b.size()) return;
        for (int i = 22; i < 26; ++i) b[at + static_cast<std::size_t>(i)] = 0;
        std::uint32_t crc = 0;
        for (std::size_t i = 0; i < size; ++i) {
            crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << 24;
            for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
        }
        for (int i = 0; i < 4; ++i) b[at + 22 + static_cast<std::size_t>(i)] = static_cast<char>((crc >> (8 * i)) & 0xff);
        at += size;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    reseal(bytes);
    std::string why;
    const bool checked = vel::checkSoundBytes(bytes, true, why);
    if (!checked && (why.empty() || why.find('\n') != std::string::npos)) __builtin_trap();
    bool cut = false;
    const auto clip = vel::decodeSound(bytes, why, &cut);
    if (clip && (clip->samples.empty() ||
                 clip->samples.size() > static_cast<std::size_t>(vel::kMaxClipSeconds) * vel::SoundMix::kRate))
        __builtin_trap();
    return 0;
}
