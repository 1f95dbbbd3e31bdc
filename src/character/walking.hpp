#pragma once
// Steps that every walking thing of the farm shares: the characters, the rival, the animals,
// the dog's run in and the tutorial's pointer.

#include "engine/math.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

namespace walk {

// A character's walker, the player's or the rival's: what the sleep and the dog change of it.
class Walker : public vel::ScriptComponent {
public:
    // What a reference to a walker is called in the loader's errors.
    static constexpr const char* kClassName = "a walker (PlayerMove or ChMove of any stage)";

    float walkSpeed;

protected:
    explicit Walker(float speed) : walkSpeed(speed) {}
};

// Exactly on the spot: the walkers use no tolerance anywhere.
inline bool onSpot(vel::Vec2 p, vel::Vec2 q) { return p.x == q.x && p.y == q.y; }
inline vel::Vec2 flat(vel::Vec3 p) { return {p.x, p.y}; }

// One step of at most `step` toward `goal`, landing exactly on it; the object's z becomes 0.
void stepTowards(vel::SceneObject& self, vel::Vec2 goal, float step);
// Grows or shrinks the local scale's (x, y) toward the goal's; z becomes 0.
void scaleTowards(vel::SceneObject& self, vel::Vec3 goal, float step);
// Turns the character toward `x` (sprites are drawn facing left) and keeps `dia` unmirrored;
// when x is level nothing turns.
void faceTowards(vel::SceneObject& self, vel::SceneObject& dia, float x);
// The six walking or standing booleans, each set in its own order.
void setGait(vel::Animator& anim, bool walking);
// The booleans setGait sets: a walker declares them on the character it drives.
extern const vel::AnimParams gaitParams;

}  // namespace walk
