#pragma once
// Building blocks shared by the painting components of every stage: the trigger-table row,
// the paint pose, the tint and uncover sequences, the completion check and the draw-order zone.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/math.hpp"
#include "engine/object_list.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "engine/timed_sequence.hpp"

namespace paint {

// Waits of a paint sequence: lead-in, pose, after the stroke. 4.9 s in all.
inline constexpr float kLeadIn = 0.5f;
inline constexpr float kPose = 2.8f;
inline constexpr float kSettle = 1.6f;

// The completion check runs on one frame in this many.
inline constexpr long long kCheckEvery = 500;

// Draw orders of the character inside and outside the "aaa" zone.
inline constexpr int kFrontOrder = 5;
inline constexpr int kBackOrder = 2;
inline constexpr std::string_view kDrawOrderZone = "aaa";

enum class Kind { Tint, Uncover };

// One row of a painting component's trigger table.
template <class C>
struct Row {
    std::string_view name;          // exact name of the contact's object
    vel::ObjectList C::*list;       // where the acted-on object is (the cover, for an easel)
    std::size_t index;
    std::string_view sequence;      // name of the method that creates the sequence
    Kind kind;
    std::size_t slot;               // progress slot marked at the end
    vel::TimedSequence (C::*open)();
    vel::ObjectList C::*list2 = nullptr;   // second cover of a two-cover easel
};

// What a paint sequence works on besides its target.
struct Rig {
    vel::ScriptComponent* walker;   // held while the sequence runs
    vel::Animator* anim;
    vel::SceneObject* b1;           // painting props
    vel::SceneObject* b2;
    vel::SceneObject* sight;        // the brush
};

void setPaintPose(vel::Animator& anim);
// Back to the standing booleans that the pose switched.
void leavePaintPose(vel::Animator& anim);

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

// Holds the walker, poses, tints `target` with the brush colour of step 2, releases the
// walker and marks `slot`.
vel::TimedSequence tintSequence(Rig rig, vel::SceneObject* target, std::int32_t* slot);

// The same timing, hiding the easel's cover (and its second cover, when there is one).
vel::TimedSequence uncoverSequence(Rig rig, vel::SceneObject* cover, vel::SceneObject* cover2,
                                   std::int32_t* slot);

// Whether a tint row may paint `target` with the brush colour now.
bool brushDiffers(const vel::SceneObject& target, const vel::SceneObject& sight);

// The row whose sequence method is named `sequence`; the tables are complete, so it exists.
template <class C>
const Row<C>& rowOf(std::span<const Row<C>> rows, std::string_view sequence) {
    for (const Row<C>& r : rows)
        if (r.sequence == sequence) return r;
    return rows.front();
}

// A new instance of the sequence of `row` on `self`.
template <class C>
vel::TimedSequence sequenceOf(C& self, const Row<C>& row, const Rig& rig, std::span<std::int32_t> slots) {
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
            if (tintAllowed && brushDiffers(*(self.*r.list)[r.index], sight)) self.startSequence((self.*r.open)());
        } else {
            self.startSequence((self.*r.open)());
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

void setDrawOrder(vel::SceneObject& player, int order);

}  // namespace paint
