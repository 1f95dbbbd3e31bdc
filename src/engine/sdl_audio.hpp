#pragma once
// The game's sound through SDL's audio device: clips decoded once and mixed by the engine
// (engine/sound_mix.hpp). Silent until the device opens, and for good when it does not.

#include <memory>
#include <string>

#include "engine/audio.hpp"

namespace vel {

class Runtime;

class SdlAudio final : public AudioOutput {
public:
    SdlAudio();
    ~SdlAudio() override;   // closes the device
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Starts opening the device on a worker thread, so that what the caller does meanwhile
    // (the window, the first scene) does not wait for it.
    void startOpening();
    // Opens the device, or waits for the opening started above; on failure (or when not
    // wanted) the game runs silent and says so once in the log.
    bool open(Runtime& rt, bool wanted);
    // The browser opens the device once the page has its audio context, made in the first tap
    // (see open); called every frame. Elsewhere, and once it has, this does nothing.
    void openDueDevice(Runtime& rt);
    void close();

    bool audible() const override;
    Voice play(const std::string& fullPath, float volume, bool loop) override;
    void preload(const std::string& fullPath) override;
    bool playing(Voice v) const override;
    void stop(Voice v) override;
    void pauseAll(bool paused) override;
    void holdLoops(bool held) override;
    bool clipFailed() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vel
