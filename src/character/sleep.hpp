#pragma once
// Sleep in the zone "tired": while a character's contact with it lasts, its sleep animation is on,
// its walker's speed is 0 (and, on some stages, some components of its object are off) and,
// mostly, six on-screen buttons are hidden. One behaviour for both characters under each stage's
// names (TiredSt1, Tired, TiredAi, ...), each with its table.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "character/walking.hpp"
#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

// What sets one sleep class apart.
struct SleepTable {
    // The authored fields it declares, in order: "Button" and the walker's ("Pm", "Pmst2" or "ch").
    std::vector<std::string> fields;
    vel::ClassRef walker;               // the class of the walker it stops
    bool hidesButtons = false;
    std::vector<vel::ClassRef> holds;   // classes on its own object switched off while asleep
    float wakeSpeed = 1.0f;             // the walker's speed after waking
};

class Sleep final : public vel::Staged<SleepTable> {
    VEL_BEHAVIOUR(Sleep, SleepTable)
public:
    static constexpr std::size_t kButtons = 6;
    static constexpr std::string_view kZone = "tired";
    vel::ObjectName tiredZone{kZone};
    // The sleep booleans, on the sleeper's own controller.
    static const vel::AnimParams sleepParams;

    walk::Walker* walker = nullptr;
    vel::ObjectList buttons;   // hidden while asleep

    void onContactBegin(vel::SceneObject& other) override;
    void onContactEnd(vel::SceneObject& other) override;

    // What falling asleep and waking do to the walker (and, on some stages, to other components).
    void stopForSleep();
    void resumeOnWaking();

private:
    void sleep(bool asleep);
    void hold(bool held);

    std::vector<vel::ScriptComponent*> held_;   // found on the first hold
    bool heldFound_ = false;
};
