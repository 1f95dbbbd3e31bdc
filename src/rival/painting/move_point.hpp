#pragma once
// The rival's painting component of each stage.

#include "rival/painting/rival_painter.hpp"
#include "rival/walker/ch_move.hpp"

extern const RivalPaintStage kRivalPaintStage1;

// Stage 1: 21 copies (trees, flowers, house parts) and 8 easels; "house0" also shows `Buttons`.
class MovePoint final : public RivalPainter {
    VEL_COMPONENT(MovePoint)
public:
    MovePoint() : RivalPainter(kRivalPaintStage1) {}

    ChMove* Ch = nullptr;   // declared, never used: the sequences hold the ChMove of this object

    // Each call makes a new instance; the contact handler starts it.
    vel::TimedSequence Open() { return revealNamed("Open"); }
    vel::TimedSequence Open1() { return revealNamed("Open1"); }
    vel::TimedSequence Open2() { return revealNamed("Open2"); }
    vel::TimedSequence Open3() { return revealNamed("Open3"); }
    vel::TimedSequence Open4() { return revealNamed("Open4"); }
    vel::TimedSequence Open5() { return revealNamed("Open5"); }
    vel::TimedSequence Open6() { return revealNamed("Open6"); }
    vel::TimedSequence Open7() { return revealNamed("Open7"); }
    vel::TimedSequence Open8() { return revealNamed("Open8"); }
    vel::TimedSequence Open9() { return revealNamed("Open9"); }
    vel::TimedSequence Open10() { return revealNamed("Open10"); }
    vel::TimedSequence Open11() { return revealNamed("Open11"); }
    vel::TimedSequence Open12() { return revealNamed("Open12"); }
    vel::TimedSequence Open13() { return revealNamed("Open13"); }
    vel::TimedSequence Open14() { return revealNamed("Open14"); }
    vel::TimedSequence Open15() { return revealNamed("Open15"); }
    vel::TimedSequence Open16() { return revealNamed("Open16"); }
    vel::TimedSequence Open17() { return revealNamed("Open17"); }
    vel::TimedSequence Open18() { return revealNamed("Open18"); }
    vel::TimedSequence Open19() { return revealNamed("Open19"); }
    vel::TimedSequence Open20() { return revealNamed("Open20"); }
    vel::TimedSequence Open21() { return revealNamed("Open21"); }
    vel::TimedSequence Open22() { return revealNamed("Open22"); }
    vel::TimedSequence Open23() { return revealNamed("Open23"); }
    vel::TimedSequence Open24() { return revealNamed("Open24"); }
    vel::TimedSequence Open25() { return revealNamed("Open25"); }
    vel::TimedSequence Open26() { return revealNamed("Open26"); }
    vel::TimedSequence Open27() { return revealNamed("Open27"); }
    vel::TimedSequence Open28() { return revealNamed("Open28"); }
};
