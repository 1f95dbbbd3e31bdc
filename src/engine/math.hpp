#pragma once
// Small value types shared by the engine and the game.

#include <cmath>

namespace vel {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

struct Rgba {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// Squared distance below this counts as "the same" (the float value of 1e-5 * 1e-5).
inline constexpr float kColourEpsilonSq = 9.99999944e-11f;

// Two colours differ when their squared 4-vector distance is not below kColourEpsilonSq.
inline bool coloursDiffer(const Rgba& p, const Rgba& q) {
    const float dr = p.r - q.r;
    const float dg = p.g - q.g;
    const float db = p.b - q.b;
    const float da = p.a - q.a;
    return !(dr * dr + dg * dg + db * db + da * da < kColourEpsilonSq);
}

// Steps `current` toward `target` by at most `step`; lands exactly on target when close enough.
inline Vec2 moveTowards(Vec2 current, Vec2 target, float step) {
    const float dx = target.x - current.x;
    const float dy = target.y - current.y;
    const float sq = dx * dx + dy * dy;
    if (sq == 0.0f || (step >= 0.0f && sq <= step * step)) return target;
    const float len = std::sqrt(sq);
    return {current.x + dx / len * step, current.y + dy / len * step};
}

}  // namespace vel
