/*
 * Keeps an object's transform, active state and parts within a tree of objects. Transform setters
 * store local values and mark the subtree stale; world matrices are rebuilt when next asked for,
 * parents first. World setters go the other way, turning the wanted value into a local one through
 * the parent. Changes of active state run down the tree and are reported to the scene as they go.
 */
#include "engine/scene_object.hpp"

#include <algorithm>
#include <cmath>

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/scene.hpp"
#include "engine/script_component.hpp"

namespace vel {

namespace {

constexpr float kDeg = 3.14159265358979323846f / 180.0f;

// Rotation order: z first, then x, then y.
glm::quat quatFromEuler(Vec3 e) {
    const glm::quat qx = glm::angleAxis(e.x * kDeg, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(e.y * kDeg, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(e.z * kDeg, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

// Brings an angle into [0, 360) and clears rounding noise: -90 gives 270, 89.9998 gives 90, and
// -0.00001, which rounds to 360 after the addition, gives 0.
float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 359.9995f || d < 0.0005f) d = 0.0f;
    // Snap values that trig leaves a hair off a whole number.
    const float r = std::round(d);
    if (std::fabs(d - r) < 0.0005f) d = r;
    return d == 360.0f ? 0.0f : d;
}

Vec3 eulerFromQuat(const glm::quat& q) {
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]; R = Ry Rx Rz, so R(1,2) = -sin x.
    const float r12 = m[2][1];
    const float sx = std::clamp(-r12, -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near 90 or -90 degrees, cos x is almost 0 and y and z turn about the same axis. z
        // is fixed at 0 and y takes the combined turn: x 90, y 50, z 20 reads back as y 30.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {wrapDegrees(x / kDeg), wrapDegrees(y / kDeg), wrapDegrees(z / kDeg)};
}

glm::mat4 localMatrix(Vec3 p, Vec3 e, Vec3 s) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(p.x, p.y, p.z));
    m *= glm::mat4_cast(quatFromEuler(e));
    m = glm::scale(m, glm::vec3(s.x, s.y, s.z));
    return m;
}

}  // namespace

void Collider::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (owner_) owner_->scene().colliderChanged(*this);
}

SceneObject::SceneObject(Scene& scene, std::string id, std::string name)
    : scene_(&scene), id_(std::move(id)), name_(std::move(name)), nameKey_(name_) {}

SceneObject::~SceneObject() = default;

// Under an inactive parent this stores the flag without notifying the scene; the flag takes effect
// once the parent becomes active.
void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// If the combined state is unchanged, the children already agree with it and the walk ends. The
// new state is stored before the scene is told, so a nested setActive works from the current
// value. The loop goes by index because a callback that adds a child may reallocate children_.
void SceneObject::refreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) scene_->onActivated(*this);
    else scene_->onDeactivated(*this);
    // A creation call may have switched this object back; children follow what it is now.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(activeInHierarchy_);
}

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    // World values are read while the old parent still applies; after relinking they would be
    // measured against the new one.
    const Vec3 wp = position();
    const Vec3 wr = eulerAngles();
    const Vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    markDirty();
    if (keepWorld) {
        setPosition(wp);
        setEulerAngles(wr);
        if (parent_) {
            const Vec3 ps = parent_->lossyScale();
            // A parent scale of 0 cannot be divided out, so the world value becomes the local one.
            // Otherwise world scale 3 under parent scale 2 gives 1.5.
            auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
            setLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
        } else {
            setLocalScale(ws);
        }
    }
    // Comes last so that callbacks set off by a change of active state see the object already
    // linked and placed.
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Descendants are marked too, since their world matrices build on this one. That lets updateWorld
// stop at a clean object without looking at its parents.
void SceneObject::markDirty() {
    ++version_;
    worldDirty_ = true;
    for (SceneObject* c : children_) c->markDirty();
}

void SceneObject::setLocalPosition(Vec3 p) {
    localPos_ = p;
    markDirty();
}
void SceneObject::setLocalEulerAngles(Vec3 e) {
    localRot_ = e;
    markDirty();
}
void SceneObject::setLocalScale(Vec3 s) {
    localScale_ = s;
    markDirty();
}

void SceneObject::updateWorld() const {
    if (!worldDirty_) return;
    glm::mat4 m = localMatrix(localPos_, localRot_, localScale_);
    glm::quat q = quatFromEuler(localRot_);
    bool rotIsLocal = true;
    if (parent_) {
        parent_->updateWorld();
        const glm::mat4 pm = glm::make_mat4(parent_->world_);
        m = pm * m;
        // glm's quaternion constructor takes w first, while worldRotQ_ stores x, y, z, w.
        const glm::quat pq(parent_->worldRotQ_[3], parent_->worldRotQ_[0], parent_->worldRotQ_[1],
                           parent_->worldRotQ_[2]);
        rotIsLocal = parent_->worldRotIdentity_;
        q = pq * q;
    }
    std::copy(glm::value_ptr(m), glm::value_ptr(m) + 16, world_);
    worldRotQ_[0] = q.x;
    worldRotQ_[1] = q.y;
    worldRotQ_[2] = q.z;
    worldRotQ_[3] = q.w;
    // With no rotation above it, the world angles are exactly the local ones, and eulerAngles can
    // return them without a lossy trip through the quaternion.
    worldRotIsLocal_ = rotIsLocal;
    worldRotIdentity_ = rotIsLocal && localRot_ == Vec3{};
    worldDirty_ = false;
}

