/*
 * Moves, scales, turns and animates walkers, one small change per call. The functions keep no
 * state of their own: each reads the object's present transform and writes the next one, so the
 * caller supplies the goal and a step already multiplied by the frame time.
 */
#include "character/walking.hpp"

namespace walk {

namespace {
const vel::AnimParam an2t3Param{"an2t3"};
const vel::AnimParam an3t2Param{"an3t2"};
const vel::AnimParam an1Param{"an1"};
const vel::AnimParam an2Param{"an2"};
const vel::AnimParam an1t2Param{"an1t2"};
const vel::AnimParam an2t1Param{"an2t1"};
}  // namespace

const vel::AnimParams gaitParams{an2t3Param, an3t2Param, an1Param, an2Param, an1t2Param, an2t1Param};

void stepTowards(vel::SceneObject& self, vel::Vec2 goal, float step) {
    const vel::Vec2 next = vel::moveTowards(flat(self.position()), goal, step);
    self.setPosition({next.x, next.y, 0.0f});
}

void scaleTowards(vel::SceneObject& self, vel::Vec3 goal, float step) {
    const vel::Vec3 s = self.localScale();
    const vel::Vec2 next = vel::moveTowards({s.x, s.y}, {goal.x, goal.y}, step);
    self.setLocalScale({next.x, next.y, 0.0f});
}

void faceTowards(vel::SceneObject& self, vel::SceneObject& dia, float x) {
    const float at = self.position().x;
    if (at == x) return;
    // Walking right is the mirrored case: from x 3 toward x 5 the character turns 180 degrees
    // about y.
    self.setEulerAngles(at > x ? vel::Vec3{0.0f, 0.0f, 0.0f} : vel::Vec3{0.0f, 180.0f, 0.0f});
    dia.setEulerAngles({0.0f, 0.0f, 0.0f});
}

// Walking and standing differ only in an2t3 and an3t2. The other four get the same values either
// way, which also undoes what the paint pose did to an1, an2 and an2t1.
void setGait(vel::Animator& anim, bool walking) {
    if (walking) {
        anim.set(an2t3Param, false);
        anim.set(an3t2Param, true);
        anim.set(an1Param, true);
        anim.set(an2Param, false);
        anim.set(an1t2Param, true);
        anim.set(an2t1Param, false);
    } else {
        anim.set(an2t3Param, true);
        anim.set(an3t2Param, false);
        anim.set(an2Param, false);
        anim.set(an1Param, true);
        anim.set(an1t2Param, true);
        anim.set(an2t1Param, false);
    }
}

}  // namespace walk
