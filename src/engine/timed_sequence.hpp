#pragma once
// Timed sequences: C++20 coroutines that wait in scaled game time.
//
//   vel::TimedSequence Open(int k) {        // member coroutine: pass what it needs as parameters
//       walker->setEnabled(false);
//       co_await vel::waitSeconds(0.5f);
//       ...
//   }
//   startSequence(Open(3));                  // the first step runs inside this call
//
// Never write a sequence as a capturing lambda: its captures dangle after the first wait.
//
// A sequence that takes something (disables a walker, shows props) gives it back through a
// guard, so that it is given back however the sequence ends, also when it is stopped early
// because its object was deactivated:
//
//   vel::EndGuard guard([&held] { held.giveBack(); });
//
// The guard runs when the sequence's frame goes: after its last step, or when it is stopped.
// It does not run when the whole scene is discarded, since nothing it could give back to is left.

#include <coroutine>
#include <cstddef>
#include <exception>
#include <utility>

namespace vel {

class ScriptComponent;
class SequenceScheduler;

class TimedSequence {
public:
    struct promise_type {
        SequenceScheduler* scheduler = nullptr;
        double wait = 0.0;        // seconds of scaled time to wait
        double waited = 0.0;      // scaled time gone by since the wait began
        long long waitFrame = -1; // frame in which the wait began
        bool stopped = false;

        TimedSequence get_return_object() {
            return TimedSequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }

        // Coroutine frames come from a recycling pool, so running sequences cost no heap traffic.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    TimedSequence() = default;
    explicit TimedSequence(Handle h) : h_(h) {}
    TimedSequence(TimedSequence&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    TimedSequence& operator=(TimedSequence&& o) noexcept;
    TimedSequence(const TimedSequence&) = delete;
    TimedSequence& operator=(const TimedSequence&) = delete;
    ~TimedSequence();

    bool valid() const { return static_cast<bool>(h_); }
    Handle release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

private:
    Handle h_{};
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedSequence::Handle h) noexcept;
    void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(float s) { return WaitSeconds{s}; }

// True while a scene's sequences are being discarded with the scene.
bool discardingSequences();

template <class F>
class EndGuard {
public:
    explicit EndGuard(F release) : release_(std::move(release)) {}
    EndGuard(const EndGuard&) = delete;
    EndGuard& operator=(const EndGuard&) = delete;
    ~EndGuard() {
        if (!discardingSequences()) release_();
    }

private:
    F release_;
};

}  // namespace vel
