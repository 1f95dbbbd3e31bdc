#pragma once
// The character choice: two choice buttons, and a third that offers the choice again.

#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

class StartGame final : public vel::ScriptComponent {
    VEL_COMPONENT(StartGame)
public:
    vel::ObjectList Button;   // 0 and 1: the choices; 2: shown once a choice is made
    vel::ObjectList Chr;      // 0 to 3 depend on the choice; 4 to 9 come with either
    vel::SceneObject* dog = nullptr;

    void onStart() override;

    void Chose1();
    void Chose2();
    void Open();

private:
    void offerChoice();
    void showCommon();
};
