#pragma once
// Sound clips on disk: WAV (PCM) or Ogg Vorbis, read through readFile and decoded from memory to
// the mix's own format. A clip is checked before it is trusted: its container must be whole, its
// format one the mix can take and its length bounded, so that no file decodes forever or whole
// into gigabytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/sound_mix.hpp"

namespace vel {

// The longest clip the game decodes (the music is 16 s); a longer one is refused by the check
// and cut to this at play.
inline constexpr int kMaxClipSeconds = 300;

// Whether `bytes` are a clip the game can play; false with a short phrase ("cut short: ...",
// "not a WAV or Ogg sound"). Always checked, with no library beyond SDL: the container (a RIFF
// WAVE with all of its data; Ogg pages whole with right checksums, one stream, ended), the
// format (1 to 8 channels at 1 to 384 kHz), a length above 0 and at most kMaxClipSeconds, and a
// WAV's first block decoded. With `decode`, an Ogg's headers and first block are decoded too
// (opening libvorbisfile).
// `seconds`, when given, gets the clip's length.
bool checkSoundBytes(std::string_view bytes, bool decode, std::string& why, double* seconds = nullptr);

// The clip decoded, at most its first kMaxClipSeconds (`cut` is then set); null with `why`.
std::unique_ptr<SoundClip> decodeSound(std::string_view bytes, std::string& why, bool* cut = nullptr);
// The same from a file, read through readFile as a sound clip (a FIFO or a folder is refused).
std::unique_ptr<SoundClip> decodeSoundFile(const std::string& path, std::string& why, bool* cut = nullptr);

// Samples of another format (SDL's AUDIO_* format) made into the mix's own; false when SDL
// cannot convert them.
bool convertSound(const std::uint8_t* data, std::size_t bytes, std::uint16_t sdlFormat, int channels, int rate,
                  SoundClip& out);

}  // namespace vel
