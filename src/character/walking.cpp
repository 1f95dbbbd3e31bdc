#include "character/walking.hpp"

namespace walk {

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
    self.setEulerAngles(at > x ? vel::Vec3{0.0f, 0.0f, 0.0f} : vel::Vec3{0.0f, 180.0f, 0.0f});
    dia.setEulerAngles({0.0f, 0.0f, 0.0f});
}

void setGait(vel::Animator& anim, bool walking) {
    if (walking) {
        anim.setBool("an2t3", false);
        anim.setBool("an3t2", true);
        anim.setBool("an1", true);
        anim.setBool("an2", false);
        anim.setBool("an1t2", true);
        anim.setBool("an2t1", false);
    } else {
        anim.setBool("an2t3", true);
        anim.setBool("an3t2", false);
        anim.setBool("an2", false);
        anim.setBool("an1", true);
        anim.setBool("an1t2", true);
        anim.setBool("an2t1", false);
    }
}

}  // namespace walk
