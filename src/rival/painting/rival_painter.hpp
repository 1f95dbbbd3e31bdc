#pragma once
// The rival's painter: tints the rival's copy of the stage on start and, when the rival stands at
// a stand point, starts the reveal sequence of that stand point's row. One behaviour under each
// stage's name (MovePoint, MovePointSt2, MovePointSt3); the rows are the stage's table, which the
// layout tool writes into the scene.

#include <cstddef>
#include <string_view>
#include <vector>

#include "character/pose.hpp"
#include "engine/interned.hpp"
#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "engine/timed_sequence.hpp"
#include "rival/painting/reveal_sequence.hpp"
#include "rival/rival_lookup.hpp"

class RivalPainter;

enum class RevealKind {
    Copy,    // shows list[index], the rival's copy of a target
    Easel,   // shows backgrounds[index], then doneMarks[index]
};

// One row of the trigger table: the stand point and what standing there shows.
struct RevealRow {
    vel::ObjectName standPoint;                      // the stand point, by its exact name
    vel::ObjectList RivalPainter::*list = nullptr;
    std::size_t index = 0;
    RevealKind kind = RevealKind::Copy;
    bool tested = false;                             // starts only while list[index] differs from the brush
    reveal::ButtonsAt buttons = reveal::ButtonsAt::None;
};

struct RivalPaintTable {
    vel::ClassRef walker;                            // the class of the rival walker the sequences hold
    rival::AnimFrom controllerFrom = rival::AnimFrom::Player;
    bool endButtonField = false;                     // the class has an `EndButton` field, which it never uses
    std::vector<RevealRow> rows;                     // tested in this order
};

class RivalPainter final : public vel::Staged<RivalPaintTable> {
    VEL_BEHAVIOUR(RivalPainter, RivalPaintTable)
public:
    vel::SceneObject* bucket = nullptr;              // painting props
    vel::SceneObject* palette = nullptr;
    vel::SceneObject* player = nullptr;              // the rival character: controller and sprite
    vel::ObjectList trees;                           // the rival's copies...
    vel::ObjectList gardenTools;
    vel::ObjectList flowers;
    vel::ObjectList houseParts;
    vel::ObjectList backgrounds;                     // an easel's background piece, one per easel
    vel::ObjectList doneMarks;                       // an easel's done marker, one per easel
    vel::ObjectList buttons;                         // shown with the row that has `buttons`
    vel::SceneObject* endButton = nullptr;           // declared, never used
    vel::SceneObject* backgroundColour = nullptr;    // the tint of every background piece
    vel::SceneObject* copyColour = nullptr;          // the tint of every copy
    vel::SceneObject* brush = nullptr;
    vel::SceneObject* walkerObject = nullptr;        // declared, never used: the sequences hold this object's walker
    vel::ObjectName drawOrderZone{paint::kDrawOrderZone};   // stages 2 and 3 have none

    void onCreate() override;
    void onStart() override;
    void onContactBegin(vel::SceneObject& other) override;
    void onContactEnd(vel::SceneObject& other) override;

    void Lor();
    void Lor1();

    // A new instance of the reveal sequence of `row`, one of this stage's rows.
    vel::TimedSequence sequenceFor(const RevealRow& row);
    // The row of the stand point `name`, or null.
    const RevealRow* rowFor(std::string_view name) const;

private:
    vel::ScriptComponent* walker_ = nullptr;
    vel::Animator* anim_ = nullptr;
};
