#include "engine/script_component.hpp"

#include "engine/runtime.hpp"
#include "engine/scene.hpp"

namespace vel {

void ScriptComponent::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (on && !started_) object_->scene().onComponentEnabled();
}

Runtime& ScriptComponent::runtime() const { return object_->scene().runtime(); }

void ScriptComponent::startSequence(TimedSequence seq) {
    Scene& scene = object_->scene();
    if (!object_->activeInHierarchy()) {
        runtime().log("sequence not started: \"" + object_->name() + "\" is inactive");
        return;
    }
    scene.sequences().start(*this, std::move(seq), runtime().sequenceFrame());
}

}  // namespace vel
