#pragma once
// Three sound effects that the scene calls by name: clips 0 and 1 over whatever is playing,
// clip 2 as a switch (on when the source is silent, else everything it plays stops).

#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

class Effectsound final : public vel::ScriptComponent {
    VEL_COMPONENT(Effectsound)
public:
    static constexpr float kVolume = 0.5f;   // a factor on the source's own volume

    // Entries 0 to 2: objects whose sound names a clip (and whether it repeats).
    vel::ObjectList clip;
    vel::SceneObject* sour = nullptr;   // the sound source that plays them

    void onStart() override;

    void Effect0();
    void Effect1();
    void Effect2();

private:
    void play(std::size_t k);
};
