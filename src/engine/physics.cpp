#include "engine/physics.hpp"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/scene_object.hpp"

namespace vel {

namespace {

struct Body {
    Collider* collider;
    b2Body* body = nullptr;
    b2Fixture* fixture = nullptr;
    unsigned version = 0;       // object transform version last synced
    float dimA = -1.0f, dimB = -1.0f;
    // Collider settings last synced; the loader and code may change them after the body exists.
    ColliderShape kind = ColliderShape::Box;
    Vec2 size{}, offset{};
    float radius = 0.0f;
    bool on = false;

    bool stale() const {
        const Collider& c = *collider;
        return version != c.owner()->transformVersion() || kind != c.shape || !(size == c.size) ||
               !(offset == c.offset) || radius != c.radius;
    }
};

}  // namespace

struct Physics::Impl : b2ContactListener {
    b2World world{b2Vec2(0.0f, 0.0f)};
    std::vector<Body> bodies;
    std::vector<ContactEvent> events;

    Impl() {
        world.SetAllowSleeping(false);
        world.SetAutoClearForces(false);   // nothing applies forces
        world.SetContactListener(this);
    }

    // Only queue here: Box2D's world is locked inside these calls.
    void BeginContact(b2Contact* c) override { queue(c, true); }
    void EndContact(b2Contact* c) override { queue(c, false); }
    void queue(b2Contact* c, bool begin) {
        auto ia = c->GetFixtureA()->GetBody()->GetUserData().pointer;
        auto ib = c->GetFixtureB()->GetBody()->GetUserData().pointer;
        events.push_back({bodies[ia].collider->owner(), bodies[ib].collider->owner(), begin});
    }

    bool wanted(const Body& b) const {
        return b.collider->enabled() && b.collider->owner()->activeInHierarchy();
    }

    void build(Body& b, std::size_t index) {
        b2BodyDef def;
        def.type = b2_dynamicBody;   // two non-dynamic bodies never touch
        def.gravityScale = 0.0f;
        def.allowSleep = false;
        def.fixedRotation = true;
        def.userData.pointer = index;
        def.enabled = false;
        b.body = world.CreateBody(&def);
        b.on = false;
    }

    void shape(Body& b) {
        const Collider& c = *b.collider;
        const SceneObject& o = *c.owner();
        const auto pl = o.placement2D();
        const Vec2 centre = o.transformPoint2D(c.offset);
        float dimA, dimB;
        if (c.shape == ColliderShape::Box) {
            dimA = 0.5f * c.size.x * pl.scale.x;
            dimB = 0.5f * c.size.y * pl.scale.y;
        } else {
            dimA = c.radius * std::max(pl.scale.x, pl.scale.y);
            dimB = 0.0f;
        }
        const float ha = std::max(dimA, 0.0005f), hb = std::max(dimB, 0.0005f);
        if (b.fixture && c.shape == b.kind && (dimA != b.dimA || dimB != b.dimB)) {
            // Resized in place: destroying the fixture would end and re-begin its contacts.
            if (c.shape == ColliderShape::Box) static_cast<b2PolygonShape*>(b.fixture->GetShape())->SetAsBox(ha, hb);
            else b.fixture->GetShape()->m_radius = ha;
            b.dimA = dimA;
            b.dimB = dimB;
        } else if (!b.fixture || c.shape != b.kind) {
            if (b.fixture) b.body->DestroyFixture(b.fixture);
            b2FixtureDef fd;
            fd.isSensor = true;
            fd.density = 1.0f;
            b2PolygonShape box;
            b2CircleShape circle;
            if (c.shape == ColliderShape::Box) {
                box.SetAsBox(ha, hb);
                fd.shape = &box;
            } else {
                circle.m_radius = ha;
                fd.shape = &circle;
            }
            b.fixture = b.body->CreateFixture(&fd);
            b.dimA = dimA;
            b.dimB = dimB;
        }
        b.body->SetTransform(b2Vec2(centre.x, centre.y), pl.angleDeg * 0.0174532925f);
        b.version = o.transformVersion();
        b.kind = c.shape;
        b.size = c.size;
        b.offset = c.offset;
        b.radius = c.radius;
    }
};

Physics::Physics() : impl_(std::make_unique<Impl>()) {}
Physics::~Physics() {
    // Bodies die with the world; no callbacks reach game code from here.
    impl_->world.SetContactListener(nullptr);
}

void Physics::add(Collider& c) {
    const std::size_t index = impl_->bodies.size();
    impl_->bodies.push_back(Body{&c});
    c.body_ = static_cast<int>(index);
    impl_->build(impl_->bodies.back(), index);
}

void Physics::refresh(Collider& c) {
    const int i = c.body_;
    if (i < 0) return;
    Body& b = impl_->bodies[static_cast<std::size_t>(i)];
    const bool want = impl_->wanted(b);
    if (want == b.on) return;
    if (want) impl_->shape(b);
    b.on = want;
    b.body->SetEnabled(want);   // switching off reports EndContact at once
    if (want) b.body->SetAwake(true);   // its new contacts are tested in the next step
}

void Physics::step() {
    for (Body& b : impl_->bodies) {
        if (!b.on) continue;
        if (b.stale()) {
            impl_->shape(b);
            b.body->SetAwake(true);
        }
    }
    // Contacts only: nothing has a velocity. Box2D tests a contact only when one of its bodies
    // is awake, so a body is awake just in the step after it moved or was switched on.
    impl_->world.Step(0.0f, 1, 1);
    for (Body& b : impl_->bodies)
        if (b.on) b.body->SetAwake(false);
}

void Physics::takeEvents(std::vector<ContactEvent>& out) {
    out.swap(impl_->events);
    impl_->events.clear();
}

std::size_t Physics::bodyCount() const { return impl_->bodies.size(); }

}  // namespace vel
