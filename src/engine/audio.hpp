#pragma once
// Sound: clips decoded once and mixed by the engine into SDL's audio device; silent when there
// is no device.

#include <string>
#include <string_view>

namespace vel {

class Runtime;

class Audio {
public:
    // Starts opening the device on a worker thread, so that what the caller does meanwhile
    // (the window, the first scene) does not wait for it.
    static void startOpening();
    // Opens the device, or waits for the opening started above; on failure the game runs
    // silent and says so once in the log.
    static bool open(Runtime& rt, bool wanted);
    static void close();
    static bool available();
    // Whether a clip failed to decode at play (said once, then).
    static bool clipFailed();
    // Pauses or resumes every channel (the app going to the background and back).
    static void pauseAll(bool paused);
    // A sound once started: its channel, and which use of that channel it was. A channel is
    // reused as soon as its sound ends, so a voice names only the sound it started.
    struct Voice {
        int channel = -1;
        unsigned serial = 0;
    };
    static Voice play(const std::string& fullPath, float volume, bool loop = false);   // channel -1 when silent
    static void preload(const std::string& fullPath);
    // Holds or lets go of the looped clips (the music) while the game stands paused.
    static void holdLoops(bool held);
    static bool playing(Voice v);
    static void stop(Voice v);
};

}  // namespace vel
