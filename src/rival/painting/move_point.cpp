#include "rival/painting/move_point.hpp"

namespace {

// name, list, index, sequence, kind, tested against the brush[, buttons]
constexpr RevealRow kRowsStage1[] = {
    {"Tree0", &RivalPainter::trees, 0, "Open", RevealKind::Copy, true},
    {"Tree1", &RivalPainter::trees, 1, "Open1", RevealKind::Copy, true},
    {"Tree2", &RivalPainter::trees, 2, "Open2", RevealKind::Copy, true},
    {"Tree3", &RivalPainter::trees, 3, "Open3", RevealKind::Copy, true},
    {"Tree4", &RivalPainter::trees, 4, "Open4", RevealKind::Copy, true},
    {"Tree5", &RivalPainter::trees, 5, "Open5", RevealKind::Copy, true},
    {"Tree6", &RivalPainter::trees, 6, "Open6", RevealKind::Copy, true},
    {"Tree7", &RivalPainter::trees, 7, "Open7", RevealKind::Copy, true},
    {"Tree8", &RivalPainter::trees, 8, "Open8", RevealKind::Copy, true},
    {"Tree9", &RivalPainter::trees, 9, "Open9", RevealKind::Copy, true},
    {"flower0", &RivalPainter::Flowers, 0, "Open10", RevealKind::Copy, true},
    {"flower1", &RivalPainter::Flowers, 1, "Open11", RevealKind::Copy, true},
    {"flower2", &RivalPainter::Flowers, 2, "Open12", RevealKind::Copy, true},
    {"flower3", &RivalPainter::Flowers, 3, "Open13", RevealKind::Copy, true},
    {"flower4", &RivalPainter::Flowers, 4, "Open14", RevealKind::Copy, true},
    {"flower5", &RivalPainter::Flowers, 5, "Open15", RevealKind::Copy, true},
    {"flower6", &RivalPainter::Flowers, 6, "Open16", RevealKind::Copy, true},
    {"flower7", &RivalPainter::Flowers, 7, "Open17", RevealKind::Copy, true},
    {"flower8", &RivalPainter::Flowers, 8, "Open18", RevealKind::Copy, true},
    {"house0", &RivalPainter::HouseParts, 0, "Open19", RevealKind::Copy, true, reveal::ButtonsAt::WithReveal},
    {"house1", &RivalPainter::HouseParts, 1, "Open20", RevealKind::Copy, true},
    {"sövale0", &RivalPainter::Backg, 0, "Open21", RevealKind::Easel, false},
    {"sövale1", &RivalPainter::Backg, 1, "Open22", RevealKind::Easel, false},
    {"sövale2", &RivalPainter::Backg, 2, "Open23", RevealKind::Easel, false},
    {"sövale3", &RivalPainter::Backg, 3, "Open24", RevealKind::Easel, false},
    {"sövale4", &RivalPainter::Backg, 4, "Open25", RevealKind::Easel, false},
    {"sövale5", &RivalPainter::Backg, 5, "Open26", RevealKind::Easel, false},
    {"sövale6", &RivalPainter::Backg, 6, "Open27", RevealKind::Easel, false},
    {"sövale7", &RivalPainter::Backg, 7, "Open28", RevealKind::Easel, false},
};

constexpr TintRun kCopiesStage1[] = {
    {&RivalPainter::trees, 10},
    {&RivalPainter::Flowers, 9},
    {&RivalPainter::HouseParts, 2},
};

}  // namespace

constinit const RivalPaintStage kRivalPaintStage1{
    .animFrom = rival::AnimFrom::Player,
    .backgrounds = 8,
    .copies = kCopiesStage1,
    .rows = kRowsStage1,
    .walkerClass = "ChMove",
    .hasEndButton = true,
};

void MovePoint::describe(vel::ClassBuilder<MovePoint>& b) {
    describePainter(b, kRivalPaintStage1);
    b.field("Ch", &MovePoint::Ch).optional();
}

VEL_REGISTER_COMPONENT(MovePoint)
