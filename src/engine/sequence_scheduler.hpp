#pragma once
// Runs the timed sequences of one scene.

#include <vector>

#include "engine/timed_sequence.hpp"

namespace vel {

class ScriptComponent;
class SceneObject;

class SequenceScheduler {
public:
    SequenceScheduler() = default;
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    void start(ScriptComponent& owner, TimedSequence seq, long long frame);
    // Resumes every sequence whose wait is over; `dt` is this frame's scaled time.
    void resume(long long frame, float dt);
    // Stops the sequences of components on objects no longer active in the hierarchy; their
    // guards run before this returns (unless a frame step is under way, then at its end).
    void stopInactive();
    // Discards every sequence without running its guards (the scene is going).
    void clear();

    std::size_t running() const;
    long long currentFrame() const { return frame_; }

private:
    struct Slot {
        TimedSequence::Handle handle;
        ScriptComponent* owner;
    };
    void compact();

    std::vector<Slot> slots_;
    std::vector<TimedSequence::Handle> dying_;   // between leaving slots_ and being destroyed
    long long frame_ = 0;
    int depth_ = 0;   // nesting of resume/start calls in progress
    bool compacting_ = false;
};

}  // namespace vel
