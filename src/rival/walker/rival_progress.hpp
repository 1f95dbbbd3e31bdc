#pragma once
// How far the rival is: the count of its stops whose done flag is set, on a label of its board.

#include <string>

#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "rival/walker/rival_walker.hpp"

class RivalProgress final : public vel::ScriptComponent {
    VEL_COMPONENT(RivalProgress)
public:
    RivalWalker* walker = nullptr;   // of any stage
    vel::SceneObject* board = nullptr;   // its label shows the count
    std::string prefix = "Rival ";

    void onFrame() override;
    int done() const { return count_; }

private:
    int count_ = -1;
};
