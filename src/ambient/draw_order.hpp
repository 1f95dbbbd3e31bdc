#pragma once
// Draw order set by distance to a list of reference objects (NearOrder, under LOrder and LOrder1),
// by a named zone (Layerorder), and a list holder without behaviour (Flowerssc).

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

// What one near-order class calls its fields: the scene's names for the references, the near
// distance and, where the scene sets it, the far order.
struct NearOrderTable {
    std::string referencesField;
    std::string nearDistanceField;
    std::string farOrderField;   // empty: the far order is 2
};

// Every frame: order 5 while the own object is strictly nearer than the near distance to one of
// the first nine references, else the far order. One behaviour under LOrder and LOrder1.
class NearOrder final : public vel::Staged<NearOrderTable> {
    VEL_BEHAVIOUR(NearOrder, NearOrderTable)
public:
    static constexpr std::size_t kReferences = 9;
    static constexpr int kNearOrder = 5;
    static constexpr int kFarOrder = 2;

    vel::ObjectList references;
    float nearDistance = 1.0f;
    int farOrder = kFarOrder;

    void onStart() override;
    void onFrame() override;

private:
    vel::Sprite* sprite_ = nullptr;
};

class Layerorder final : public vel::ScriptComponent {
    VEL_COMPONENT(Layerorder)
public:
    static constexpr std::string_view kZone = "Layord0";
    vel::ObjectName layerZone{kZone};

    vel::SceneObject* character = nullptr;   // its sprite's order changes

    void onContactBegin(vel::SceneObject& other) override;
    void drawInFront();
    void drawBehind();
};

class Flowerssc final : public vel::ScriptComponent {
    VEL_COMPONENT(Flowerssc)
public:
    vel::ObjectList flowers;   // kept for the scene; nothing reads it
};
