#pragma once
// Input scripts: the taps, clicks and keys that a scripted run plays, by frame.
//
// A script is a JSON array of events such as {"frame": 40, "tap": [-8.1, 1.5]}; each event has a
// frame and exactly one of "tap" (world point), "tap_screen" (logical pixels), "press" and
// "release" (world point), "press_screen" and "release_screen" (logical pixels), "click" (button
// by name), "click_id" (button by id) or "key" (key name). A tap may add "hold": the frames from
// its press to its release; without it, both come in the same frame.

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.hpp"

namespace vel {

class Runtime;
struct FrameInput;

// A bad command line, input script or scene: one line, exit status 2.
struct UsageError {
    std::string message;
};

// The most frames one run may ask for, and so the highest frame a script may name.
inline constexpr long long kMaxFrames = 10'000'000;
// Script files and texts larger than this are refused unread.
inline constexpr std::size_t kMaxScriptBytes = 1u << 20;

struct ScriptEvent {
    enum Kind { Tap, TapScreen, Click, ClickId, Key } kind;
    Vec2 point{};
    std::string text;
    enum Phase { PressAndRelease, Press, Release } phase = PressAndRelease;
    long long hold = 0;   // a tap's frames from press to release; 0: one frame
    bool pointer() const { return kind != Key; }
};

using InputScript = std::map<long long, std::vector<ScriptEvent>>;

// Parses a script; `label` names it in the error. Throws UsageError.
InputScript parseInputScript(std::string_view text, const std::string& label);
// Reads and parses a script file; a folder, a device or a file too large is refused.
InputScript readInputScript(const std::string& path);

// Turns the script's events for one frame into what the pointer and keyboard did.
// One tap per frame: further pointer events of the same frame move to the next frames.
class ScriptPlayer {
public:
    explicit ScriptPlayer(InputScript events) : events_(std::move(events)) {}

    bool pending() const { return !events_.empty() || !carried_.empty(); }
    void fill(Runtime& rt, long long frame, FrameInput& in);

private:
    InputScript events_;
    std::deque<ScriptEvent> carried_;   // pointer events waiting for a frame of their own
};

}  // namespace vel
