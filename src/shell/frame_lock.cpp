/*
 * One onStart() serves both components; each supplies its number through rate(), and only
 * FrameLock exposes it to the scene.
 */
#include "shell/frame_lock.hpp"

#include "engine/runtime.hpp"

void FrameRateSetting::onStart() {
    runtime().setVSyncCount(0);
    runtime().setTargetFrameRate(rate());
}

void FrameLock::describe(vel::ClassBuilder<FrameLock>& b) { b.field("targetFrameRate", &FrameLock::targetFrameRate); }
void Fps::describe(vel::ClassBuilder<Fps>&) {}

VEL_REGISTER_COMPONENT(FrameLock)
VEL_REGISTER_COMPONENT(Fps)
