#pragma once
// Box2D's own world of sensor bodies, driven the way the engine drives its colliders: one body
// per collider, dynamic when its object hears contacts and static otherwise, moved by setting
// its transform, switched by enabling it, stepped as a world is stepped, its events those of
// its own contact listener. The contact tests compare the engine's bookkeeping with it. Only
// this helper sees Box2D.

#include <memory>
#include <vector>

#include "engine/physics.hpp"

namespace vel {
class Collider;
}

namespace etest {

class Box2DSensorWorld {
public:
    Box2DSensorWorld();
    ~Box2DSensorWorld();
    Box2DSensorWorld(const Box2DSensorWorld&) = delete;
    Box2DSensorWorld& operator=(const Box2DSensorWorld&) = delete;

    // The calls the scene makes to the engine's physics, at the same moments.
    void add(vel::Collider& c);
    void refresh(vel::Collider& c);
    void hearingChanged(vel::Collider& c);
    void step();
    void takeEvents(std::vector<vel::ContactEvent>& out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace etest
