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
    .hasGardenTools = false,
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
    .hasGardenTools = true,
};

void PlayerPaint::describe(vel::ClassBuilder<PlayerPaint>& b) { describePainter(b, kPaintStage1); }
void PlayerPaintSt2::describe(vel::ClassBuilder<PlayerPaintSt2>& b) { describePainter(b, kPaintStage2); }

VEL_REGISTER_COMPONENT(PlayerPaint)
VEL_REGISTER_COMPONENT(PlayerPaintSt2)
