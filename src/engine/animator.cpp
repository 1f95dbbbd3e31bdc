#include "engine/animator.hpp"

#include <cmath>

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

void Animator::setBool(std::string_view name, bool value) {
    for (auto& p : params_)
        if (p.first == name) {
            p.second = value;
            return;
        }
    params_.emplace_back(std::string(name), value);
}

bool Animator::getBool(std::string_view name) const {
    for (const auto& p : params_)
        if (p.first == name) return p.second;
    return false;
}

const std::string& Animator::stateName() const {
    static const std::string none;
    if (!controller_ || controller_->states.empty()) return none;
    return controller_->states[static_cast<std::size_t>(state_)].name;
}

namespace {

void fireEvents(SceneObject& obj, const AnimatorController& c, int state, int frame, bool entered) {
    for (const auto& e : c.events) {
        if (e.state != state || e.frame != frame || (e.enterOnly && !entered)) continue;
        for (const auto& comp : obj.components()) {
            const ClassInfo* info = comp->classInfo();
            if (!info || info->name != e.className) continue;
            if (const HandlerInfo* h = info->findHandler(e.handler)) h->invoke(*comp);
            break;
        }
    }
}

void showFrame(SceneObject& obj, const AnimatorController& c, int state, int frame) {
    const auto& st = c.states[static_cast<std::size_t>(state)];
    if (obj.sprite() && !st.frames.empty()) obj.sprite()->image = st.frames[static_cast<std::size_t>(frame)];
}

}  // namespace

void resetAnimator(SceneObject& obj) {
    Animator* a = obj.animator();
    if (!a || !a->controller_) return;
    const AnimatorController& c = *a->controller_;
    a->params_.clear();
    for (const auto& p : c.params) a->params_.emplace_back(p, false);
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
        if (t.to == a->state_) continue;
        bool ok = true;
        for (const auto& cond : t.when)
            if (a->params_[static_cast<std::size_t>(cond.param)].second != cond.value) {
                ok = false;
                break;
            }
        if (!ok) continue;
        a->state_ = t.to;
        a->frame_ = 0;
        a->stateTime_ = 0.0;
        showFrame(obj, c, a->state_, 0);
        fireEvents(obj, c, a->state_, 0, true);
        return;
    }
    const auto& st = c.states[static_cast<std::size_t>(a->state_)];
    const int count = static_cast<int>(st.frames.size());
    if (count <= 1 || st.fps <= 0.0f) return;
    a->stateTime_ += dt;
    int f = static_cast<int>(std::floor(a->stateTime_ * st.fps));
    f = st.loop ? f % count : std::min(f, count - 1);
    if (f != a->frame_) {
        a->frame_ = f;
        showFrame(obj, c, a->state_, f);
        fireEvents(obj, c, a->state_, f, false);
    }
}

}  // namespace vel
