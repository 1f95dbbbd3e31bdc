#pragma once
// Stage 2's dog joins the player's character: carried by it, its wandering over, and the
// character walking faster.

#include "ambient/wanderer.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "player/player_move.hpp"

class MakeChild final : public vel::ScriptComponent {
    VEL_COMPONENT(MakeChild)
public:
    static constexpr float kCarriedSpeed = 1.5f;

    vel::SceneObject* dog = nullptr;
    vel::SceneObject* Player = nullptr;
    Randmove* Rm = nullptr;
    PlayerMoveSt2* PmSt2 = nullptr;

    void Mchild();
};
