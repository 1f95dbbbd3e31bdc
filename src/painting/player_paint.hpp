#pragma once
// Stage 1 painting: the trigger table, the 29 paint sequences, progress and the end check.

#include <array>
#include <cstdint>
#include <span>

#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "engine/timed_sequence.hpp"
#include "painting/paint_sequence.hpp"

class PlayerPaint final : public vel::ScriptComponent {
    VEL_COMPONENT(PlayerPaint)
public:
    static constexpr std::size_t kSlots = 29;

    vel::SceneObject* b1 = nullptr;
    vel::SceneObject* b2 = nullptr;
    vel::SceneObject* EndButton = nullptr;
    vel::SceneObject* player = nullptr;
    vel::ObjectList trees;
    vel::ObjectList Flowers;
    vel::ObjectList HouseParts;
    vel::ObjectList Backg;
    vel::SceneObject* sight = nullptr;

    void onStart() override;
    void onFrame() override;
    void onContactBegin(vel::SceneObject& other) override;
    void onContactEnd(vel::SceneObject& other) override;

    void Lor();
    void Lor1();

    // Each call makes a new instance; the contact handler starts it.
    vel::TimedSequence Open();
    vel::TimedSequence Open1();
    vel::TimedSequence Open2();
    vel::TimedSequence Open3();
    vel::TimedSequence Open4();
    vel::TimedSequence Open5();
    vel::TimedSequence Open6();
    vel::TimedSequence Open7();
    vel::TimedSequence Open8();
    vel::TimedSequence Open9();
    vel::TimedSequence Open10();
    vel::TimedSequence Open11();
    vel::TimedSequence Open12();
    vel::TimedSequence Open13();
    vel::TimedSequence Open14();
    vel::TimedSequence Open15();
    vel::TimedSequence Open16();
    vel::TimedSequence Open17();
    vel::TimedSequence Open18();
    vel::TimedSequence Open19();
    vel::TimedSequence Open20();
    vel::TimedSequence Open21();
    vel::TimedSequence Open22();
    vel::TimedSequence Open23();
    vel::TimedSequence Open24();
    vel::TimedSequence Open25();
    vel::TimedSequence Open26();
    vel::TimedSequence Open27();
    vel::TimedSequence Open28();

    static std::span<const paint::Row<PlayerPaint>> table();
    const std::array<std::int32_t, kSlots>& progress() const { return a_; }
    std::int32_t lastTotal() const { return aT_; }

private:
    vel::TimedSequence sequenceNamed(std::string_view name);

    vel::Animator* anim_ = nullptr;
    std::array<std::int32_t, kSlots> a_{};
    std::int32_t aT_ = 0;
};
