#pragma once
// The player's painter: meets a target, holds the walker, poses, tints the target with the brush
// (or uncovers an easel), marks the target's progress slot, and checks every 500 frames whether
// the stage is done. One behaviour under each stage's name (PlayerPaint, PlayerPaintSt2, ...);
// what a stage paints is its table, which the layout tool writes into the scene.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "character/pose.hpp"
#include "engine/interned.hpp"
#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "engine/timed_sequence.hpp"
#include "painting/paint_sequence.hpp"

class PlayerPainter;

enum class PaintKind { Tint, Uncover };

// One row of the trigger table: the target met, the object acted on and the slot it marks.
struct PaintRow {
    vel::ObjectName target;                          // the object met, by its exact name
    vel::ObjectList PlayerPainter::*list = nullptr;  // where the acted-on object is (an easel's: its cover)
    std::size_t index = 0;
    PaintKind kind = PaintKind::Tint;
    std::size_t slot = 0;                            // the progress slot marked at the end
    bool secondCover = false;                        // an easel that also hides secondCovers[index]
};

struct PaintTable {
    vel::ClassRef walker;             // the class of the walker the sequences hold
    std::size_t slots = 0;            // the length of the progress array
    std::vector<PaintRow> rows;       // tested in this order
    vel::ObjectName gate;             // the target whose own active flag the completion check waits for
    int doneAt = 0;                   // the sum of the slots at which the stage is done
    std::size_t clearsSlot = 0;       // cleared once the end button shows
    bool logsTotal = false;           // writes "aT = <sum>" on each check past the gate
    bool cleanBrushRule = false;      // tint rows wait until the brush leaves its starting colour
    bool recordsStartColour = false;  // `startColour` takes the brush colour on start
};

// Told when the character meets a tint target that its brush cannot paint (the clean brush, or
// the target's own colour). It must not stop sequences or change what the painter reads.
class PaintRefusalListener {
public:
    virtual void paintRefused(const PaintRow& row) = 0;

protected:
    ~PaintRefusalListener() = default;
};

class PlayerPainter final : public vel::Staged<PaintTable> {
    VEL_BEHAVIOUR(PlayerPainter, PaintTable)
public:
    static constexpr std::size_t kMaxSlots = 64;

    vel::SceneObject* bucket = nullptr;      // painting props
    vel::SceneObject* palette = nullptr;
    vel::SceneObject* endButton = nullptr;
    vel::SceneObject* player = nullptr;      // carries the controller and the sprite
    vel::SceneObject* startColour = nullptr; // the brush colour the stage starts with
    vel::ObjectList trees;
    vel::ObjectList gardenTools;
    vel::ObjectList flowers;
    vel::ObjectList houseParts;
    vel::ObjectList easelCovers;
    vel::ObjectList secondCovers;            // each easel's second cover, where it has two
    vel::SceneObject* brush = nullptr;
    vel::ObjectName drawOrderZone{paint::kDrawOrderZone};   // stages 2 and 3 have none

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onContactBegin(vel::SceneObject& other) override;
    void onContactEnd(vel::SceneObject& other) override;

    void Lor();
    void Lor1();

    std::span<const std::int32_t> progress() const { return {progress_.data(), stage().slots}; }
    std::int32_t lastTotal() const { return lastTotal_; }

    // A new instance of the paint sequence of `row`, one of this stage's rows.
    vel::TimedSequence sequenceFor(const PaintRow& row);
    // The row whose target is `name`, or null.
    const PaintRow* rowFor(std::string_view name) const;
    // One listener at most; null for none.
    void setRefusalListener(PaintRefusalListener* l) { refusal_ = l; }

private:
    bool tintAllowed() const;

    vel::ScriptComponent* walker_ = nullptr;
    PaintRefusalListener* refusal_ = nullptr;
    const vel::SceneObject* gate_ = nullptr;
    vel::Animator* anim_ = nullptr;
    std::array<std::int32_t, kMaxSlots> progress_{};
    std::int32_t lastTotal_ = 0;
};
