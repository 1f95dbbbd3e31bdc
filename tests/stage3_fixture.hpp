#pragma once
// Stage 3 as shipped, loaded from the real scene list, with Lily chosen against Tom.

#include <string>

#include "painting/player_painter.hpp"
#include "player/tap_walker.hpp"
#include "rival/painting/rival_painter.hpp"
#include "rival/walker/rival_walker.hpp"
#include "scene_layout.hpp"
#include "stage_play.hpp"

class Stage3Play : public StagePlay<4, TapWalker, PlayerPainter> {
protected:
    RivalWalker& rivalWalker() { return *byId("rival").getComponent<RivalWalker>(); }
    RivalPainter& rivalPaint() { return *byId("rival").getComponent<RivalPainter>(); }
    // The depth zone "Scale0", "Scale1" or "Scale2".
    layout::Box zone(int k) { return layout::colliderBox(*rt.findByName("Scale" + std::to_string(k))); }
    // The player's scale in zone k, from its walker's pairs.
    float playerScaleIn(int k) {
        const TapWalker& w = walker();
        return k == 0 ? w.nearScaleX : k == 1 ? w.middleScaleX : w.farScaleX;
    }
};
