#pragma once
// The frame loop, one pass at a time: platform events in, a game frame out. The window and the
// headless runner both step the game through it (a browser's animation frames can too). Kept
// apart from the program so that a test can feed it events and a clock.

#include <concepts>
#include <cstdint>
#include <optional>
#include <functional>
#include <type_traits>

#include "engine/runtime.hpp"

union SDL_Event;

namespace vel {

class LocalAdProvider;

// Borrows a callable for the length of one call: no copy, so nothing is allocated per frame.
class InputFill {
public:
    InputFill() = default;
    template <class F>
        requires(!std::same_as<std::remove_cvref_t<F>, InputFill> && std::invocable<F&, FrameInput&>)
    InputFill(F&& f)   // NOLINT: implicit, like the callable it stands for
        : obj_(const_cast<void*>(static_cast<const void*>(&f))),
          call_([](void* o, FrameInput& in) { (*static_cast<std::remove_reference_t<F>*>(o))(in); }) {}
    explicit operator bool() const { return call_ != nullptr; }
    void operator()(FrameInput& in) const { call_(obj_, in); }

private:
    void* obj_ = nullptr;
    void (*call_)(void*, FrameInput&) = nullptr;
};

class FrameLoop {
public:
    // `drawCovered` draws a frame while an advertisement covers the game (the game waits).
    FrameLoop(Runtime& rt, LocalAdProvider* ads, std::function<void()> drawCovered);

    // Pointer, keys, quit, and the app going to the background and back.
    void handle(const SDL_Event& ev);
    bool background() const { return background_; }
    bool quit() const { return quit_; }

    // Runs one game frame with the real time since the last one (the runtime clamps a long
    // one, so a return from the background is no giant step). Nothing runs while the app is
    // away. `fill` may add scripted input. Returns whether a game frame ran.
    bool step(double now, InputFill fill = {});
    // Every frame then lasts `seconds`, whatever the clock says (headless runs, replays).
    void setFixedStep(float seconds) { fixedStep_ = seconds; }

private:
    void setBackground(bool away);

    Runtime& rt_;
    LocalAdProvider* ads_;
    std::function<void()> drawCovered_;
    FrameInput in_;
    Vec2 pointer_{};
    struct Finger {
        std::int64_t touch, id;
    };
    std::optional<Finger> finger_;   // the finger that is the pointer now, if one is down
    double last_ = -1.0;
    float fixedStep_ = 0.0f;
    bool background_ = false;
    bool quit_ = false;
};

}  // namespace vel
