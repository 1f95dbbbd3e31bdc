#include "engine/audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "engine/error_line.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/assets.hpp"

namespace vel {

namespace {
bool gOpen = false;
constexpr int kChannels = 16;
unsigned gSerial = 0;
std::array<unsigned, kChannels> gChannelSerial{};   // the voice each channel plays now
bool gLoopsHeld = false;
std::vector<int>& loopChannels() {
    static std::vector<int> c;
    return c;
}
std::map<std::string, Mix_Chunk*>& chunks() {
    static std::map<std::string, Mix_Chunk*> c;
    return c;
}
}  // namespace

bool Audio::open(Runtime& rt, bool wanted) {
    if (gOpen) return true;
    std::string said;   // ALSA and the sound servers' clients print their failures on their own
    if (wanted) {
        StderrCapture quiet;
        gOpen = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
        said = quiet.lastLine();
    }
    if (gOpen) {
        Mix_AllocateChannels(kChannels);
        return true;
    }
    rt.log(std::string("no audio device (") + (wanted ? SDL_GetError() : "headless") +
           (said.empty() ? "" : "; " + said) + "): running silent");
    return false;
}

void Audio::close() {
    if (!gOpen) return;
    for (auto& [k, c] : chunks()) Mix_FreeChunk(c);
    chunks().clear();
    Mix_CloseAudio();
    gOpen = false;
}

bool Audio::available() { return gOpen; }

void Audio::pauseAll(bool paused) {
    if (!gOpen) return;
    if (paused) {
        Mix_Pause(-1);
        return;
    }
    Mix_Resume(-1);
    // Back from the background with the game still paused: the music keeps waiting.
    if (gLoopsHeld)
        for (int ch : loopChannels()) Mix_Pause(ch);
}

namespace {
Mix_Chunk* chunk(const std::string& fullPath) {
    auto it = chunks().find(fullPath);
    if (it != chunks().end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(fullPath.c_str());
    if (c) chunks().emplace(fullPath, c);
    return c;
}
}  // namespace

void Audio::preload(const std::string& fullPath) {
    if (gOpen) chunk(fullPath);
}

void Audio::holdLoops(bool held) {
    if (held == gLoopsHeld) return;
    gLoopsHeld = held;
    if (!gOpen) return;
    for (int ch : loopChannels()) {
        if (!Mix_Playing(ch)) continue;
        if (held) Mix_Pause(ch);
        else Mix_Resume(ch);
    }
}

Audio::Voice Audio::play(const std::string& fullPath, float volume, bool loop) {
    if (!gOpen) return {};
    Mix_Chunk* c = chunk(fullPath);
    if (!c) return {};
    const int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return {};
    Mix_Volume(ch, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    gChannelSerial[static_cast<std::size_t>(ch)] = ++gSerial;
    auto& loops = loopChannels();
    loops.erase(std::remove(loops.begin(), loops.end(), ch), loops.end());
    if (loop) {
        loops.push_back(ch);
        if (gLoopsHeld) Mix_Pause(ch);
    }
    return {ch, gSerial};
}

namespace {
bool current(Audio::Voice v) {
    return gOpen && v.channel >= 0 && v.channel < kChannels &&
           gChannelSerial[static_cast<std::size_t>(v.channel)] == v.serial;
}
}  // namespace

bool Audio::playing(Voice v) { return current(v) && Mix_Playing(v.channel) != 0; }

void Audio::stop(Voice v) {
    if (current(v)) Mix_HaltChannel(v.channel);
}

void SoundSource::playOneShot(std::string_view clipPath, float volumeScale, bool looped) {
    ++startedCount_;
    lastStarted_.assign(clipPath);
    if (!Audio::available()) {
        silentLoop_ = silentLoop_ || looped;
        return;
    }
    const auto full = owner_->scene().runtime().assets().resolve(clipPath);
    if (!full) return;
    // Only what still plays is kept, so the list never outgrows the channels.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](Audio::Voice v) { return !Audio::playing(v); }),
                  voices_.end());
    const Audio::Voice v = Audio::play(*full, volume * volumeScale, looped);
    if (v.channel >= 0) voices_.push_back(v);
}

void SoundSource::preload(std::string_view clipPath) const {
    if (!Audio::available() || clipPath.empty()) return;
    if (const auto full = owner_->scene().runtime().assets().resolve(clipPath)) Audio::preload(*full);
}

bool SoundSource::isPlaying() const {
    if (!Audio::available()) return silentLoop_;
    return std::any_of(voices_.begin(), voices_.end(), [](Audio::Voice v) { return Audio::playing(v); });
}

void SoundSource::stop() {
    silentLoop_ = false;
    for (Audio::Voice v : voices_) Audio::stop(v);
    voices_.clear();
}

}  // namespace vel
