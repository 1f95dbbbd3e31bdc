#pragma once
// Stage 3 as shipped, loaded from the real scene list, with Lily chosen against Tom.

#include <string>

#include "painting/player_paint.hpp"
#include "player/player_move.hpp"
#include "rival/painting/move_point.hpp"
#include "rival/walker/ch_move.hpp"
#include "scene_layout.hpp"
#include "stage_play.hpp"

class Stage3Play : public StagePlay<4, PlayerMoveSt3, PlayerPaintSt3> {
protected:
    ChMoveSt3& rivalWalker() { return *byId("rival").getComponent<ChMoveSt3>(); }
    MovePointSt3& rivalPaint() { return *byId("rival").getComponent<MovePointSt3>(); }
    // The depth zone "Scale0", "Scale1" or "Scale2".
    layout::Box zone(int k) { return layout::colliderBox(*rt.findByName("Scale" + std::to_string(k))); }
    // The player's scale in zone k, from its walker's pairs.
    float playerScaleIn(int k) {
        const PlayerMoveSt3& w = walker();
        return k == 0 ? w.nearScaleX : k == 1 ? w.middleScaleX : w.farScaleX;
    }
};
