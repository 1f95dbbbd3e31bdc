#include "reference/box2d_sensor_world.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <unordered_map>

#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

namespace etest {

namespace {

bool hears(const vel::SceneObject& o) {
    for (const auto& c : o.components())
        if (c->hearsContacts()) return true;
    return false;
}

struct Body {
    vel::Collider* collider;
    b2Body* body = nullptr;
    b2Fixture* fixture = nullptr;
    unsigned version = 0;   // object transform version last set
    float dimA = -1.0f, dimB = -1.0f;
    vel::ColliderShape kind = vel::ColliderShape::Box;
    vel::Vec2 size{}, offset{};
    float radius = 0.0f;
    bool on = false;
    bool hears = false;
    unsigned long long onSince = 0;

    bool stale() const {
        const vel::Collider& c = *collider;
        return version != c.owner()->transformVersion() || kind != c.shape || !(size == c.size) ||
               !(offset == c.offset) || radius != c.radius;
    }
};

// Two bodies that touched when one of them changed type. Box2D ends the contacts of a body
// whose type changes and makes them again in the next step; the game hears neither: the
// begin that comes again is dropped, and a pair that no longer touches by then ends.
struct Carried {
    std::size_t a, b;
    bool is(std::size_t x, std::size_t y) const { return (a == x && b == y) || (a == y && b == x); }
};

}  // namespace

struct Box2DSensorWorld::Impl : b2ContactListener, b2QueryCallback {
    b2World world{b2Vec2(0.0f, 0.0f)};
    std::vector<Body> bodies;
    std::unordered_map<const vel::Collider*, std::size_t> index;
    std::vector<vel::ContactEvent> events;
    std::vector<Carried> carried;
    unsigned long long steps = 0;
    bool muted = false;
    std::size_t probe = 0;      // the body whose touching pairs QueryAABB collects
    bool probeHears = false;

    Impl() {
        world.SetAllowSleeping(false);
        world.SetContactListener(this);
    }
    ~Impl() override { world.SetContactListener(nullptr); }

    void BeginContact(b2Contact* c) override { queue(c, true); }
    void EndContact(b2Contact* c) override { queue(c, false); }
    void queue(b2Contact* c, bool begin) {
        if (muted) return;
        const std::size_t ia = c->GetFixtureA()->GetBody()->GetUserData().pointer;
        const std::size_t ib = c->GetFixtureB()->GetBody()->GetUserData().pointer;
        if (begin) {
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

    bool wanted(const Body& b) const { return b.collider->enabled() && b.collider->owner()->activeInHierarchy(); }

    Body& of(const vel::Collider& c) { return bodies[index.at(&c)]; }

    // The collider's shape and place, set on its body the way a game on Box2D would set them.
    void shape(Body& b) {
        const vel::Collider& c = *b.collider;
        const vel::SceneObject& o = *c.owner();
        const auto pl = o.placement2D();
        const vel::Vec2 centre = o.transformPoint2D(c.offset);
        float dimA, dimB;
        if (c.shape == vel::ColliderShape::Box) {
            dimA = 0.5f * c.size.x * pl.scale.x;
            dimB = 0.5f * c.size.y * pl.scale.y;
        } else {
            dimA = c.radius * std::max(pl.scale.x, pl.scale.y);
            dimB = 0.0f;
        }
        const float ha = std::max(dimA, 0.0005f), hb = std::max(dimB, 0.0005f);
        if (b.fixture && c.shape == b.kind && (dimA != b.dimA || dimB != b.dimB)) {
            // Resized in place: destroying the fixture would end and begin its contacts again.
            if (c.shape == vel::ColliderShape::Box) static_cast<b2PolygonShape*>(b.fixture->GetShape())->SetAsBox(ha, hb);
            else b.fixture->GetShape()->m_radius = ha;
        } else if (!b.fixture || c.shape != b.kind) {
            if (b.fixture) b.body->DestroyFixture(b.fixture);
            b2FixtureDef fd;
            fd.isSensor = true;
            // No mass: a dynamic body then stays exactly where its transform was set.
            fd.density = 0.0f;
            b2PolygonShape box;
            b2CircleShape circle;
            if (c.shape == vel::ColliderShape::Box) {
                box.SetAsBox(ha, hb);
                fd.shape = &box;
            } else {
                circle.m_radius = ha;
                fd.shape = &circle;
            }
            b.fixture = b.body->CreateFixture(&fd);
        }
        b.dimA = dimA;
        b.dimB = dimB;
        b.body->SetTransform(b2Vec2(centre.x, centre.y), pl.angleDeg * 0.0174532925f);
        b.version = o.transformVersion();
        b.kind = c.shape;
        b.size = c.size;
        b.offset = c.offset;
        b.radius = c.radius;
    }
};

Box2DSensorWorld::Box2DSensorWorld() : impl_(std::make_unique<Impl>()) {}
Box2DSensorWorld::~Box2DSensorWorld() = default;

void Box2DSensorWorld::add(vel::Collider& c) {
    Impl& m = *impl_;
    const std::size_t i = m.bodies.size();
    m.index[&c] = i;
    m.bodies.push_back(Body{&c});
    Body& b = m.bodies.back();
    b.hears = hears(*c.owner());
    b2BodyDef def;
    def.type = b.hears ? b2_dynamicBody : b2_staticBody;
    def.gravityScale = 0.0f;
    def.allowSleep = false;
    def.fixedRotation = true;
    def.userData.pointer = i;
    def.enabled = false;
    b.body = m.world.CreateBody(&def);
}

void Box2DSensorWorld::refresh(vel::Collider& c) {
    Impl& m = *impl_;
    Body& b = m.of(c);
    const bool want = m.wanted(b);
    if (want == b.on) return;
    if (want) m.shape(b);
    else m.endCarried(m.index.at(&c));
    b.on = want;
    b.body->SetEnabled(want);   // switching off ends its contacts at once
    if (want) {
        b.onSince = m.steps;
        b.body->SetAwake(true);
    }
}

void Box2DSensorWorld::hearingChanged(vel::Collider& c) {
    Impl& m = *impl_;
    Body& b = m.of(c);
    const bool h = hears(*c.owner());
    if (h == b.hears) return;
    if (m.settled(b)) {
        // What touches now keeps touching through the change of type.
        m.probe = m.index.at(&c);
        m.probeHears = h;
        m.world.QueryAABB(&m, b.fixture->GetAABB(0));
    }
    b.hears = h;
    m.muted = true;
    b.body->SetType(h ? b2_dynamicBody : b2_staticBody);
    m.muted = false;
    if (b.on) {
        b.body->SetAwake(true);
        b.body->SetTransform(b.body->GetPosition(), b.body->GetAngle());   // pairs are made in the next step
    }
}

void Box2DSensorWorld::step() {
    Impl& m = *impl_;
    for (Body& b : m.bodies)
        if (b.on && b.stale()) m.shape(b);
    m.world.Step(1.0f / 60.0f, 8, 3);
    ++m.steps;
    m.endCarried(m.bodies.size());   // carried pairs that Box2D did not find touching
}

void Box2DSensorWorld::takeEvents(std::vector<vel::ContactEvent>& out) {
    out.swap(impl_->events);
    impl_->events.clear();
}

}  // namespace etest
