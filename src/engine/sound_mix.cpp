#include "engine/sound_mix.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/late_libs.hpp"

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

bool convertSound(const std::uint8_t* data, std::size_t bytes, std::uint16_t sdlFormat, int channels, int rate,
                  SoundClip& out) {
    if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000) {
        SDL_SetError("a sound of %d channels at %d Hz", channels, rate);
        return false;
    }
    const std::size_t frameBytes = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(sdlFormat) / 8 * channels);
    if (sdlFormat == AUDIO_S16SYS && channels == 1 && rate == SoundMix::kRate) {   // the mix's own already
        out.samples.resize(bytes / sizeof(std::int16_t));
        std::memcpy(out.samples.data(), data, out.samples.size() * sizeof(std::int16_t));
        return true;
    }
    SDL_AudioStream* s = SDL_NewAudioStream(sdlFormat, static_cast<Uint8>(channels), rate, AUDIO_S16SYS, 1, SoundMix::kRate);
    if (!s) return false;
    // The resampler holds back the last few hundred samples even when flushed: silence after
    // the sound pushes them out, and the result is cut to the sound's own length.
    const std::vector<std::uint8_t> silence(frameBytes * 4096, SDL_AUDIO_ISSIGNED(sdlFormat) ? 0 : 0x80);
    bool ok = SDL_AudioStreamPut(s, data, static_cast<int>(bytes)) == 0 &&
              SDL_AudioStreamPut(s, silence.data(), static_cast<int>(silence.size())) == 0 && SDL_AudioStreamFlush(s) == 0;
    if (ok) {
        const std::size_t frames = frameBytes ? bytes / frameBytes : 0;
        const auto wanted = static_cast<std::size_t>(static_cast<double>(frames) * SoundMix::kRate / rate + 0.5);
        out.samples.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(s)) / sizeof(std::int16_t));
        SDL_AudioStreamGet(s, out.samples.data(), static_cast<int>(out.samples.size() * sizeof(std::int16_t)));
        out.samples.resize(std::min(out.samples.size(), wanted));
    }
    SDL_FreeAudioStream(s);
    return ok;
}

std::unique_ptr<SoundClip> decodeSoundFile(const std::string& path) {
    auto clip = std::make_unique<SoundClip>();
    char head[4] = {};
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        if (std::fread(head, 1, 4, f) != 4) head[0] = 0;
        std::fclose(f);
    }
    if (std::memcmp(head, "OggS", 4) == 0) {
        const late::VorbisLib* v = late::vorbis();
        OggVorbis_File vf;
        if (!v || v->fopen(path.c_str(), &vf) != 0) return nullptr;
        const vorbis_info* info = v->info(&vf, -1);
        std::vector<std::uint8_t> pcm;
        char buf[8192];
        int section = 0;
        bool ok = info != nullptr;
        for (long got; ok && (got = v->read(&vf, buf, sizeof buf, SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section)) != 0;) {
            if (got < 0) ok = false;
            else pcm.insert(pcm.end(), buf, buf + got);
        }
        if (ok) ok = convertSound(pcm.data(), pcm.size(), AUDIO_S16SYS, info->channels, static_cast<int>(info->rate), *clip);
        v->clear(&vf);
        return ok ? std::move(clip) : nullptr;
    }
    SDL_AudioSpec wav{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &data, &bytes)) return nullptr;
    const bool ok = convertSound(data, bytes, wav.format, wav.channels, wav.freq, *clip);
    SDL_FreeWAV(data);
    return ok ? std::move(clip) : nullptr;
}

}  // namespace vel
