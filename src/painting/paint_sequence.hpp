#pragma once
// Building blocks shared by the player's painting components of every stage: the trigger-table
// row, the tint and uncover sequences and the completion check.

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

enum class Kind { Tint, Uncover };

// One row of a painting component's trigger table.
template <class C>
struct Row {
    std::string_view name;          // exact name of the contact's object
    vel::ObjectList C::*list;       // where the acted-on object is (the cover, for an easel)
    std::size_t index;
    Kind kind;
    std::size_t slot;               // progress slot marked at the end
    vel::ObjectList C::*list2 = nullptr;   // second cover of a two-cover easel
};

// Holds the walker, poses, tints `target` with the brush colour of step 2, releases the
// walker and marks `slot`.
vel::TimedSequence tintSequence(Rig rig, vel::SceneObject* target, std::int32_t* slot);

// The same timing, hiding the easel's cover (and its second cover, when there is one).
vel::TimedSequence uncoverSequence(Rig rig, vel::SceneObject* cover, vel::SceneObject* cover2,
                                   std::int32_t* slot);


// How many leading entries of `list` the rows read: one past the highest index they name.
template <class C>
constexpr std::size_t entriesRead(std::span<const Row<C>> rows, vel::ObjectList C::*list) {
    std::size_t n = 0;
    for (const Row<C>& r : rows)
        if (r.list == list || (r.list2 && r.list2 == list)) n = std::max(n, r.index + 1);
    return n;
}

// How many leading entries of `list` have their tint read (tint rows test and paint it).
template <class C>
constexpr std::size_t tintsRead(std::span<const Row<C>> rows, vel::ObjectList C::*list) {
    std::size_t n = 0;
    for (const Row<C>& r : rows)
        if (r.kind == Kind::Tint && r.list == list) n = std::max(n, r.index + 1);
    return n;
}

// A new instance of the sequence of `row` on `self`.
template <class C>
vel::TimedSequence makeSequence(C& self, const Row<C>& row, const Rig& rig, std::span<std::int32_t> slots) {
    vel::SceneObject* first = (self.*row.list)[row.index];
    std::int32_t* slot = &slots[row.slot];
    if (row.kind == Kind::Tint) return tintSequence(rig, first, slot);
    vel::SceneObject* second = row.list2 ? (self.*row.list2)[row.index] : nullptr;
    return uncoverSequence(rig, first, second, slot);
}

// Tests the contact's name against every row in table order and starts what matches.
// `tintAllowed` is an extra gate on tint rows (stage 2's starting-colour rule).
template <class C>
void startMatchingRows(C& self, std::span<const Row<C>> rows, std::string_view name,
                       const vel::SceneObject& sight, bool tintAllowed = true) {
    for (const Row<C>& r : rows) {
        if (r.name != name) continue;
        if (r.kind == Kind::Tint) {
            if (tintAllowed && brushDiffers(*(self.*r.list)[r.index], sight)) self.startSequence(self.sequenceOf(r));
        } else {
            self.startSequence(self.sequenceOf(r));
        }
    }
}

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
