#include "engine/frame_loop.hpp"

#include <SDL.h>

#include "engine/ads.hpp"

namespace vel {

FrameLoop::FrameLoop(Runtime& rt, LocalAdProvider* ads, std::function<void()> drawCovered)
    : rt_(rt), ads_(ads), drawCovered_(std::move(drawCovered)) {}

void FrameLoop::setBackground(bool away) {
    if (away == background_) return;
    background_ = away;
    if (away) finger_.reset();   // its release may never come
    rt_.audio().pauseAll(away);   // no sound while away
}

void FrameLoop::handle(const SDL_Event& ev) {
    const Vec2 win = rt_.windowSize();
    switch (ev.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: setBackground(true); break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND: setBackground(false); break;
        case SDL_WINDOWEVENT:
            // Hidden and shown: a browser's page going to the background and back.
            if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED || ev.window.event == SDL_WINDOWEVENT_HIDDEN) setBackground(true);
            else if (ev.window.event == SDL_WINDOWEVENT_RESTORED || ev.window.event == SDL_WINDOWEVENT_SHOWN) setBackground(false);
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which != SDL_TOUCH_MOUSEID) in_.pointer = {float(ev.motion.x), float(ev.motion.y)};
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Mouse events that SDL makes up from a touch are dropped: the finger events count.
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            in_.pointer = {float(ev.button.x), float(ev.button.y)};
            (ev.type == SDL_MOUSEBUTTONDOWN ? in_.pressed : in_.released) = true;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
            // And touches made up from the mouse are dropped the other way round.
            if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            // One finger is the pointer, from its press to its release; others laid on the
            // screen meanwhile (a second finger, a palm) press and release nothing.
            if (ev.type == SDL_FINGERDOWN) {
                if (finger_) break;
                finger_ = Finger{ev.tfinger.touchId, ev.tfinger.fingerId};
            } else {
                if (!finger_ || finger_->touch != ev.tfinger.touchId || finger_->id != ev.tfinger.fingerId) break;
                finger_.reset();
            }
            in_.pointer = {ev.tfinger.x * win.x, ev.tfinger.y * win.y};
            (ev.type == SDL_FINGERDOWN ? in_.pressed : in_.released) = true;
            break;
        case SDL_FINGERMOTION:
            if (finger_ && finger_->touch == ev.tfinger.touchId && finger_->id == ev.tfinger.fingerId)
                in_.pointer = {ev.tfinger.x * win.x, ev.tfinger.y * win.y};
            break;
        case SDL_KEYDOWN:
            if (!ev.key.repeat) in_.keys.emplace_back(SDL_GetKeyName(ev.key.keysym.sym));
            break;
        default: break;
    }
}

bool FrameLoop::step(double now, InputFill fill) {
    if (background_) {
        in_ = FrameInput{};   // what happened while away does not count on return
        in_.pointer = pointer_;
        return false;
    }
    const float dt = fixedStep_ > 0.0f ? fixedStep_ : last_ < 0.0 ? 0.0f : static_cast<float>(now - last_);
    last_ = now;
    FrameInput in = std::move(in_);
    in_ = FrameInput{};
    if (fill) fill(in);
    // The pointer stays where it was last put, by the platform or by a script (a held touch).
    pointer_ = in.pointer;
    in_.pointer = pointer_;
    if (ads_ && ads_->covering()) {
        rt_.audio().holdLoops(true);
        ads_->update(dt, in);   // the advertisement takes the pointer; the game waits
        if (drawCovered_) drawCovered_();
        return false;
    }
    if (ads_) ads_->update(dt, in);
    rt_.frame(dt, in);
    // The music waits while the game stands paused; short sounds (the menu's own) still play.
    rt_.audio().holdLoops(rt_.timeScale() == 0.0f);
    return true;
}

}  // namespace vel
