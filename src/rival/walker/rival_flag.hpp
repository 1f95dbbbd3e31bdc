#pragma once
// A flag on the rival's board: raised up its pole once the rival's route is done, so that a
// rival that finishes first shows it. Reads the walker only; the stage goes on for the child.

#include "engine/math.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "rival/walker/rival_walker.hpp"

class RivalFlag final : public vel::ScriptComponent {
    VEL_COMPONENT(RivalFlag)
public:
    RivalWalker* walker = nullptr;      // of any stage
    vel::SceneObject* flag = nullptr;   // at the top of its pole where it is authored, hidden until raised
    float rise = 0.5f;                  // how far below the top it starts, in its parent's units
    float seconds = 1.2f;               // from the foot of its climb to the top

    void onStart() override;
    void onFrame() override;

    bool raised() const { return raising_; }

private:
    vel::Vec3 top_{};
    bool raising_ = false;
};
