#include "engine/physics.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

namespace vel {

// Trigger contacts on Box2D's broad-phase tree and overlap tests, with the bookkeeping of its
// contact manager done here, step for step as Box2D does it, so that events come in the order
// a world of sensor bodies reports them (tests/engine_contacts_diff_test.cpp steps one beside
// it). What is done differently is only what no game code can see:
//
// - Only components that override a contact hook read contacts, so a pair is made only when
//   one of its two objects carries one (it "hears"). The colliders of such objects are the
//   dynamic ones, tested in every step; every other one is static (code may still move or
//   switch it), and two static ones are never paired.
// - A static collider that is switched on or moved looks for the dynamic ones near it, not
//   through the whole tree, since the pairs it would find with other static ones are refused.
//   So switching it costs the same however many colliders are around.

namespace {

bool hears(const SceneObject& o) {
    for (const auto& c : o.components())
        if (c->hearsContacts()) return true;
    return false;
}

void* asUserData(std::size_t i) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(i)); }
std::size_t fromUserData(void* p) { return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(p)); }

struct Body {
    explicit Body(Collider* c) : collider(c) {}
    Collider* collider;
    int proxy = -1;             // in the tree while switched on
    int edges = -1;             // its newest contact; each contact links on to the next one of the body
    b2Transform xf{};
    b2PolygonShape box;
    b2CircleShape circle;
    bool shaped = false;
    unsigned version = 0;       // object transform version last synced
    float dimA = -1.0f, dimB = -1.0f;
    // Collider settings last synced; the loader and code may change them after the body exists.
    ColliderShape kind = ColliderShape::Box;
    Vec2 size{}, offset{};
    float radius = 0.0f;
    bool on = false;
    bool hears = false;         // a dynamic body
    unsigned long long onSince = 0;   // steps done when it was switched on
    unsigned long long changedAt = 0; // the step before which its shape or place last changed

    const b2Shape& shape() const {
        if (kind == ColliderShape::Box) return box;
        return circle;
    }
    bool stale() const {
        const Collider& c = *collider;
        return version != c.owner()->transformVersion() || kind != c.shape || !(size == c.size) ||
               !(offset == c.offset) || radius != c.radius;
    }
};

// A pair of bodies whose boxes overlap; `a` and `b` in Box2D's order (a box before a circle).
struct Contact {
    std::size_t a = 0, b = 0;
    bool touching = false;
    bool tested = false;
    unsigned long long testedAt = 0;      // the step of its last test
    int prev = -1, next = -1;             // the contact list, newest first
    int prevA = -1, nextA = -1;           // the list of body a
    int prevB = -1, nextB = -1;           // the list of body b
};

// Two bodies that touched when one of them began or stopped hearing. Their contact is made
// again in the next step: the begin it then reports is not passed on, and a pair that no
// longer touches by then ends.
struct Carried {
    std::size_t a, b;
    bool is(std::size_t x, std::size_t y) const { return (a == x && b == y) || (a == y && b == x); }
};

struct ProxyPair {
    int a, b;
};

}  // namespace

struct Physics::Impl {
    b2DynamicTree tree;
    std::vector<Body> bodies;
    std::vector<Contact> contacts;
    std::vector<int> freeContacts;
    int contactList = -1;
    std::vector<int> moved;             // proxies to pair in the next step, as Box2D's move buffer
    std::vector<ProxyPair> pairs;
    std::vector<int> found;
    std::vector<std::size_t> movers;    // bodies that hear
    std::vector<ContactEvent> events;
    std::vector<Carried> carried;
    unsigned long long steps = 0;
    int query = -1;                     // the proxy whose pairs a tree query collects
    bool onlyMovers = false;

    Impl() {
        moved.reserve(64);
        pairs.reserve(64);
        found.reserve(16);
        movers.reserve(16);
        contacts.reserve(64);
        freeContacts.reserve(64);
        events.reserve(64);
    }

    std::size_t bodyOf(int proxy) const { return fromUserData(tree.GetUserData(proxy)); }

