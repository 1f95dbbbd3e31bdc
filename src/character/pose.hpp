#pragma once
// The painting pose that both characters take, and what it holds: the walker, the props, the
// animation. Used by the player's paint sequences and the rival's reveal sequences alike.

#include <string_view>

#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

namespace paint {

// Waits of a paint sequence: lead-in, pose, after the stroke. 4.9 s in all.
inline constexpr float kLeadIn = 0.5f;
inline constexpr float kPose = 2.8f;
inline constexpr float kSettle = 1.6f;

// Draw orders of the character inside and outside the "aaa" zone.
inline constexpr int kFrontOrder = 5;
inline constexpr int kBackOrder = 2;
inline constexpr std::string_view kDrawOrderZone = "aaa";

// What a paint sequence works on besides its target.
struct Rig {
    vel::ScriptComponent* walker;   // held while the sequence runs
    vel::Animator* anim;
    vel::SceneObject* bucket;       // painting props
    vel::SceneObject* palette;
    vel::SceneObject* brush;
};

void setPaintPose(vel::Animator& anim);
// Back to the standing booleans that the pose switched.
void leavePaintPose(vel::Animator& anim);
// The booleans the pose switches: whoever makes a Rig declares them on the character it poses.
extern const vel::AnimParams poseParams;

// What a running paint or reveal sequence has taken from its character. The sequence takes and
// gives back through it; whatever it still holds when the sequence ends early (the character
// was hidden mid-pose) is given back by the sequence's guard: props hidden, pose left, walker
// enabled.
class Hold {
public:
    explicit Hold(const Rig& rig) : rig_(rig) {}
    void takeWalker();      // disables the walker
    void pose();            // the paint pose, props shown
    void putAwayProps();    // props hidden; the pose stays until the walker is back
    void freeWalker();      // enables the walker; the walker's own frame leaves the pose
    void giveBack();

private:
    Rig rig_;
    bool walker_ = false, props_ = false, posed_ = false;
};

// Whether a target's tint differs from the brush colour.
bool brushDiffers(const vel::SceneObject& target, const vel::SceneObject& brush);

void setDrawOrder(vel::SceneObject& character, int order);

}  // namespace paint
