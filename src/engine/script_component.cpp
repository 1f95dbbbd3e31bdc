/*
 * Tracks when a component is switched on or off and answers from that whether a pointer release
 * belongs to it. setEnabled records the flag's value from before the frame's first switch, and
 * releasedWhileEnabled reads it back together with the run of unbroken onFrame calls. Sequences
 * are handed to the scene's scheduler, with this component as owner.
 */
#include "engine/script_component.hpp"

#include "engine/runtime.hpp"
#include "engine/scene.hpp"

namespace vel {

void ScriptComponent::setEnabled(bool on) {
    if (enabled_ == on) return;
    const long long frame = runtime().sequenceFrame();
    // Only the first switch of a frame saves the old value: on, off, on again still leaves
    // enabledAtFrameStart_ true.
    if (switchedInFrame_ != frame) {
        switchedInFrame_ = frame;
        enabledAtFrameStart_ = enabled_;
    }
    enabled_ = on;
    if (on && !started_) object_->scene().onComponentEnabled();
}

ScriptComponent* componentOf(const SceneObject& obj, ClassRef cls) {
    if (!cls.info()) return nullptr;
    // A staged class is the scene's own copy of the registry's entry.
    for (const auto& c : obj.components())
        if (const ClassInfo* info = c->classInfo(); info && (info == cls.info() || info->registered == cls.info()))
            return c.get();
    return nullptr;
}

bool ScriptComponent::releasedWhileEnabled() const {
    const Runtime& rt = runtime();
    if (!rt.pointerReleased() || !enabled_) return false;
    // The release came with this frame's input, before anything of this frame switched the flag.
    const long long now = rt.frameCount();
    if (switchedInFrame_ == now && !enabledAtFrameStart_) return false;
    const long long press = rt.pressFrame();
    // For a press in frame 10 released in 14, onFrame must have been called in 14 and without a
    // gap since 10 or earlier.
    return press < 0 || press >= now || (lastFrameCall_ == now && runningSince_ <= press);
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
