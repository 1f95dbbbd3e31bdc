#pragma once
// A clean brush explained without words: when the painter refuses a target because the brush
// has no paint yet (it still has the colour the stage gave it), the paint buckets hop, an
// "uh-oh" sounds and, the first time on the stage only, a pointing hand taps at the buckets.
// Told by the painter's refusal hook; the painter's own effects stay as they are. It sits on an
// object of its own, so that a hop or the hand finishes also when the character is hidden.

#include <vector>

#include "engine/math.hpp"
#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "shell/sound_cue.hpp"
#include "painting/player_painter.hpp"

class BrushHint final : public vel::ScriptComponent, public cue::Sound, public PaintRefusalListener {
    VEL_COMPONENT(BrushHint)
public:
    PlayerPainter* paint = nullptr;
    vel::ObjectList buckets;               // hop together, one after the other
    vel::SceneObject* hand = nullptr;      // shown once, tapping at the buckets
    float hop = 0.25f;                     // world units
    float hopTime = 0.45f;                 // seconds of one bucket's hop
    float handTime = 2.6f;                 // seconds the hand stays

    void onStart() override;
    void onFrame() override;
    void paintRefused(const PaintRow& row) override;

    int hints() const { return hints_; }
    bool handShown() const { return handUsed_; }

private:
    static constexpr float kStagger = 0.07f;   // seconds between two buckets' hops

    vel::Rgba clean_{};
    std::vector<vel::Vec3> rest_;   // the buckets' own places
    float hopAge_ = -1.0f;          // seconds into the hop; negative while none runs
    float handAge_ = -1.0f;
    vel::Vec3 handRest_{};
    bool handUsed_ = false;
    long long soundFrame_ = -1;
    int hints_ = 0;
};
