#pragma once
// Stage 2's dog joins the player's character: carried by it, its wandering over, and the
// character walking faster.

#include "ambient/wanderer.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "player/tap_walker.hpp"

class MakeChild final : public vel::ScriptComponent {
    VEL_COMPONENT(MakeChild)
public:
    static constexpr float kCarriedSpeed = 1.5f;

    vel::SceneObject* dog = nullptr;
    vel::SceneObject* character = nullptr;   // carries the dog; its animator shows it
    Wanderer* dogWanderer = nullptr;
    TapWalker* walker = nullptr;             // the character's

    void joinCharacter();
};
