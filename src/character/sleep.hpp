#pragma once
// Sleep in the zone "tired": while a character's contact with it lasts, its sleep animation is on,
// its walker's speed is 0 (and, on some stages, some components of its object are off) and,
// mostly, six on-screen buttons are hidden. The player's and the rival's sleep classes are thin
// variants of Sleeper, told apart by a SleepStage.

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

// What sets one sleep class apart.
struct SleepStage {
    using ComponentOf = vel::ScriptComponent* (*)(const vel::SceneObject& self);
    std::array<ComponentOf, 2> held;   // components of the sleeper's object switched off while asleep
    bool hidesButtons;
    float wakeSpeed;                   // the walker's speed after waking
};

class Sleeper : public vel::ScriptComponent {
public:
    static constexpr std::size_t kButtons = 6;
    static constexpr std::string_view kZone = "tired";

    vel::ObjectList buttons;   // hidden while asleep

    void onContactBegin(vel::SceneObject& other) override;
    void onContactEnd(vel::SceneObject& other) override;

    // What falling asleep and waking do to the walker (and, on some stages, to other components).
    void stopForSleep();
    void resumeOnWaking();

    const SleepStage& stage() const { return stage_; }

protected:
    explicit Sleeper(const SleepStage& stage) : stage_(stage) {}
    virtual float& walkerSpeed() = 0;

    template <class C>
    static void describeButtons(vel::ClassBuilder<C>& b, const SleepStage& stage) {
        auto list = b.field("Button", &Sleeper::buttons);
        if (stage.hidesButtons) list.atLeast(kButtons);
        else list.optional();
    }
    // The handlers, and the sleep booleans' controller on the sleeper's own object.
    template <class C>
    static void describeHandlers(vel::ClassBuilder<C>& b) {
        b.needsOwn(vel::kAnimator);
        b.handler("Act", &Sleeper::stopForSleep);
        b.handler("DeAct", &Sleeper::resumeOnWaking);
    }

private:
    void sleep(bool asleep);
    void hold(bool held);

    const SleepStage& stage_;
};
