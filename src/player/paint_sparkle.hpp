#pragma once
// The moment a target takes the brush colour (or an easel drops its cover), a small star burst
// over it and a shimmer. Watches the painter's targets; changes nothing of them.

#include <vector>

#include "engine/math.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "shell/sound_cue.hpp"
#include "painting/player_painter.hpp"

class PaintSparkle final : public vel::ScriptComponent, public cue::Sound {
    VEL_COMPONENT(PaintSparkle)
public:
    PlayerPainter* paint = nullptr;
    vel::SceneObject* sparkle = nullptr;   // the burst, shown over the target for `time`
    float time = 0.7f;

    void onStart() override;
    void onFrame() override;

    int bursts() const { return bursts_; }

private:
    void burst(const vel::SceneObject& over);

    std::vector<vel::Rgba> tints_;   // per row: the tint last seen (tint rows)
    std::vector<char> covered_;      // per row: the cover last seen shown (easels)
    float age_ = 0.0f;
    bool showing_ = false;   // the burst is this one's to fade
    vel::Vec3 base_{1.0f, 1.0f, 1.0f};
    int bursts_ = 0;
};
