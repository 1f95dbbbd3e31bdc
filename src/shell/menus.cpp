/*
 * Handles scene changes, pausing and hiding a single object. The time scale is shared by the whole
 * game: opening the pause menu sets it to 0, and each way out, whether closing the menu or loading
 * a scene, has to set it back to 1.
 */
#include "shell/menus.hpp"

#include <string>

#include "engine/runtime.hpp"

namespace {

constexpr int kMainMenuScene = 0;
constexpr int kFirstStage = 1;

}  // namespace

// --- MainManu ---------------------------------------------------------------

void MainManu::loadAndRun(int index) {
    vel::Runtime& rt = runtime();
    rt.loadScene(index);
    // Without this, a scene loaded from the pause menu would start frozen at time scale 0.
    rt.setTimeScale(1.0f);
}

void MainManu::PlayGame() { loadAndRun(kFirstStage); }

void MainManu::Restart() { loadAndRun(runtime().activeSceneIndex()); }

void MainManu::NextStage() {
    vel::Runtime& rt = runtime();
    // With 5 scenes, scene 3 leads to 4, while scene 4 gives 5, which is out of range and leads to
    // the main menu.
    const int next = rt.activeSceneIndex() + 1;
    if (next >= rt.sceneCount()) {
        // Past the last stage: back to the main menu.
        rt.log("NextStage: scene " + std::to_string(rt.activeSceneIndex()) +
               " is the last one; going to the main menu");
        loadAndRun(kMainMenuScene);
        return;
    }
    loadAndRun(next);
}

void MainManu::BackStage() {
    vel::Runtime& rt = runtime();
    // Scene 1 goes back to 0, the main menu; scene 0 gives -1 and loads nothing.
    const int back = rt.activeSceneIndex() - 1;
    if (back < 0) {
        // Nothing before the main menu: stay where we are.
        rt.log("BackStage: already on the first scene; staying");
        // No load happens on this path, so the time scale is restored here directly.
        rt.setTimeScale(1.0f);
        return;
    }
    loadAndRun(back);
}

void MainManu::QuitGame() {
    runtime().log("Quit!");
    runtime().quit();
}

void MainManu::describe(vel::ClassBuilder<MainManu>& b) {
    b.handler("PlayGame", &MainManu::PlayGame);
    b.handler("Restart", &MainManu::Restart);
    b.handler("NextStage", &MainManu::NextStage);
    b.handler("BackStage", &MainManu::BackStage);
    b.handler("QuitGame", &MainManu::QuitGame);
}

VEL_REGISTER_COMPONENT(MainManu)

// --- Menu -------------------------------------------------------------------

void Menu::showButtons(bool on) {
    // Entries beyond the first kButtons are left alone.
    for (std::size_t i = 0; i < kButtons; ++i) Buttons[i]->setActive(on);
}

void Menu::close() {
    showButtons(false);
    runtime().setTimeScale(1.0f);
}

void Menu::toggle() {
    // The state is read from Buttons[0] and no separate flag is kept, so if something else hides
    // that object, the next toggle opens the menu again.
    if (isOpen()) {
        close();
        return;
    }
    showButtons(true);
    runtime().setTimeScale(0.0f);
}

// Every stage begins running, with the pause menu closed.
void Menu::onStart() { close(); }

// Both open handlers toggle, so pressing one while the menu is open closes it and resumes the
// game.
void Menu::OpenMenu() { toggle(); }
void Menu::OpenMenu2() { toggle(); }
// Closing a menu that is already closed is harmless, but it still sets the time scale to 1.
void Menu::CloseMenu() { close(); }
void Menu::CloseMenu2() { close(); }

void Menu::BacKToMainMenu() {
    runtime().loadScene(kMainMenuScene);
    runtime().setTimeScale(1.0f);
}

void Menu::describe(vel::ClassBuilder<Menu>& b) {
    // isOpen() and showButtons() index the list unchecked and depend on this minimum.
    b.field("Buttons", &Menu::Buttons).atLeast(kButtons);
    b.handler("OpenMenu", &Menu::OpenMenu);
    b.handler("OpenMenu2", &Menu::OpenMenu2);
    b.handler("CloseMenu", &Menu::CloseMenu);
    b.handler("CloseMenu2", &Menu::CloseMenu2);
    b.handler("BacKToMainMenu", &Menu::BacKToMainMenu);
}

VEL_REGISTER_COMPONENT(Menu)

// --- Colose -----------------------------------------------------------------

void Colose::close() { button->setActive(false); }

void Colose::describe(vel::ClassBuilder<Colose>& b) {
    b.field("button", &Colose::button);
    b.handler("close", &Colose::close);
}

VEL_REGISTER_COMPONENT(Colose)
