/*
 * Holds the settings of the three painting stages as constants and registers one component class
 * for each. A stage joins its trigger rows and slot count from the header with the completion
 * rule, the gate object that must be active before slots are summed, and the colour rules.
 * constinit has them built at compile time, so they do not depend on the order in which static
 * objects start.
 */
#include "painting/player_paint.hpp"

constinit const PaintStage kPaintStage1{
    .rows = paint::tables::kStage1,
    .slots = paint::tables::kSlotsStage1,
    .completion = {.total = 29, .resetSlot = 10, .logTotal = false},
    .gateList = &PlayerPainter::Flowers,
    .gateIndex = 8,   // "flower08"
    .startingColourRule = false,
    .recordsWhite = false,
    .walkerClass = "PlayerMove",
};

// The end button shows at 47 and slot 10 ("flower00") is cleared, so later checks find 46.
constinit const PaintStage kPaintStage2{
    .rows = paint::tables::kStage2,
    .slots = paint::tables::kSlotsStage2,
    .completion = {.total = 47, .resetSlot = 10, .logTotal = true},
    .gateList = &PlayerPainter::Flowers,
    .gateIndex = 10,   // "flower010"
    .startingColourRule = true,
    .recordsWhite = true,
    .walkerClass = "PlayerMoveSt2",
};

// No starting-colour rule: `White` only records the colour. Slot 10 is "cherry03".
constinit const PaintStage kPaintStage3{
    .rows = paint::tables::kStage3,
    .slots = paint::tables::kSlotsStage3,
    .completion = {.total = 44, .resetSlot = 10, .logTotal = true},
    .gateList = &PlayerPainter::HouseParts,
    .gateIndex = 2,   // "House02"
    .startingColourRule = false,
    .recordsWhite = true,
    .walkerClass = "PlayerMoveSt3",
};

// Each class must be described with the same stage constant that its constructor hands to
// StageSequences in the header.
void PlayerPaint::describe(vel::ClassBuilder<PlayerPaint>& b) { describePainter(b, kPaintStage1); }
void PlayerPaintSt2::describe(vel::ClassBuilder<PlayerPaintSt2>& b) { describePainter(b, kPaintStage2); }
void PlayerPaintSt3::describe(vel::ClassBuilder<PlayerPaintSt3>& b) { describePainter(b, kPaintStage3); }

VEL_REGISTER_COMPONENT(PlayerPaint)
VEL_REGISTER_COMPONENT(PlayerPaintSt2)
VEL_REGISTER_COMPONENT(PlayerPaintSt3)
