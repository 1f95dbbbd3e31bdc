#pragma once
// Stage 1 as shipped, loaded from the real scene list, with Lily chosen against Tom.

#include "painting/player_painter.hpp"
#include "player/tap_walker.hpp"
#include "stage_play.hpp"

class Stage1Play : public StagePlay<2, TapWalker, PlayerPainter> {
protected:
    static constexpr int kStage1 = 2;
};
