#include "engine/sdl_audio.hpp"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/error_line.hpp"
#include "engine/runtime.hpp"
#include "engine/sound_file.hpp"
#include "engine/sound_mix.hpp"

namespace vel {

namespace {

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

// SDL's audio thread.
void mixInto(void* mixer, Uint8* stream, int bytes) {
    static_cast<SoundMix*>(mixer)->mix(reinterpret_cast<std::int16_t*>(stream),
                                       static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
}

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
};

}  // namespace

struct SdlAudio::Impl {
    SDL_AudioDeviceID device = 0;   // set while open
    SoundMix mixer;                 // guarded by the device lock
    bool open = false;
    bool deviceDue = false;   // the browser: the mixer takes sounds; the device opens after the first frame
    unsigned serial = 0;
    std::array<unsigned, SoundMix::kChannels> channelSerial{};   // the voice each channel plays now
    std::vector<int> loopChannels;
    bool loopsHeld = false;
    bool clipFailed = false;
    std::map<std::string, ClipSlot> clips;
    Opening opening;
    bool noCard = false;   // no sound card: only the sound servers were asked

    struct DeviceLock {
        explicit DeviceLock(SDL_AudioDeviceID d) : device(d) {
            if (device) SDL_LockAudioDevice(device);
        }
        ~DeviceLock() {
            if (device) SDL_UnlockAudioDevice(device);
        }
        DeviceLock(const DeviceLock&) = delete;
        DeviceLock& operator=(const DeviceLock&) = delete;
        SDL_AudioDeviceID device;
    };
    DeviceLock lock() const { return DeviceLock(device); }

    // No sound card: only a sound server can play, so ALSA is not started, and with it no
    // device watcher that takes a tenth of a second to stop. A driver the user names is used
    // as asked.
    void preferSoundServers() {
#if defined(__linux__) && !defined(__ANDROID__)
        if (SDL_getenv("SDL_AUDIODRIVER") || SDL_GetHint(SDL_HINT_AUDIODRIVER)) return;
        std::FILE* cards = std::fopen("/proc/asound/cards", "r");
        char line[128] = "";
        const bool none = !cards || !std::fgets(line, sizeof line, cards) || std::strstr(line, "no soundcards");
        if (cards) std::fclose(cards);
        if (none) {
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "pulseaudio,pipewire");
            noCard = true;
        }
#endif
    }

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
                want.callback = mixInto;
                want.userdata = &mixer;
                device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
                ok = device != 0;
            }
            said = quiet.lastLine();
        }
        if (ok) {
            SDL_PauseAudioDevice(device, 0);
            return;
        }
        why = std::string(noCard ? "no sound card, and no sound server: " : "") + SDL_GetError() +
              (said.empty() ? "" : "; " + said);
    }

    // The clip, decoded once; what went wrong is said then, once, and never again at a later play.
    const SoundClip* clip(const std::string& fullPath) {
        ClipSlot& slot = clips[fullPath];
        if (!slot.done) {
            Decoded d = slot.decoding.valid() ? slot.decoding.get() : decode(fullPath);
            slot.clip = std::move(d.clip);
            slot.done = true;
            clipFailed = clipFailed || !slot.clip;
            if (!slot.clip)
                printErrorLine("sound \"" + fullPath + "\": " + d.why + "; it is not played");
            else if (d.cut)
                printErrorLine("sound \"" + fullPath + "\": longer than " + std::to_string(kMaxClipSeconds / 60) +
                               " minutes; only its start is played");
        }
        return slot.clip.get();
    }

    bool current(Voice v) const {
        return open && v.channel >= 0 && v.channel < SoundMix::kChannels &&
               channelSerial[static_cast<std::size_t>(v.channel)] == v.serial;
    }
};

SdlAudio::SdlAudio() : impl_(std::make_unique<Impl>()) {}

SdlAudio::~SdlAudio() { close(); }

