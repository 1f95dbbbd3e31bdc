#pragma once
// Stage 2 as shipped, loaded from the real scene list, with Lily chosen against Tom.

#include "painting/player_painter.hpp"
#include "player/tap_walker.hpp"
#include "rival/painting/rival_painter.hpp"
#include "rival/walker/rival_walker.hpp"
#include "stage_play.hpp"

class Stage2Play : public StagePlay<3, TapWalker, PlayerPainter> {
protected:
    RivalWalker& rivalWalker() { return *byId("rival").getComponent<RivalWalker>(); }
    RivalPainter& rivalPaint() { return *byId("rival").getComponent<RivalPainter>(); }
};
