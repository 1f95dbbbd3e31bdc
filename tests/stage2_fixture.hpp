#pragma once
// Stage 2 as shipped, loaded from the real scene list, with Lily chosen against Tom.

#include "painting/player_paint.hpp"
#include "player/player_move.hpp"
#include "rival/painting/move_point.hpp"
#include "rival/walker/ch_move.hpp"
#include "stage_play.hpp"

class Stage2Play : public StagePlay<3, PlayerMoveSt2, PlayerPaintSt2> {
protected:
    ChMoveSt2& rivalWalker() { return *byId("rival").getComponent<ChMoveSt2>(); }
    MovePointSt2& rivalPaint() { return *byId("rival").getComponent<MovePointSt2>(); }
};
