#pragma once
// The engine's mixer: clips kept as 16-bit mono samples at one rate, played on a fixed number of
// channels and added together. No locking here: the audio device's lock guards it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vel {

struct SoundClip {
    std::vector<std::int16_t> samples;
};

class SoundMix {
public:
    static constexpr int kRate = 22050;   // the game's clips are made at this rate
    static constexpr int kChannels = 16;
    static constexpr int kFullVolume = 128;

    // The channel it plays on, or -1 when every channel is busy (then it is not heard).
    int start(const SoundClip& clip, bool loop, bool paused, float volume);
    void stop(int channel);
    // Playing, or paused with something left to play.
    bool busy(int channel) const;
    void setPaused(int channel, bool paused);
    void pauseAll(bool paused);
    void clear();
    // Adds every playing channel into `out` (overwritten), clamped to 16 bits.
    void mix(std::int16_t* out, std::size_t n);

private:
    struct Channel {
        const SoundClip* clip = nullptr;   // null: free
        std::size_t at = 0;
        bool loop = false;
        bool paused = false;
        int volume = kFullVolume;
    };
    std::array<Channel, kChannels> channels_{};
    std::vector<int> sum_;
};

}  // namespace vel
