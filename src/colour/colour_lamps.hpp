#pragma once
// The colour lamps: six buttons that put their colour on the character's brush. One behaviour,
// LampPanel, under each stage's names (ColorScPrite, ColorScNewChSt2, ...), each with its table.

#include <cstddef>

#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

// What sets one stage's lamp panel apart.
struct LampTable {
    vel::ClassRef walker;               // the class of the character's walker, held for the length of a press
    bool startsFromReference = false;   // the brush starts with the tint of `reference`
};

class LampPanel final : public vel::Staged<LampTable> {
    VEL_BEHAVIOUR(LampPanel, LampTable)
public:
    static constexpr std::size_t kLamps = 6;

    vel::SceneObject* player = nullptr;
    vel::ObjectList lamps;                   // entry k-1 is the colour of lamp k
    vel::SceneObject* brush = nullptr;
    vel::SceneObject* reference = nullptr;   // the colour the brush starts with

    void onCreate() override;
    void onStart() override;

    void Lamp1() { lamp(0); }
    void Lamp2() { lamp(1); }
    void Lamp3() { lamp(2); }
    void Lamp4() { lamp(3); }
    void Lamp5() { lamp(4); }
    void Lamp6() { lamp(5); }

private:
    void lamp(std::size_t source);
    void holdWalker(bool on);

    vel::ScriptComponent* walker_ = nullptr;
    bool walkerFound_ = false;
};
