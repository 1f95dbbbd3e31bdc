#include "engine/timed_sequence.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>

#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "engine/sequence_scheduler.hpp"

namespace vel {

namespace {

// Free lists of coroutine frames by 64-byte size class; frames above 4 KiB use the heap.
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 64;

struct FreeNode {
    FreeNode* next;
};

std::array<FreeNode*, kClasses>& freeLists() {
    static std::array<FreeNode*, kClasses> lists{};
    return lists;
}

// A wait that is within this much of its length counts as over, so float rounding of the
// frame time never costs a frame.
constexpr double kWaitSlack = 1e-6;

int gDiscarding = 0;

}  // namespace

bool discardingSequences() { return gDiscarding > 0; }

void* TimedSequence::promise_type::operator new(std::size_t size) {
    const std::size_t cls = (size + kClass - 1) / kClass;
    if (cls >= kClasses) return ::operator new(size);
    auto& head = freeLists()[cls];
    if (head) {
        FreeNode* n = head;
        head = n->next;
        return n;
    }
    return ::operator new(cls * kClass);
}

void TimedSequence::promise_type::operator delete(void* p, std::size_t size) noexcept {
    const std::size_t cls = (size + kClass - 1) / kClass;
    if (cls >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* n = static_cast<FreeNode*>(p);
    n->next = freeLists()[cls];
    freeLists()[cls] = n;
}

TimedSequence& TimedSequence::operator=(TimedSequence&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

TimedSequence::~TimedSequence() {
    if (h_) h_.destroy();
}

void WaitSeconds::await_suspend(TimedSequence::Handle h) noexcept {
    auto& p = h.promise();
    p.wait = seconds;
    p.waited = 0.0;
    p.waitFrame = p.scheduler ? p.scheduler->currentFrame() : 0;
}

SequenceScheduler::~SequenceScheduler() { clear(); }

void SequenceScheduler::start(ScriptComponent& owner, TimedSequence seq, long long frame) {
    if (!seq.valid()) return;
    TimedSequence::Handle h = seq.release();
    if (depth_ == 0) frame_ = frame;
    h.promise().scheduler = this;
    slots_.push_back(Slot{h, &owner});
    ++depth_;
    h.resume();
    --depth_;
    if (depth_ == 0) compact();
}

void SequenceScheduler::resume(long long frame, float dt) {
    frame_ = frame;
    ++depth_;
    // Index loop: a resumed step may start new sequences, which append to slots_.
    const std::size_t n = slots_.size();
    for (std::size_t i = 0; i < n; ++i) {
        TimedSequence::Handle h = slots_[i].handle;
        if (!h) continue;
        auto& p = h.promise();
        if (p.stopped || h.done()) continue;
        if (p.waitFrame >= frame) continue;   // began waiting this frame
        p.waited += static_cast<double>(dt);
        if (p.waited + kWaitSlack >= static_cast<double>(p.wait)) h.resume();
    }
    --depth_;
    if (depth_ == 0) compact();
}

void SequenceScheduler::stopInactive() {
    for (auto& s : slots_)
        if (s.handle && !s.owner->object().activeInHierarchy()) s.handle.promise().stopped = true;
    if (depth_ == 0) compact();
}

void SequenceScheduler::compact() {
    // Destroying a frame runs its guards, which may stop, start or deactivate more; so the dead
    // leave the list before any is destroyed, and a call from inside a guard leaves the work to
    // the loop here.
    if (compacting_) return;
    compacting_ = true;
    auto dead = [](const Slot& s) {
        return !s.handle || s.handle.done() || s.handle.promise().stopped;
    };
    for (;;) {
        for (auto& s : slots_)
            if (dead(s)) {
                if (s.handle) dying_.push_back(s.handle);
                s.handle = nullptr;
            }
        slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.handle; }),
                     slots_.end());
        if (dying_.empty()) break;
        for (std::size_t i = 0; i < dying_.size(); ++i) dying_[i].destroy();
        dying_.clear();
    }
    compacting_ = false;
}

void SequenceScheduler::clear() {
    std::vector<Slot> all;
    all.swap(slots_);
    ++gDiscarding;
    for (auto& s : all)
        if (s.handle) s.handle.destroy();
    --gDiscarding;
}

std::size_t SequenceScheduler::running() const {
    std::size_t n = 0;
    for (const auto& s : slots_)
        if (s.handle && !s.handle.done() && !s.handle.promise().stopped) ++n;
    return n;
}

}  // namespace vel
