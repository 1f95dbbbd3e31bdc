#include "engine/physics.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

namespace vel {

// Only components that override a contact hook read contacts, so a pair matters only when one
// of its two objects carries such a component. The colliders of those objects are Box2D's
// dynamic bodies, always awake; every other collider is a static body, moved by SetTransform
// when its object moves. Box2D never pairs two static bodies: pairs that no side hears cost
// nothing, and every pair that is heard has an awake dynamic body, so it is tested every step.
// Events are those of a world where every pair is live, in the same order, less the unheard.

namespace {

bool hears(const SceneObject& o) {
    for (const auto& c : o.components())
        if (c->hearsContacts()) return true;
    return false;
}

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
    bool hears = false;             // a dynamic body
    unsigned long long onSince = 0; // steps done when it was switched on

    bool stale() const {
        const Collider& c = *collider;
        return version != c.owner()->transformVersion() || kind != c.shape || !(size == c.size) ||
               !(offset == c.offset) || radius != c.radius;
    }
};

}  // namespace

// Two bodies that touched when one of them changed type. Box2D drops the contacts of a body
// whose type changes and makes them again in the next step: the begin it then reports is not
// passed on, and a pair that no longer touches by then ends.
struct Carried {
    std::size_t a, b;
    bool is(std::size_t x, std::size_t y) const { return (a == x && b == y) || (a == y && b == x); }
};

struct Physics::Impl : b2ContactListener, b2QueryCallback {
    b2World world{b2Vec2(0.0f, 0.0f)};
    std::vector<Body> bodies;
    std::vector<ContactEvent> events;
    std::vector<Carried> carried;
    unsigned long long steps = 0;
    bool muted = false;
    std::size_t probe = 0;      // the body whose touching pairs QueryAABB collects
    bool probeHears = false;    // whether it hears after its change

    Impl() {
        world.SetAllowSleeping(false);
        world.SetAutoClearForces(false);   // nothing applies forces
        world.SetContactListener(this);
    }

    // Only queue here: Box2D's world is locked inside these calls.
    void BeginContact(b2Contact* c) override { queue(c, true); }
    void EndContact(b2Contact* c) override { queue(c, false); }
    void queue(b2Contact* c, bool begin) {
        if (muted) return;
        const std::size_t ia = c->GetFixtureA()->GetBody()->GetUserData().pointer;
        const std::size_t ib = c->GetFixtureB()->GetBody()->GetUserData().pointer;
        if (begin && !carried.empty()) {
            const auto it = std::find_if(carried.begin(), carried.end(), [&](const Carried& p) { return p.is(ia, ib); });
            if (it != carried.end()) {
                carried.erase(it);
                return;
            }
        }
        events.push_back({bodies[ia].collider->owner(), bodies[ib].collider->owner(), begin});
    }

    // The carried pairs of body i (every one when i is past the end) end now.
    void endCarried(std::size_t i) {
        for (std::size_t k = 0; k < carried.size();) {
            const Carried p = carried[k];
            if (i < bodies.size() && p.a != i && p.b != i) {
                ++k;
                continue;
            }
            events.push_back({bodies[p.a].collider->owner(), bodies[p.b].collider->owner(), false});
            carried.erase(carried.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }

    // A body switched on since the last step has touched nothing yet.
    bool settled(const Body& b) const { return b.on && b.onSince != steps; }

    bool ReportFixture(b2Fixture* f) override {
        const std::size_t j = f->GetBody()->GetUserData().pointer;
        if (j == probe) return true;
        const Body& o = bodies[j];
        const Body& p = bodies[probe];
        if (!settled(o) || !(probeHears || o.hears)) return true;
        if (std::any_of(carried.begin(), carried.end(), [&](const Carried& c) { return c.is(probe, j); })) return true;
        if (b2TestOverlap(p.fixture->GetShape(), 0, f->GetShape(), 0, p.body->GetTransform(), f->GetBody()->GetTransform()))
            carried.push_back({probe, j});
        return true;
    }

    bool wanted(const Body& b) const {
        return b.collider->enabled() && b.collider->owner()->activeInHierarchy();
    }

    void build(Body& b, std::size_t index) {
        b2BodyDef def;
        def.type = b.hears ? b2_dynamicBody : b2_staticBody;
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
    impl_->bodies.back().hears = hears(*c.owner());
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
    else impl_->endCarried(static_cast<std::size_t>(i));
    b.on = want;
    b.body->SetEnabled(want);   // switching off reports EndContact at once
    if (want) {
        b.onSince = impl_->steps;
        b.body->SetAwake(true);   // its new contacts are tested in the next step
    }
}

void Physics::hearingChanged(Collider& c) {
    const int i = c.body_;
    if (i < 0) return;
    Impl& m = *impl_;
    Body& b = m.bodies[static_cast<std::size_t>(i)];
    const bool h = hears(*c.owner());
    if (h == b.hears) return;
    if (m.settled(b)) {
        // What touches now keeps touching through the change of type.
        m.probe = static_cast<std::size_t>(i);
        m.probeHears = h;
        m.world.QueryAABB(&m, b.fixture->GetAABB(0));
    }
    b.hears = h;
    m.muted = true;
    b.body->SetType(h ? b2_dynamicBody : b2_staticBody);
    m.muted = false;
    if (b.on) {
        b.body->SetAwake(true);
        b.body->SetTransform(b.body->GetPosition(), b.body->GetAngle());   // new pairs are made in the next step
    }
}

void Physics::step() {
    for (Body& b : impl_->bodies)
        if (b.on && b.stale()) impl_->shape(b);
    // Contacts only: nothing has a velocity, and with no time step Box2D never puts the dynamic
    // bodies to sleep, so each step tests every contact that has one.
    impl_->world.Step(0.0f, 1, 1);
    ++impl_->steps;
    impl_->endCarried(impl_->bodies.size());   // carried pairs that Box2D did not find touching
}

void Physics::takeEvents(std::vector<ContactEvent>& out) {
    out.swap(impl_->events);
    impl_->events.clear();
}

std::size_t Physics::bodyCount() const { return impl_->bodies.size(); }

std::size_t Physics::movingBodyCount() const {
    return static_cast<std::size_t>(std::count_if(impl_->bodies.begin(), impl_->bodies.end(), [](const Body& b) { return b.hears; }));
}

}  // namespace vel