void SdlAudio::startOpening() {
#ifdef __EMSCRIPTEN__
    return;   // no threads in the browser: open() opens it
#endif
    Impl& m = *impl_;
    if (m.open || m.opening.worker.joinable()) return;
    m.preferSoundServers();   // hints are set here, on the thread that makes the window
    m.opening.finished = false;
    m.opening.worker = std::thread([&m] {
        bool ok = false;
        std::string why;
        m.openDevice(ok, why);
        {
            std::lock_guard lock(m.opening.m);
            m.opening.ok = ok;
            m.opening.why = std::move(why);
            m.opening.finished = true;
        }
        m.opening.done.notify_all();
        // Shut down what started without a device here, where the wait costs nobody.
        if (!ok && SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_TLSCleanup();   // SDL's error text for this thread
    });
}

bool SdlAudio::open(Runtime& rt, bool wanted) {
    Impl& m = *impl_;
    if (m.open) return true;
    bool ok = false;
    std::string why = "headless";
    if (m.opening.worker.joinable()) {
        std::unique_lock lock(m.opening.m);
        m.opening.done.wait(lock, [&m] { return m.opening.finished; });
        ok = m.opening.ok;
        why = m.opening.why;
    } else if (wanted) {
#ifdef __EMSCRIPTEN__
        // Making a Web Audio context takes the browser about a tenth of a second, and it cannot
        // sound before the first tap anyway: the mixer takes sounds from the start, and the device
        // opens once the page has made its context in that tap (openDueDevice).
        m.open = m.deviceDue = true;
        return true;
#endif
        m.preferSoundServers();
        m.openDevice(ok, why);
    }
    m.open = ok;
    if (!ok) rt.log("no audio device (" + why + "): running silent");
    return ok;
}

void SdlAudio::openDueDevice(Runtime& rt) {
    Impl& m = *impl_;
    if (!m.deviceDue) return;
#ifdef __EMSCRIPTEN__
    if (!EM_ASM_INT({ return Module['SDL2'] && Module['SDL2'].audioContext ? 1 : 0; })) return;
#endif
    m.deviceDue = false;
    bool ok = false;
    std::string why;
    m.openDevice(ok, why);
    if (ok) return;
    m.mixer.clear();
    m.open = false;
    rt.log("no audio device (" + why + "): running silent");
}

void SdlAudio::close() {
    Impl& m = *impl_;
    if (m.opening.worker.joinable()) m.opening.worker.join();
    if (!m.open) return;
    if (m.device) SDL_CloseAudioDevice(m.device);   // its thread has stopped when this returns
    m.device = 0;
    m.mixer.clear();
    m.clips.clear();
    m.open = false;
}

bool SdlAudio::audible() const { return impl_->open; }

bool SdlAudio::clipFailed() const { return impl_->clipFailed; }

void SdlAudio::pauseAll(bool paused) {
    Impl& m = *impl_;
    if (!m.open) return;
    const auto lock = m.lock();
    m.mixer.pauseAll(paused);
    // Back from the background with the game still paused: the music keeps waiting.
    if (!paused && m.loopsHeld)
        for (int ch : m.loopChannels) m.mixer.setPaused(ch, true);
}

void SdlAudio::preload(const std::string& fullPath) {
    Impl& m = *impl_;
    if (!m.open) return;
    ClipSlot& slot = m.clips[fullPath];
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

void SdlAudio::holdLoops(bool held) {
    Impl& m = *impl_;
    if (held == m.loopsHeld) return;
    m.loopsHeld = held;
    if (!m.open) return;
    const auto lock = m.lock();
    for (int ch : m.loopChannels) m.mixer.setPaused(ch, held);
}

AudioOutput::Voice SdlAudio::play(const std::string& fullPath, float volume, bool loop) {
    Impl& m = *impl_;
    if (!m.open) return {};
    const SoundClip* c = m.clip(fullPath);   // decoded outside the lock: the mix goes on meanwhile
    if (!c) return {};
    int ch = -1;
    {
        const auto lock = m.lock();
        ch = m.mixer.start(*c, loop, loop && m.loopsHeld, volume);
    }
    if (ch < 0) return {};   // every channel is busy: this sound is not heard
    m.channelSerial[static_cast<std::size_t>(ch)] = ++m.serial;
    auto& loops = m.loopChannels;
    loops.erase(std::remove(loops.begin(), loops.end(), ch), loops.end());
    if (loop) loops.push_back(ch);
    return {ch, m.serial};
}

bool SdlAudio::playing(Voice v) const {
    const Impl& m = *impl_;
    if (!m.current(v)) return false;
    const auto lock = m.lock();
    return m.mixer.busy(v.channel);   // paused ones too
}

void SdlAudio::stop(Voice v) {
    Impl& m = *impl_;
    if (!m.current(v)) return;
    const auto lock = m.lock();
    m.mixer.stop(v.channel);
}

}  // namespace vel
