#pragma once
// Stage 2 as shipped, loaded from the real scene list, with Lily chosen against Tom.

#include "painting/player_painter.hpp"
#include "player/player_move.hpp"
#include "rival/painting/rival_painter.hpp"
#include "rival/walker/ch_move.hpp"
#include "stage_play.hpp"

class Stage2Play : public StagePlay<3, PlayerMoveSt2, PlayerPainter> {
protected:
    ChMoveSt2& rivalWalker() { return *byId("rival").getComponent<ChMoveSt2>(); }
    RivalPainter& rivalPaint() { return *byId("rival").getComponent<RivalPainter>(); }
};