Vec3 SceneObject::position() const {
    if (!parent_) return localPos_;
    updateWorld();
    return {world_[12], world_[13], world_[14]};
}

void SceneObject::setPosition(Vec3 p) {
    if (!parent_) {
        setLocalPosition(p);
        return;
    }
    // The picture is flat: (x, y) come from the parent's 2D part alone, so a parent whose
    // scale has z 0 (the depth walkers) still places its children; z is solved on its own.
    parent_->updateWorld();
    const float* m = parent_->world_;
    const float a00 = m[0], a10 = m[1], a01 = m[4], a11 = m[5];
    const float dx = p.x - m[12], dy = p.y - m[13];
    const float det = a00 * a11 - a01 * a10;
    Vec3 l = localPos_;
    // Inverts the parent's 2x2 part: a parent at (1, 0) with scale 2 and a target of (5, 0) give
    // det 4, dx 4 and local x 2 * 4 / 4 = 2. A parent flattened to a line has det 0 and leaves
    // local x and y as they were.
    if (det != 0.0f && std::isfinite(det)) {
        l.x = (a11 * dx - a01 * dy) / det;
        l.y = (a00 * dy - a10 * dx) / det;
    }
    const float a22 = m[10];
    if (a22 != 0.0f) l.z = (p.z - m[14] - m[2] * l.x - m[6] * l.y) / a22;
    setLocalPosition(l);
}

// A root, or an object under unrotated parents, returns the angles as they were set, even 450;
// under a rotated parent they come back within [0, 360).
Vec3 SceneObject::eulerAngles() const {
    if (!parent_) return localRot_;
    updateWorld();
    if (worldRotIsLocal_) return localRot_;
    return eulerFromQuat(glm::quat(worldRotQ_[3], worldRotQ_[0], worldRotQ_[1], worldRotQ_[2]));
}

void SceneObject::setEulerAngles(Vec3 e) {
    if (!parent_) {
        setLocalEulerAngles(e);
        return;
    }
    parent_->updateWorld();
    if (parent_->worldRotIdentity_) {
        setLocalEulerAngles(e);
        return;
    }
    const glm::quat pq(parent_->worldRotQ_[3], parent_->worldRotQ_[0], parent_->worldRotQ_[1],
                       parent_->worldRotQ_[2]);
    setLocalEulerAngles(eulerFromQuat(glm::inverse(pq) * quatFromEuler(e)));
}

Vec3 SceneObject::lossyScale() const {
    if (!parent_) return localScale_;
    const Vec3 ps = parent_->lossyScale();
    return {ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z};
}

SceneObject::Placement2D SceneObject::placement2D() const {
    updateWorld();
    const float a00 = world_[0], a10 = world_[1];   // first column
    const float a01 = world_[4], a11 = world_[5];   // second column
    const float det = a00 * a11 - a01 * a10;
    const bool mirrored = det < 0.0f;
    const float sx = std::sqrt(a00 * a00 + a10 * a10);
    const float sy = std::sqrt(a01 * a01 + a11 * a11);
    // A negative determinant means one axis is flipped, which is reported as a horizontal flip
    // whichever axis it was. Negating the first column takes that flip out of the angle: scale x
    // -1 without rotation gives 0 degrees, mirrored, instead of 180.
    float angle = mirrored ? std::atan2(-a10, -a00) : std::atan2(a10, a00);
    float deg = angle / kDeg;
    if (std::fabs(deg) < 1e-4f) deg = 0.0f;
    return {{world_[12], world_[13]}, {sx, sy}, deg, mirrored};
}

Vec2 SceneObject::transformPoint2D(Vec2 local) const {
    updateWorld();
    return {world_[0] * local.x + world_[4] * local.y + world_[12],
            world_[1] * local.x + world_[5] * local.y + world_[13]};
}

Sprite& SceneObject::addSprite() {
    if (!sprite_) sprite_ = std::make_unique<Sprite>();
    return *sprite_;
}
Collider& SceneObject::addCollider() {
    if (!collider_) {
        collider_ = std::make_unique<Collider>();
        collider_->owner_ = this;
        scene_->colliderChanged(*collider_);
    }
    return *collider_;
}
Animator& SceneObject::addAnimator() {
    if (!animator_) animator_ = std::make_unique<Animator>();
    return *animator_;
}
Camera& SceneObject::addCamera() {
    if (!camera_) camera_ = std::make_unique<Camera>();
    return *camera_;
}
SoundSource& SceneObject::addSound() {
    if (!sound_) {
        sound_ = std::make_unique<SoundSource>();
        sound_->owner_ = this;
    }
    return *sound_;
}
Button& SceneObject::addButton() {
    if (!button_) button_ = std::make_unique<Button>();
    return *button_;
}
Label& SceneObject::addLabel() {
    if (!label_) label_ = std::make_unique<Label>();
    return *label_;
}

// The pointer must not be null. Components keep the order in which they are added, and
// getComponent returns the first match in it.
ScriptComponent& SceneObject::addComponent(std::unique_ptr<ScriptComponent> c) {
    c->object_ = this;
    components_.push_back(std::move(c));
    return *components_.back();
}

}  // namespace vel
