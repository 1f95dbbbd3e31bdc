#include "engine/sound_mix.hpp"

#include <algorithm>
#include <cmath>

namespace vel {

int SoundMix::start(const SoundClip& clip, bool loop, bool paused, float volume) {
    for (int i = 0; i < kChannels; ++i) {
        Channel& c = channels_[static_cast<std::size_t>(i)];
        if (c.clip) continue;
        c = Channel{&clip, 0, loop, paused, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * kFullVolume))};
        return i;
    }
    return -1;
}

void SoundMix::stop(int channel) {
    if (channel >= 0 && channel < kChannels) channels_[static_cast<std::size_t>(channel)].clip = nullptr;
}

bool SoundMix::busy(int channel) const {
    return channel >= 0 && channel < kChannels && channels_[static_cast<std::size_t>(channel)].clip != nullptr;
}

void SoundMix::setPaused(int channel, bool paused) {
    if (busy(channel)) channels_[static_cast<std::size_t>(channel)].paused = paused;
}

void SoundMix::pauseAll(bool paused) {
    for (Channel& c : channels_) c.paused = paused;
}

void SoundMix::clear() { channels_ = {}; }

void SoundMix::mix(std::int16_t* out, std::size_t n) {
    sum_.assign(n, 0);
    for (Channel& c : channels_) {
        if (!c.clip || c.paused) continue;
        const std::vector<std::int16_t>& in = c.clip->samples;
        for (std::size_t i = 0; i < n; ++i) {
            if (c.at >= in.size()) {
                if (!c.loop || in.empty()) {
                    c.clip = nullptr;   // done: the channel is free again
                    break;
                }
                c.at = 0;
            }
            sum_[i] += in[c.at++] * c.volume / kFullVolume;
        }
    }
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::int16_t>(std::clamp(sum_[i], -32768, 32767));
}

}  // namespace vel
