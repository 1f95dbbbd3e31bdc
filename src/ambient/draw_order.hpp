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
// the first nine references, else the far order (2, or LOrder1's authored `c`).
class NearOrder : public vel::ScriptComponent {
public:
    static constexpr std::size_t kReferences = 9;
    static constexpr int kNearOrder = 5;
    static constexpr int kFarOrder = 2;

    void onStart() override;
    void onFrame() override;

protected:
    NearOrder(vel::ObjectList& refs, float& nearDistance) : refs_(refs), near_(nearDistance) {}
    virtual int farOrder() const { return kFarOrder; }

private:
    vel::ObjectList& refs_;
    float& near_;
    vel::Sprite* sprite_ = nullptr;
};

class LOrder final : public NearOrder {
    VEL_COMPONENT(LOrder)
public:
    LOrder() : NearOrder(Balls, c) {}
    vel::ObjectList Balls;
    float c = 1.0f;   // the near distance
};

class LOrder1 final : public NearOrder {
    VEL_COMPONENT(LOrder1)
public:
    LOrder1() : NearOrder(Ball, b) {}
    vel::ObjectList Ball;
    float b = 1.0f;   // the near distance
    int c = 2;        // the order when nothing is near

private:
    int farOrder() const override { return c; }
};

class Layerorder final : public vel::ScriptComponent {
    VEL_COMPONENT(Layerorder)
public:
    static constexpr std::string_view kZone = "Layord0";
    vel::ObjectName layerZone{kZone};

    vel::SceneObject* player = nullptr;

    void onContactBegin(vel::SceneObject& other) override;
    void Lor();
    void Lor1();
};

class Flowerssc final : public vel::ScriptComponent {
    VEL_COMPONENT(Flowerssc)
public:
    vel::ObjectList flowers;   // kept for the scene; nothing reads it
};
