/*
 * Holds the constant data that sets the three stage painters apart and binds their authored
 * fields. Each stage record joins tint runs, the reveal rows from the header, a background count
 * and a walker class name. The same record goes to the painter's constructor and to
 * describePainter, so both work from one source.
 */
#include "rival/painting/move_point.hpp"

namespace {

// Each run pairs a list with the number of its leading entries to tint: 10 + 9 + 2 makes the 21
// copies of stage 1.
constexpr TintRun kCopiesStage1[] = {
    {&RivalPainter::trees, 10},
    {&RivalPainter::Flowers, 9},
    {&RivalPainter::HouseParts, 2},
};

// `trees`[9] is not tinted.
constexpr TintRun kCopiesStage2[] = {
    {&RivalPainter::trees, 9},
    {&RivalPainter::Flowers, 11},
    {&RivalPainter::HouseParts, 7},
    {&RivalPainter::GardenTools, 10},
};

// In set-up order: trees, flowers, house parts, then the fences and lambs.
constexpr TintRun kCopiesStage3[] = {
    {&RivalPainter::trees, 11},
    {&RivalPainter::Flowers, 14},
    {&RivalPainter::HouseParts, 3},
    {&RivalPainter::GardenTools, 8},
};

}  // namespace

constinit const RivalPaintStage kRivalPaintStage1{
    .animFrom = rival::AnimFrom::Player,
    .backgrounds = 8,
    .copies = kCopiesStage1,
    .rows = reveal::tables::kStage1,
    .walkerClass = "ChMove",
    .hasEndButton = true,
};

// `backgrounds` equals the number of easel rows in the stage's table, here `Backg` 0 to 9, so a
// new easel changes both.
constinit const RivalPaintStage kRivalPaintStage2{
    .animFrom = rival::AnimFrom::EnemyTag,
    .backgrounds = 10,
    .copies = kCopiesStage2,
    .rows = reveal::tables::kStage2,
    .walkerClass = "ChMoveSt2",
    .hasEndButton = false,
};

constinit const RivalPaintStage kRivalPaintStage3{
    .animFrom = rival::AnimFrom::Player,
    .backgrounds = 8,
    .copies = kCopiesStage3,
    .rows = reveal::tables::kStage3,
    .walkerClass = "ChMoveSt3",
    .hasEndButton = false,
};

void MovePoint::describe(vel::ClassBuilder<MovePoint>& b) {
    describePainter(b, kRivalPaintStage1);
    b.field("Ch", &MovePoint::Ch).optional().carries("ChMove");
}

void MovePointSt2::describe(vel::ClassBuilder<MovePointSt2>& b) {
    describePainter(b, kRivalPaintStage2);
    b.field("Ch", &MovePointSt2::Ch).optional().carries("ChMoveSt2");
}

void MovePointSt3::describe(vel::ClassBuilder<MovePointSt3>& b) {
    describePainter(b, kRivalPaintStage3);
    b.field("Ch", &MovePointSt3::Ch).optional().carries("ChMoveSt3");
}

VEL_REGISTER_COMPONENT(MovePoint)
VEL_REGISTER_COMPONENT(MovePointSt2)
VEL_REGISTER_COMPONENT(MovePointSt3)
