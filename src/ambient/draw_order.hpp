#pragma once
// Draw order set by distance to a list of reference objects (LOrder, LOrder1), by a named zone
// (Layerorder), and a list holder without behaviour (Flowerssc).

#include <cstddef>
#include <string_view>

#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

// Every frame: order 5 while the own object is strictly nearer than the near distance to one of
// the first nine references, else the far order (2, or what LOrder1's scene gives).
class NearOrder : public vel::ScriptComponent {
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

class LOrder final : public NearOrder {
    VEL_COMPONENT(LOrder)
};

// Its scene sets the far order too.
class LOrder1 final : public NearOrder {
    VEL_COMPONENT(LOrder1)
};

class Layerorder final : public vel::ScriptComponent {
    VEL_COMPONENT(Layerorder)
public:
    static constexpr std::string_view kZone = "Layord0";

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
