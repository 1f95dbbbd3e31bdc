#include "engine/audio.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <array>
#include <map>
#include <vector>

#include "engine/error_line.hpp"
#include "engine/sound_file.hpp"
#include "engine/sound_mix.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/assets.hpp"

namespace vel {

namespace {

SDL_AudioDeviceID gDevice = 0;   // set while open
SoundMix gMix;                   // guarded by the device lock
bool gOpen = false;
unsigned gSerial = 0;
std::array<unsigned, SoundMix::kChannels> gChannelSerial{};   // the voice each channel plays now
bool gLoopsHeld = false;
bool gClipFailed = false;
std::vector<int>& loopChannels() {
    static std::vector<int> c;
    return c;
}
// A clip as decoded: null with `why` when it does not decode.
struct Decoded {
    std::unique_ptr<SoundClip> clip;
    std::string why;
    bool cut = false;   // longer than the game plays
};
Decoded decode(const std::string& fullPath) {
    Decoded d;
    d.clip = decodeSoundFile(fullPath, d.why, &d.cut);
    return d;
}
// A clip decoded, or being decoded on a worker since it was preloaded.
struct ClipSlot {
    std::future<Decoded> decoding;
    std::unique_ptr<SoundClip> clip;
    bool done = false;   // null clip and done: it does not decode
};
std::map<std::string, ClipSlot>& clips() {
    static std::map<std::string, ClipSlot> c;
    return c;
}

struct DeviceLock {
    DeviceLock() { SDL_LockAudioDevice(gDevice); }
    ~DeviceLock() { SDL_UnlockAudioDevice(gDevice); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
};

// SDL's audio thread.
void mix(void*, Uint8* stream, int bytes) {
    gMix.mix(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
}

}  // namespace

namespace {

// Opening the device: starting SDL's audio and asking for the device take a while (and a
// failed ALSA start takes up to a tenth of a second to shut down again), so a window starts it
// on a worker while the window and the first scene are made.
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
bool gNoCard = false;   // and so only the sound servers were asked
void preferSoundServers() {
    if (SDL_getenv("SDL_AUDIODRIVER") || SDL_GetHint(SDL_HINT_AUDIODRIVER)) return;
    std::FILE* cards = std::fopen("/proc/asound/cards", "r");
    char line[128] = "";
    const bool none = !cards || !std::fgets(line, sizeof line, cards) || std::strstr(line, "no soundcards");
    if (cards) std::fclose(cards);
    if (none) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "pulseaudio,pipewire");
        gNoCard = true;
    }
}
#else
constexpr bool gNoCard = false;
void preferSoundServers() {}
#endif

void openDevice(bool& ok, std::string& why) {
    std::string said;   // ALSA and the sound servers' clients print their failures on their own
    bool started = false;
    {
        StderrCapture quiet;
        started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (started) {
            SDL_AudioSpec want{};
            want.freq = SoundMix::kRate;
            want.format = AUDIO_S16SYS;
            want.channels = 1;
            want.samples = 512;
            want.callback = mix;
            gDevice = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
            ok = gDevice != 0;
        }
        said = quiet.lastLine();
    }
    if (ok) {
        SDL_PauseAudioDevice(gDevice, 0);
        return;
    }
    why = std::string(gNoCard ? "no sound card, and no sound server: " : "") + SDL_GetError() +
          (said.empty() ? "" : "; " + said);
}

}  // namespace

void Audio::startOpening() {
#ifdef __EMSCRIPTEN__
    return;   // no threads in the browser: open() opens it
#endif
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
        SDL_TLSCleanup();   // SDL's error text for this thread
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
    SDL_CloseAudioDevice(gDevice);   // its thread has stopped when this returns
    gDevice = 0;
    gMix.clear();
    clips().clear();
    gOpen = false;
}

bool Audio::available() { return gOpen; }

bool Audio::clipFailed() { return gClipFailed; }

void Audio::pauseAll(bool paused) {
    if (!gOpen) return;
    DeviceLock lock;
    gMix.pauseAll(paused);
    // Back from the background with the game still paused: the music keeps waiting.
    if (!paused && gLoopsHeld)
        for (int ch : loopChannels()) gMix.setPaused(ch, true);
}

namespace {
// The clip, decoded once; what went wrong is said then, once, and never again at a later play.
const SoundClip* clip(const std::string& fullPath) {
    ClipSlot& slot = clips()[fullPath];
    if (!slot.done) {
        Decoded d = slot.decoding.valid() ? slot.decoding.get() : decode(fullPath);
        slot.clip = std::move(d.clip);
        slot.done = true;
        gClipFailed = gClipFailed || !slot.clip;
        if (!slot.clip)
            printErrorLine("sound \"" + fullPath + "\": " + d.why + "; it is not played");
        else if (d.cut)
            printErrorLine("sound \"" + fullPath + "\": longer than " + std::to_string(kMaxClipSeconds / 60) +
                           " minutes; only its start is played");
    }
    return slot.clip.get();
}
}  // namespace

void Audio::preload(const std::string& fullPath) {
    if (!gOpen) return;
    ClipSlot& slot = clips()[fullPath];
    if (slot.done || slot.decoding.valid()) return;
    // Decoded beside the game (the music takes a frame's time or more); the first play waits
    // for it if it is not ready by then.
#ifdef __EMSCRIPTEN__
    constexpr auto kWhen = std::launch::deferred;   // one thread: decoded at the first play
#else
    constexpr auto kWhen = std::launch::async;
#endif
    slot.decoding = std::async(kWhen, [fullPath] {
        Decoded d = decode(fullPath);
        SDL_TLSCleanup();
        return d;
    });
}

void Audio::holdLoops(bool held) {
    if (held == gLoopsHeld) return;
    gLoopsHeld = held;
    if (!gOpen) return;
    DeviceLock lock;
    for (int ch : loopChannels()) gMix.setPaused(ch, held);
}

Audio::Voice Audio::play(const std::string& fullPath, float volume, bool loop) {
    if (!gOpen) return {};
    const SoundClip* c = clip(fullPath);   // decoded outside the lock: the mix goes on meanwhile
    if (!c) return {};
    int ch = -1;
    {
        DeviceLock lock;
        ch = gMix.start(*c, loop, loop && gLoopsHeld, volume);
    }
    if (ch < 0) return {};   // every channel is busy: this sound is not heard
    gChannelSerial[static_cast<std::size_t>(ch)] = ++gSerial;
    auto& loops = loopChannels();
    loops.erase(std::remove(loops.begin(), loops.end(), ch), loops.end());
    if (loop) loops.push_back(ch);
    return {ch, gSerial};
}

namespace {
bool current(Audio::Voice v) {
    return gOpen && v.channel >= 0 && v.channel < SoundMix::kChannels &&
           gChannelSerial[static_cast<std::size_t>(v.channel)] == v.serial;
}
}  // namespace

bool Audio::playing(Voice v) {
    if (!current(v)) return false;
    DeviceLock lock;
    return gMix.busy(v.channel);   // paused ones too
}

void Audio::stop(Voice v) {
    if (!current(v)) return;
    DeviceLock lock;
    gMix.stop(v.channel);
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
