#pragma once
// Stage flow and menus: scene navigation, the pause menu and a button that hides one object.
// The scenes bind these handlers to their buttons; no game code calls them.

#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

// Scene navigation and quit. Every load also lets the game run again (time scale 1).
class MainManu final : public vel::ScriptComponent {
    VEL_COMPONENT(MainManu)
public:
    void PlayGame();
    void Restart();
    void NextStage();
    void BackStage();
    void QuitGame();

private:
    void loadAndRun(int index);
};

// The pause menu. `Buttons`[0] doubles as the open/closed indicator.
class Menu final : public vel::ScriptComponent {
    VEL_COMPONENT(Menu)
public:
    static constexpr std::size_t kButtons = 4;

    vel::ObjectList Buttons;

    void onStart() override;

    void OpenMenu();
    void OpenMenu2();
    void CloseMenu();
    void CloseMenu2();
    void BacKToMainMenu();

    bool isOpen() const { return Buttons[0]->activeSelf(); }

private:
    void toggle();
    void close();
    void showButtons(bool on);
};

// Hides one object.
class Colose final : public vel::ScriptComponent {
    VEL_COMPONENT(Colose)
public:
    vel::SceneObject* button = nullptr;

    void close();
};
