#include "engine/audio.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <array>
#include <map>
#include <vector>

#include "engine/error_line.hpp"
#include "engine/late_libs.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/assets.hpp"

namespace vel {

namespace {
bool gOpen = false;
const late::MixerLib* gMix = nullptr;   // set while open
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

namespace {

// Opening the device: opening the mixer library, starting SDL's audio and asking for the device
// take a while (and a failed ALSA start takes up to a tenth of a second to shut down again), so
// a window starts it on a worker while the window and the first scene are made.
struct Opening {
    std::thread worker;
    std::mutex m;
    std::condition_variable done;
    bool finished = false;
    bool ok = false;
    std::string why;   // when not ok
} gOpening;

#if defined(__linux__) && !defined(__ANDROID__)
// No sound card: only a sound server can play, so ALSA is not started, and with it no device
// watcher that takes a tenth of a second to stop. A driver the user names is used as asked.
void preferSoundServers() {
    if (SDL_getenv("SDL_AUDIODRIVER") || SDL_GetHint(SDL_HINT_AUDIODRIVER)) return;
    std::FILE* cards = std::fopen("/proc/asound/cards", "r");
    char line[128] = "";
    const bool none = !cards || !std::fgets(line, sizeof line, cards) || std::strstr(line, "no soundcards");
    if (cards) std::fclose(cards);
    if (none) SDL_SetHint(SDL_HINT_AUDIODRIVER, "pulseaudio,pipewire");
}
#else
void preferSoundServers() {}
#endif

void openDevice(bool& ok, std::string& why) {
    std::string said;   // ALSA and the sound servers' clients print their failures on their own
    bool started = false;
    {
        StderrCapture quiet;
        gMix = late::mixer();
        started = gMix && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        ok = started && gMix->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
        said = quiet.lastLine();
    }
    if (ok) {
        gMix->allocateChannels(kChannels);
        return;
    }
    why = std::string(SDL_GetError()) + (said.empty() ? "" : "; " + said);
}

}  // namespace

void Audio::startOpening() {
    if (gOpen || gOpening.worker.joinable()) return;
    preferSoundServers();   // hints are set here, on the thread that makes the window
    gOpening.finished = false;
    gOpening.worker = std::thread([] {
        bool ok = false;
        std::string why;
        openDevice(ok, why);
        {
            std::lock_guard lock(gOpening.m);
            gOpening.ok = ok;
            gOpening.why = std::move(why);
            gOpening.finished = true;
        }
        gOpening.done.notify_all();
        // Shut down what started without a device here, where the wait costs nobody.
        if (!ok && SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    });
}

bool Audio::open(Runtime& rt, bool wanted) {
    if (gOpen) return true;
    bool ok = false;
    std::string why = "headless";
    if (gOpening.worker.joinable()) {
        std::unique_lock lock(gOpening.m);
        gOpening.done.wait(lock, [] { return gOpening.finished; });
        ok = gOpening.ok;
        why = gOpening.why;
    } else if (wanted) {
        preferSoundServers();
        openDevice(ok, why);
    }
    gOpen = ok;
    if (!ok) rt.log("no audio device (" + why + "): running silent");
    return ok;
}

void Audio::close() {
    if (gOpening.worker.joinable()) gOpening.worker.join();
    if (!gOpen) return;
    for (auto& [k, c] : chunks()) gMix->freeChunk(c);
    chunks().clear();
    gMix->closeAudio();
    gOpen = false;
}

bool Audio::available() { return gOpen; }

void Audio::pauseAll(bool paused) {
    if (!gOpen) return;
    if (paused) {
        gMix->pause(-1);
        return;
    }
    gMix->resume(-1);
    // Back from the background with the game still paused: the music keeps waiting.
    if (gLoopsHeld)
        for (int ch : loopChannels()) gMix->pause(ch);
}

namespace {
Mix_Chunk* chunk(const std::string& fullPath) {
    auto it = chunks().find(fullPath);
    if (it != chunks().end()) return it->second;
    Mix_Chunk* c = gMix->loadWavRw(SDL_RWFromFile(fullPath.c_str(), "rb"), 1);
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
        if (!gMix->playing(ch)) continue;
        if (held) gMix->pause(ch);
        else gMix->resume(ch);
    }
}

Audio::Voice Audio::play(const std::string& fullPath, float volume, bool loop) {
    if (!gOpen) return {};
    Mix_Chunk* c = chunk(fullPath);
    if (!c) return {};
    const int ch = gMix->playChannelTimed(-1, c, loop ? -1 : 0, -1);
    if (ch < 0 || ch >= kChannels) return {};
    gMix->volume(ch, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    gChannelSerial[static_cast<std::size_t>(ch)] = ++gSerial;
    auto& loops = loopChannels();
    loops.erase(std::remove(loops.begin(), loops.end(), ch), loops.end());
    if (loop) {
        loops.push_back(ch);
        if (gLoopsHeld) gMix->pause(ch);
    }
    return {ch, gSerial};
}

namespace {
bool current(Audio::Voice v) {
    return gOpen && v.channel >= 0 && v.channel < kChannels &&
           gChannelSerial[static_cast<std::size_t>(v.channel)] == v.serial;
}
}  // namespace

bool Audio::playing(Voice v) { return current(v) && gMix->playing(v.channel) != 0; }

void Audio::stop(Voice v) {
    if (current(v)) gMix->haltChannel(v.channel);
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
