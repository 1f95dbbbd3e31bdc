#pragma once
// A flag on the rival's board: raised up its pole once the rival's route is done, so that a
// rival that finishes first shows it. Reads the walker only; the stage goes on for the child.
// The flag being out is all its state, so either character's rival carries one for the same
// flag and goes on where the other left off.

#include "engine/math.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "rival/walker/rival_walker.hpp"

class RivalFlag final : public vel::ScriptComponent {
    VEL_COMPONENT(RivalFlag)
public:
    RivalWalker* walker = nullptr;      // of any stage
    vel::SceneObject* flag = nullptr;   // hidden until raised
    vel::Vec2 top{};                    // the flag's place at the top of its pole, in its parent's units
    float rise = 0.5f;                  // how far below the top it comes out
    float seconds = 1.2f;               // from there to the top

    void onFrame() override;
};
