/*
 * Runs sprite animation state machines: boolean parameters pick the state, elapsed time picks the
 * frame, and reaching a frame calls handlers on the object's components. setController lays out
 * the parameter slots, resetAnimator clears their values and enters the initial state, and
 * advanceAnimator then moves things on by the time it is given. Transitions read slots by position
 * while set and get go through slotOf_, so the slot order must match the controller's parameter
 * list. Handlers are bound ahead of play into events_, which runs parallel to the controller's
 * events.
 */
#include "engine/animator.hpp"

#include <cassert>
#include <cmath>
#include <string_view>
#include <unordered_set>

#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

namespace vel {

int AnimatorController::paramIndex(const std::string& name) const {
    for (std::size_t i = 0; i < params.size(); ++i)
        if (params[i] == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::stateIndex(const std::string& name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

const std::string* AnimatorController::repeatedParam() const {
    std::unordered_set<std::string_view> seen;
    for (const std::string& p : params)
        if (!seen.insert(p).second) return &p;
    return nullptr;
}

// Appends a slot even for a repeated name, so that slot i stays the controller's parameter i: a
// transition's condition indexes slots_ directly with that number. In slotOf_, -1 marks a
// parameter without a slot here.
void Animator::placeParam(AnimParam param) {
    const auto i = static_cast<std::size_t>(param.index());
    if (i >= slotOf_.size()) slotOf_.resize(i + 1, -1);
    // A name listed twice is set and read at its first place, as transitions read it.
    if (slotOf_[i] < 0) slotOf_[i] = static_cast<std::int32_t>(slots_.size());
    slots_.push_back(Slot{param});
}

void Animator::setController(const AnimatorController* controller) {
    controller_ = controller;
    slotOf_.clear();
    slots_.clear();
    listed_.clear();
    events_.clear();
    eventsBound_ = false;
    if (controller_)
        for (const std::string& name : controller_->params) placeParam(AnimParam(name));
    // Counted before the added parameters go in: slots below this mark are the controller's, those
    // from it on were added.
    ownSlots_ = slots_.size();
    // addParam appends to added_ again, so the old list is moved out before the loop. A parameter
    // that the new controller lists itself is not added a second time.
    const std::vector<AnimParam> added = std::move(added_);
    added_.clear();
    for (const AnimParam p : added) addParam(p);
}

void Animator::addParam(AnimParam param) {
    if (!param.valid() || has(param)) return;
    added_.push_back(param);
    placeParam(param);
    // Keeps it out of params() until set is first called on it.
    slots_.back().listed = false;
    listed_.reserve(added_.size());   // set in a frame without allocating
}

void Animator::set(AnimParam param, bool value) {
    const int s = slotOf(param);
    assert(s >= 0 && "a parameter that this animator does not have");
    if (s < 0) return;
    Slot& slot = slots_[static_cast<std::size_t>(s)];
    slot.value = value;
    if (!slot.listed) {
        slot.listed = true;
        listed_.push_back(static_cast<std::int32_t>(s));
    }
}

bool Animator::get(AnimParam param) const {
    const int s = slotOf(param);
    return s >= 0 && slots_[static_cast<std::size_t>(s)].value;
}

// The controller's parameters come first, in its order, then the added ones in the order they were
// first set since listed_ was last cleared.
std::vector<std::pair<std::string, bool>> Animator::params() const {
    std::vector<std::pair<std::string, bool>> out;
    for (std::size_t i = 0; i < ownSlots_; ++i) out.emplace_back(slots_[i].param.text(), slots_[i].value);
    for (const std::int32_t s : listed_) {
        const Slot& slot = slots_[static_cast<std::size_t>(s)];
        out.emplace_back(slot.param.text(), slot.value);
    }
    return out;
}

void Animator::fireEvents(int state, int frame, bool entered) const {
    const std::vector<AnimEventDef>& defs = controller_->events;
    // events_ is empty until the handlers are bound, and until then nothing fires.
    for (std::size_t i = 0; i < defs.size() && i < events_.size(); ++i) {
        const AnimEventDef& e = defs[i];
        if (e.state != state || e.frame != frame || (e.enterOnly && !entered)) continue;
        if (const BoundEvent& bound = events_[i]; bound.handler) bound.handler->invoke(*bound.component);
    }
}

const std::string& Animator::stateName() const {
    static const std::string none;
    if (!controller_ || controller_->states.empty()) return none;
    return controller_->states[static_cast<std::size_t>(state_)].name;
}

namespace {

// A state without frames leaves the sprite's image as it was. Otherwise `frame` must be in range,
// as it is not checked here.
void showFrame(SceneObject& obj, const AnimatorController& c, int state, int frame) {
    const auto& st = c.states[static_cast<std::size_t>(state)];
    if (obj.sprite() && !st.frames.empty()) obj.sprite()->image = st.frames[static_cast<std::size_t>(frame)];
}

}  // namespace

// The object must have an animator. The bindings hold raw component pointers, so those components
// must outlive them.
bool bindAnimationEvents(SceneObject& obj, std::size_t* unbound) {
    Animator& a = *obj.animator();
    a.events_.clear();
    a.eventsBound_ = true;
    if (!a.controller_) return true;
    bool all = true;
    for (std::size_t i = 0; i < a.controller_->events.size(); ++i) {
        const AnimEventDef& e = a.controller_->events[i];
        Animator::BoundEvent bound;
        // The first component of the class; the event calls nothing when its class lacks the handler.
        for (const auto& comp : obj.components()) {
            const ClassInfo* info = comp->classInfo();
            if (!info || info->name != e.className) continue;
            if (const HandlerInfo* h = info->findHandler(e.handler)) bound = {comp.get(), h};
            break;
        }
        if (!bound.handler && all) {
            all = false;
            if (unbound) *unbound = i;
        }
        // Pushed even when no handler was found, to keep the indexes in step with the controller's
        // events.
        a.events_.push_back(bound);
    }
    return all;
}

// Enters the initial state without firing its events, not even those for frame 0.
void resetAnimator(SceneObject& obj) {
    Animator* a = obj.animator();
    if (!a) return;
    for (Animator::Slot& slot : a->slots_) slot.value = false;
    for (std::size_t i = a->ownSlots_; i < a->slots_.size(); ++i) a->slots_[i].listed = false;
    a->listed_.clear();
    if (!a->controller_) return;
    // Scenes built in code bind their events here; the loader binds (and checks) them before.
    if (!a->eventsBound_) bindAnimationEvents(obj, nullptr);
    const AnimatorController& c = *a->controller_;
    a->state_ = c.initial;
    a->frame_ = 0;
    a->stateTime_ = 0.0;
    if (!c.states.empty()) showFrame(obj, c, a->state_, 0);
}

void advanceAnimator(SceneObject& obj, float dt) {
    Animator* a = obj.animator();
    if (!a || !a->controller_ || a->controller_->states.empty()) return;
    const AnimatorController& c = *a->controller_;
    for (const auto& t : c.transitions) {
        if (t.from != -1 && t.from != a->state_) continue;
        // Otherwise a from-any transition whose conditions stay true would restart its own state
        // on every call.
        if (t.to == a->state_) continue;
        bool ok = true;
        for (const auto& cond : t.when)
            if (a->slots_[static_cast<std::size_t>(cond.param)].value != cond.value) {
                ok = false;
                break;
            }
        if (!ok) continue;
        // Entering a state uses up the call: dt is not added, and frame 0 shows until a later
        // call.
        a->state_ = t.to;
        a->frame_ = 0;
        a->stateTime_ = 0.0;
        showFrame(obj, c, a->state_, 0);
        a->fireEvents(a->state_, 0, true);
        return;
    }
    const auto& st = c.states[static_cast<std::size_t>(a->state_)];
    const int count = static_cast<int>(st.frames.size());
    // This also keeps the modulo below from dividing by zero.
    if (count <= 1 || st.fps <= 0.0f) return;
    a->stateTime_ += dt;
    int f = static_cast<int>(std::floor(a->stateTime_ * st.fps));
    // At 8 fps, 0.5 s gives f = 4; with three frames a loop shows 4 % 3 = 1, while a state that
    // does not loop stays on frame 2.
    f = st.loop ? f % count : std::min(f, count - 1);
    // Events fire only when the frame changes, and only for the frame landed on; a long dt can
    // jump over others.
    if (f != a->frame_) {
        a->frame_ = f;
        showFrame(obj, c, a->state_, f);
        a->fireEvents(a->state_, f, false);
    }
}

}  // namespace vel