    void queue(const Contact& c, bool begin) {
        if (begin && !carried.empty()) {
            const auto it = std::find_if(carried.begin(), carried.end(), [&](const Carried& p) { return p.is(c.a, c.b); });
            if (it != carried.end()) {
                carried.erase(it);
                return;
            }
        }
        events.push_back({bodies[c.a].collider->owner(), bodies[c.b].collider->owner(), begin});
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

    bool wanted(const Body& b) const {
        return b.collider->enabled() && b.collider->owner()->activeInHierarchy();
    }

    // --- the tree and the move buffer ---------------------------------------------------------

    b2AABB boxOf(const Body& b) const {
        b2AABB aabb;
        b.shape().ComputeAABB(&aabb, b.xf, 0);
        return aabb;
    }
    void createProxy(Body& b, std::size_t index) {
        b.proxy = tree.CreateProxy(boxOf(b), asUserData(index));
        moved.push_back(b.proxy);
    }
    void destroyProxy(Body& b) {
        for (int& m : moved)
            if (m == b.proxy) m = -1;
        tree.DestroyProxy(b.proxy);
        b.proxy = -1;
    }
    void moveProxy(Body& b) {
        if (tree.MoveProxy(b.proxy, boxOf(b), b2Vec2(0.0f, 0.0f))) moved.push_back(b.proxy);
    }

    // --- contacts -------------------------------------------------------------------------------

    int& nextOf(int c, std::size_t body) { return contacts[c].a == body ? contacts[c].nextA : contacts[c].nextB; }
    int& prevOf(int c, std::size_t body) { return contacts[c].a == body ? contacts[c].prevA : contacts[c].prevB; }
    std::size_t otherOf(int c, std::size_t body) const { return contacts[c].a == body ? contacts[c].b : contacts[c].a; }

    void link(int c, std::size_t body) {
        Body& b = bodies[body];
        prevOf(c, body) = -1;
        nextOf(c, body) = b.edges;
        if (b.edges >= 0) prevOf(b.edges, body) = c;
        b.edges = c;
    }
    void unlink(int c, std::size_t body) {
        const int p = prevOf(c, body), n = nextOf(c, body);
        if (p >= 0) nextOf(p, body) = n;
        else bodies[body].edges = n;
        if (n >= 0) prevOf(n, body) = p;
    }

    void addPair(int proxyA, int proxyB) {
        std::size_t a = bodyOf(proxyA), b = bodyOf(proxyB);
        if (a == b) return;
        for (int e = bodies[b].edges; e >= 0; e = nextOf(e, b))
            if (otherOf(e, b) == a) return;   // there already
        if (!bodies[a].hears && !bodies[b].hears) return;
        // Box2D puts the box first in a pair of a box and a circle.
        if (bodies[a].kind == ColliderShape::Circle && bodies[b].kind == ColliderShape::Box) std::swap(a, b);
        int c;
        if (!freeContacts.empty()) {
            c = freeContacts.back();
            freeContacts.pop_back();
        } else {
            c = static_cast<int>(contacts.size());
            contacts.emplace_back();
        }
        contacts[c] = Contact{};
        contacts[c].a = a;
        contacts[c].b = b;
        contacts[c].next = contactList;
        if (contactList >= 0) contacts[contactList].prev = c;
        contactList = c;
        link(c, a);
        link(c, b);
    }

    void destroy(int c, bool report) {
        Contact& k = contacts[c];
        if (report && k.touching) queue(k, false);
        if (k.prev >= 0) contacts[k.prev].next = k.next;
        else contactList = k.next;
        if (k.next >= 0) contacts[k.next].prev = k.prev;
        unlink(c, k.a);
        unlink(c, k.b);
        freeContacts.push_back(c);
    }

    // Every contact of a body goes, newest first; those that touched end when `report`.
    void destroyContacts(Body& b, bool report) {
        while (b.edges >= 0) destroy(b.edges, report);
    }

    // --- the step ---------------------------------------------------------------------------------

    // The tree's answers for one proxy of the move buffer, in its order.
    bool QueryCallback(int proxy) {
        if (proxy == query) return true;
        if (tree.WasMoved(proxy) && proxy > query) return true;   // paired when that one's turn comes
        if (onlyMovers && !bodies[bodyOf(proxy)].hears) return true;
        pairs.push_back({std::min(proxy, query), std::max(proxy, query)});
        return true;
    }

    void findNewContacts() {
        pairs.clear();
        for (std::size_t k = 0; k < moved.size(); ++k) {
            query = moved[k];
            if (query < 0) continue;
            const b2AABB& fat = tree.GetFatAABB(query);
            if (bodies[bodyOf(query)].hears) {
                onlyMovers = false;
                tree.Query(this, fat);
                continue;
            }
            // A static one pairs only with dynamic ones: find those near it first, and ask the
            // tree for their order only when there are several.
            found.clear();
            for (const std::size_t m : movers) {
                const int p = bodies[m].proxy;
                if (p < 0 || (tree.WasMoved(p) && p > query)) continue;
                if (b2TestOverlap(fat, tree.GetFatAABB(p))) found.push_back(p);
            }
            if (found.size() == 1) {
                pairs.push_back({std::min(found[0], query), std::max(found[0], query)});
            } else if (found.size() > 1) {
                onlyMovers = true;
                tree.Query(this, fat);
            }
        }
        for (const ProxyPair& p : pairs) addPair(p.a, p.b);
        for (const int m : moved)
            if (m >= 0) tree.ClearMoved(m);
        moved.clear();
    }

    // Each contact has a dynamic body, so each is tested in every step; one whose two bodies
    // have not changed since its last test would give the same answer.
    void collide() {
        for (int c = contactList; c >= 0;) {
            Contact& k = contacts[c];
            const int next = k.next;
            const Body& a = bodies[k.a];
            const Body& b = bodies[k.b];
            if (k.tested && a.changedAt <= k.testedAt && b.changedAt <= k.testedAt) {
                c = next;
                continue;
            }
            if (!b2TestOverlap(tree.GetFatAABB(a.proxy), tree.GetFatAABB(b.proxy))) {
                destroy(c, true);
            } else {
                const bool was = k.touching;
                k.touching = b2TestOverlap(&a.shape(), 0, &b.shape(), 0, a.xf, b.xf);
                k.tested = true;
                k.testedAt = steps;
                if (k.touching != was) queue(k, k.touching);
            }
            c = next;
        }
    }

    // --- shapes -----------------------------------------------------------------------------------

    void shape(Body& b, std::size_t index) {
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
        if (b.shaped && c.shape == b.kind) {
            // Resized in place: its contacts go on and are tested with the new size.
            if (dimA != b.dimA || dimB != b.dimB) {
                if (c.shape == ColliderShape::Box) b.box.SetAsBox(ha, hb);
                else b.circle.m_radius = ha;
            }
        } else {
            // A new shape: its contacts end and it goes into the tree anew.
            if (b.shaped) destroyContacts(b, true);
            if (b.proxy >= 0) destroyProxy(b);
            b.kind = c.shape;
            if (c.shape == ColliderShape::Box) b.box.SetAsBox(ha, hb);
            else b.circle.m_radius = ha;
            b.shaped = true;
            if (b.on) createProxy(b, index);
        }
        b.dimA = dimA;
        b.dimB = dimB;
        b.changedAt = steps;
        b.xf.Set(b2Vec2(centre.x, centre.y), pl.angleDeg * 0.0174532925f);
        if (b.proxy >= 0) moveProxy(b);
        b.version = o.transformVersion();
        b.kind = c.shape;
        b.size = c.size;
        b.offset = c.offset;
        b.radius = c.radius;
    }
};

Physics::Physics() : impl_(std::make_unique<Impl>()) {}
Physics::~Physics() = default;

void Physics::add(Collider& c) {
    const std::size_t index = impl_->bodies.size();
    impl_->bodies.emplace_back(&c);
    impl_->bodies.back().hears = hears(*c.owner());
    if (impl_->bodies.back().hears) impl_->movers.push_back(index);
    c.body_ = static_cast<int>(index);
}

void Physics::refresh(Collider& c) {
    const int i = c.body_;
    if (i < 0) return;
    Impl& m = *impl_;
    const std::size_t index = static_cast<std::size_t>(i);
    Body& b = m.bodies[index];
    const bool want = m.wanted(b);
    if (want == b.on) return;
    if (want) {
        m.shape(b, index);
        b.on = true;
        b.onSince = m.steps;
        m.createProxy(b, index);   // its contacts are made in the next step
    } else {
        // Switching off ends its contacts at once.
        m.endCarried(index);
        b.on = false;
        m.destroyProxy(b);
        m.destroyContacts(b, true);
    }
}

void Physics::hearingChanged(Collider& c) {
    const int i = c.body_;
    if (i < 0) return;
    Impl& m = *impl_;
    const std::size_t index = static_cast<std::size_t>(i);
    Body& b = m.bodies[index];
    const bool h = hears(*c.owner());
    if (h == b.hears) return;
    b.hears = h;
    if (h) m.movers.push_back(index);
    else m.movers.erase(std::find(m.movers.begin(), m.movers.end(), index));
    // Switched on since the last step: its pairs are made in the next one, with the new rule.
    if (!m.settled(b)) return;
    // What touches now keeps touching through the change: its contacts are made again in the
    // next step, without a new begin.
    struct Touching {
        Impl& m;
        std::size_t self;
        bool QueryCallback(int proxy) {
            const std::size_t j = m.bodyOf(proxy);
            if (j == self) return true;
            const Body& o = m.bodies[j];
            const Body& p = m.bodies[self];
            if (!m.settled(o) || !(p.hears || o.hears)) return true;
            if (std::any_of(m.carried.begin(), m.carried.end(), [&](const Carried& k) { return k.is(self, j); })) return true;
            if (b2TestOverlap(&p.shape(), 0, &o.shape(), 0, p.xf, o.xf)) m.carried.push_back({self, j});
            return true;
        }
    } touching{m, index};
    m.tree.Query(&touching, m.boxOf(b));
    m.destroyContacts(b, false);
    m.moved.push_back(b.proxy);
}

void Physics::step() {
    Impl& m = *impl_;
    for (std::size_t i = 0; i < m.bodies.size(); ++i) {
        Body& b = m.bodies[i];
        if (b.on && b.stale()) m.shape(b, i);
    }
    m.findNewContacts();
    m.collide();
    ++m.steps;
    m.endCarried(m.bodies.size());   // carried pairs that were not found touching
}

void Physics::takeEvents(std::vector<ContactEvent>& out) {
    out.swap(impl_->events);
    impl_->events.clear();
}

std::size_t Physics::bodyCount() const { return impl_->bodies.size(); }

std::size_t Physics::movingBodyCount() const { return impl_->movers.size(); }

}  // namespace vel
