#include "engine/audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>

#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/assets.hpp"

namespace vel {

namespace {
bool gOpen = false;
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
    if (wanted && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
        Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
        Mix_AllocateChannels(16);
        gOpen = true;
        return true;
    }
    rt.log(std::string("no audio device (") + (wanted ? SDL_GetError() : "headless") + "): running silent");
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

int Audio::play(const std::string& fullPath, float volume, bool loop) {
    if (!gOpen) return -1;
    Mix_Chunk* c = chunk(fullPath);
    if (!c) return -1;
    const int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0) return ch;
    Mix_Volume(ch, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    auto& loops = loopChannels();
    loops.erase(std::remove(loops.begin(), loops.end(), ch), loops.end());
    if (loop) {
        loops.push_back(ch);
        if (gLoopsHeld) Mix_Pause(ch);
    }
    return ch;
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

bool Audio::playing(int channel) { return gOpen && channel >= 0 && Mix_Playing(channel) != 0; }

void Audio::stop(int channel) {
    if (gOpen && channel >= 0) Mix_HaltChannel(channel);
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
    const int ch = Audio::play(*full, volume * volumeScale, looped);
    if (ch >= 0) channels_.push_back(ch);
}

void SoundSource::preload(std::string_view clipPath) const {
    if (!Audio::available() || clipPath.empty()) return;
    if (const auto full = owner_->scene().runtime().assets().resolve(clipPath)) Audio::preload(*full);
}

bool SoundSource::isPlaying() const {
    if (!Audio::available()) return silentLoop_;
    return std::any_of(channels_.begin(), channels_.end(), [](int ch) { return Audio::playing(ch); });
}

void SoundSource::stop() {
    silentLoop_ = false;
    for (int ch : channels_) Audio::stop(ch);
    channels_.clear();
}

}  // namespace vel
