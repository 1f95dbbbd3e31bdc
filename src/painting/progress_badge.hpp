#pragma once
// The badge that shows how many targets are painted ("12 / 29"), from the painting
// component's progress. A slot once seen set stays counted: the end check clears slot 10
// after it has shown the end button, and the badge keeps saying the farm is done.

#include <array>
#include <string>

#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "painting/player_painter.hpp"

class ProgressBadge final : public vel::ScriptComponent {
    VEL_COMPONENT(ProgressBadge)
public:
    PlayerPainter* painter = nullptr;
    vel::SceneObject* badge = nullptr;   // its label shows the count; shown while this runs

    void onFrame() override;
    int painted() const { return count_; }

private:
    std::array<bool, PlayerPainter::kMaxSlots> seen_{};
    int count_ = -1;
};
