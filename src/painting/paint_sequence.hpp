#pragma once
// The player's paint sequences, tint and uncover, and the completion check.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "character/pose.hpp"
#include "engine/math.hpp"
#include "engine/object_list.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "engine/timed_sequence.hpp"

namespace paint {

// The completion check runs on one frame in this many.
inline constexpr long long kCheckEvery = 500;

// Holds the walker, poses, tints `target` with the brush colour of step 2, releases the
// walker and marks `slot`.
vel::TimedSequence tintSequence(Rig rig, vel::SceneObject* target, std::int32_t* slot);

// The same timing, hiding the easel's cover (and its second cover, when there is one).
vel::TimedSequence uncoverSequence(Rig rig, vel::SceneObject* cover, vel::SceneObject* cover2,
                                   std::int32_t* slot);


struct Completion {
    std::int32_t total;      // sum of all slots at which the stage is done
    std::size_t resetSlot;   // cleared after the end button is shown
    bool logTotal;           // writes "aT = <sum>" on each check past the gate
};

// The every-frame completion check: on every kCheckEvery-th frame, with `gate` active
// itself, sums all slots into `aT`; at the total shows `endButton` and clears the reset slot.
void completionCheck(vel::ScriptComponent& self, const vel::SceneObject& gate,
                     std::span<std::int32_t> slots, const Completion& rule,
                     vel::SceneObject& endButton, std::int32_t& aT);

}  // namespace paint
