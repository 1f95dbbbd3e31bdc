#pragma once
// The music is on unless the player switched it off: on start the scene's music begins (through
// its switch, the music's own Effect2), and every later switch is remembered in the settings,
// kept in the data folder between launches (see engine/settings.hpp).

#include "engine/reflection.hpp"
#include "engine/script_component.hpp"
#include "shell/effect_sound.hpp"

class MusicSetting final : public vel::ScriptComponent {
    VEL_COMPONENT(MusicSetting)
public:
    static constexpr const char* kName = "music";
    static constexpr bool kDefault = true;

    Effectsound* music = nullptr;   // the music's switch; its source says whether it plays

    void onStart() override;
    void onFrame() override;

private:
    bool playing_ = false;
};
