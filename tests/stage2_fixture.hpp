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
    // The object a table row's contact comes from: the tinted target, or the easel.
    const vel::SceneObject* contactOf(const PaintRow& row) {
        return row.kind == paint::Kind::Tint ? (paint().*row.list)[row.index] : rt.findByName(row.name);
    }
};
