#pragma once
// Trigger contacts on Box2D's broad-phase tree and overlap tests. Box2D types stay inside
// physics.cpp.

#include <memory>
#include <vector>

namespace vel {

class Collider;
class SceneObject;

struct ContactEvent {
    SceneObject* a;
    SceneObject* b;
    bool begin;
};

class Physics {
public:
    Physics();
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    void add(Collider& c);
    // The collider's flag or its object's activity changed: switch the body now.
    void refresh(Collider& c);
    // A component that hears contacts joined the collider's object.
    void hearingChanged(Collider& c);
    // Moves bodies to their objects and runs one step; events are queued, not delivered.
    void step();
    // Events collected since the last call: ends of colliders switched off, in the order they
    // were, then those of the step, in the order a Box2D world of sensor bodies reports them.
    void takeEvents(std::vector<ContactEvent>& out);
    std::size_t bodyCount() const;
    // Colliders of objects that hear contacts: only pairs with one of them are tested.
    std::size_t movingBodyCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vel
