#pragma once
// The rival's reveal sequence, shared by the rival painting components of every stage: the
// player's paint timing, pose and props, but the stroke shows the rival's copy of an object
// (a copy row) or an easel's background piece and done marker (an easel row).

#include "engine/object_list.hpp"
#include "engine/scene_object.hpp"
#include "engine/timed_sequence.hpp"
#include "character/pose.hpp"

namespace reveal {

// When a sequence also shows the six buttons of its row.
enum class ButtonsAt {
    None,
    WithReveal,     // right after the objects, while the walker is still held (stage 1)
    AfterRelease,   // at the very end, after the walker is free again (stages 2 and 3)
};

struct Shown {
    vel::SceneObject* first;            // the copy, or the easel's background piece
    vel::SceneObject* second;           // the easel's done marker, or the tutorial's arrow; may be null
    const vel::ObjectList* buttons;     // read only when `when` is not None
    ButtonsAt when;
};

inline Shown copy(vel::SceneObject* c) { return {c, nullptr, nullptr, ButtonsAt::None}; }
inline Shown easel(vel::SceneObject* background, vel::SceneObject* marker) {
    return {background, marker, nullptr, ButtonsAt::None};
}

inline constexpr std::size_t kButtons = 6;

// Holds the walker 0.5 s, poses with the props 2.8 s, shows the objects and hides the props,
// waits 1.6 s and frees the walker: 4.9 s in all.
vel::TimedSequence revealSequence(paint::Rig rig, Shown shown);

}  // namespace reveal
