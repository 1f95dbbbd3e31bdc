#pragma once
// Sound as the game uses it: clips started at a volume, once or looped, asked whether they
// still play, stopped; every sound paused while the app is away, the looped ones (the music)
// held while the game stands paused. The runtime holds one; the platform layer gives it the
// SDL one (engine/sdl_audio.hpp), and without one the game is silent.

#include <string>

namespace vel {

class AudioOutput {
public:
    // A sound once started: its channel, and which use of that channel it was. A channel is
    // reused as soon as its sound ends, so a voice names only the sound it started.
    struct Voice {
        int channel = -1;
        unsigned serial = 0;
    };

    virtual ~AudioOutput() = default;
    // False: nothing is heard, and a sound source only remembers what it was asked to play.
    virtual bool audible() const = 0;
    // Channel -1 when nothing is heard (a clip that does not decode, every channel busy).
    virtual Voice play(const std::string& fullPath, float volume, bool loop) = 0;
    // Decodes a clip ahead of its first play.
    virtual void preload(const std::string& fullPath) = 0;
    virtual bool playing(Voice v) const = 0;   // paused ones too
    virtual void stop(Voice v) = 0;
    // The app going to the background and back.
    virtual void pauseAll(bool paused) = 0;
    // Holds or lets go of the looped clips while the game stands paused.
    virtual void holdLoops(bool held) = 0;
    // Whether a clip failed to decode at play (said once, then).
    virtual bool clipFailed() const = 0;
};

// No device (headless runs, tests, a window whose device did not open).
class SilentAudio final : public AudioOutput {
public:
    bool audible() const override { return false; }
    Voice play(const std::string&, float, bool) override { return {}; }
    void preload(const std::string&) override {}
    bool playing(Voice) const override { return false; }
    void stop(Voice) override {}
    void pauseAll(bool) override {}
    void holdLoops(bool) override {}
    bool clipFailed() const override { return false; }
};

}  // namespace vel
