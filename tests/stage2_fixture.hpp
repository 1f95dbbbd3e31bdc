#pragma once
// Stage 2 as shipped, loaded from the real scene list, with Lily chosen against Tom.

#include "painting/player_paint.hpp"
#include "player/tap_walker.hpp"
#include "rival/painting/move_point.hpp"
#include "rival/walker/rival_walker.hpp"
#include "stage_play.hpp"

class Stage2Play : public StagePlay<3, TapWalker, PlayerPaintSt2> {
protected:
    RivalWalker& rivalWalker() { return *byId("rival").getComponent<RivalWalker>(); }
    MovePointSt2& rivalPaint() { return *byId("rival").getComponent<MovePointSt2>(); }
};
