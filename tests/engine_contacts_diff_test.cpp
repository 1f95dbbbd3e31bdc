// The contact bookkeeping against Box2D's own world. Random scenes of the colliders the game
// has (still trigger areas, walkers whose colliders go off and on, objects moved by setting
// their transform, children of parents that move, turn and switch off, listeners that join an
// object, colliders that change shape), stepped beside a b2World of sensor bodies that is told
// the same things; every step must give the same events, in the same order, with the same sides.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics.hpp"
#include "engine_support.hpp"
#include "reference/box2d_sensor_world.hpp"

namespace {

// Hears contacts: its object's collider is a moving body.
class TestDiffEar : public vel::ScriptComponent {
public:
    void onContactBegin(vel::SceneObject&) override {}
    void onContactEnd(vel::SceneObject&) override {}
};

// How much of each kind of change a row's scenes get. Chances are in percent, per step.
struct Mix {
    const char* what;
    std::uint32_t seed;   // the first seed; a row runs `seeds` of them from there
    int seeds;
    int steps;
    int listeners;        // objects that hear at the start (walkers)
    int triggers;         // objects that do not (trigger areas, targets)
    int groups;           // parents that carry some of them
    float field;          // half the width of the square they live in
    int changes;          // changes per step, at most
    int nudge;            // a small walk
    int jump;             // set anywhere at once
    int pose;             // turned, mirrored or scaled (the object or its parent)
    int resize;           // the collider's size, radius or offset
    int reshape;          // box to circle and back
    int toggle;           // the collider switched
    int activate;         // the object or a parent switched
    int join;             // a listener joins an object
    int spawn;            // a new object with a collider
    int reparent;         // an object moved under another parent
    int closeOnBegin;     // a listener switching its collider off on a begin, as a walker arriving
    bool grid;            // places and sizes on a quarter grid, so that edges meet exactly
    friend void PrintTo(const Mix& m, std::ostream* os) { *os << m.what; }
};

class Rng {
public:
    explicit Rng(std::uint32_t seed) : gen_(seed) {}
    // Own mappings, so that a seed means the same scene with every standard library.
    float unit() { return static_cast<float>(gen_() >> 8) * (1.0f / 16777216.0f); }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(gen_() % static_cast<std::uint32_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }

private:
    std::mt19937 gen_;
};

std::string describe(const std::vector<vel::ContactEvent>& events) {
    std::ostringstream os;
    for (const auto& e : events) os << (e.begin ? "  begin " : "  end ") << e.a->name() << ", " << e.b->name() << "\n";
    return os.str();
}

bool same(const std::vector<vel::ContactEvent>& x, const std::vector<vel::ContactEvent>& y) {
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (x[i].a != y[i].a || x[i].b != y[i].b || x[i].begin != y[i].begin) return false;
    return true;
}

// One random scene, told to the engine (through its objects, as game code does) and to the
// Box2D world (by the calls the scene makes to its physics at the same moments).
class Scenario {
public:
    Scenario(const Mix& mix, std::uint32_t seed) : mix_(mix), rng_(seed) {}

    // The first step whose events differ, described; empty when every step agrees.
    std::string play() {
        for (int g = 0; g < mix_.groups; ++g) {
            vel::SceneObject* parent = g > 0 && rng_.chance(30) ? groups_[static_cast<std::size_t>(rng_.below(g))] : nullptr;
            vel::SceneObject& o = w_.object("group" + std::to_string(g), parent);
            place(o, true);
            groups_.push_back(&o);
        }
        for (int i = 0; i < mix_.listeners + mix_.triggers; ++i) spawn(i < mix_.listeners);
        for (int step = 0; step < mix_.steps; ++step) {
            log_.str("");
            const int n = rng_.below(mix_.changes + 1);
            for (int k = 0; k < n; ++k) change();
            physics().step();
            physics().takeEvents(got_);
            box2d_.step();
            box2d_.takeEvents(want_);
            if (!same(got_, want_)) {
                std::ostringstream os;
                os << "step " << step << " after:\n" << log_.str() << "engine:\n" << describe(got_) << "Box2D:\n" << describe(want_);
                return os.str();
            }
            for (const auto& e : got_) react(e);
        }
        return {};
    }

private:
    vel::Physics& physics() { return w_.scene->physics(); }

    float coord(float lo, float hi) {
        const float v = rng_.range(lo, hi);
        return mix_.grid ? std::round(v * 4.0f) / 4.0f : v;
    }

    void place(vel::SceneObject& o, bool local) {
        const vel::Vec3 at{coord(-mix_.field, mix_.field), coord(-mix_.field, mix_.field), 0};
        if (local) o.setLocalPosition(at);
        else o.setPosition(at);
    }

    void shapeOf(vel::Collider& c) {
        c.size = {coord(0.25f, 2.5f), coord(0.25f, 2.5f)};
        c.radius = coord(0.25f, 1.25f);
        c.offset = rng_.chance(30) ? vel::Vec2{coord(-1, 1), coord(-1, 1)} : vel::Vec2{};
    }

    // As the scene tells its physics when an object's activity changes: every collider below
    // it, parents first.
    void refreshTree(vel::SceneObject& o) {
        if (o.collider()) box2d_.refresh(*o.collider());
        for (vel::SceneObject* c : o.children()) refreshTree(*c);
    }

    vel::SceneObject* parentFor() {
        if (groups_.empty() || !rng_.chance(40)) return nullptr;
        return groups_[static_cast<std::size_t>(rng_.below(static_cast<int>(groups_.size())))];
    }

    void hear(vel::SceneObject& o) {
        w_.add<TestDiffEar>(o);
        if (o.collider()) box2d_.hearingChanged(*o.collider());
    }

    void spawn(bool listener) {
        vel::SceneObject& o = w_.object((listener ? "walker" : "trigger") + std::to_string(objects_.size()), parentFor());
        vel::Collider& c = o.addCollider();
        box2d_.add(c);
        box2d_.refresh(c);
        if (rng_.chance(25)) c.shape = vel::ColliderShape::Circle;
        shapeOf(c);
        place(o, o.parent() != nullptr);
        if (listener) hear(o);
        objects_.push_back(&o);
        log_ << "  spawned " << o.name() << "\n";
    }

    void pose(vel::SceneObject& o) {
        switch (rng_.below(4)) {
            case 0: o.setLocalEulerAngles({0, 0, rng_.range(0, 360)}); break;
            case 1: o.setLocalEulerAngles({0, 180, mix_.grid ? 0.0f : rng_.range(0, 360)}); break;
            case 2: o.setLocalScale({coord(0, 2.5f), coord(0, 2.5f), 1}); break;
            default: o.setLocalEulerAngles({0, 0, 90.0f * static_cast<float>(rng_.below(4))}); break;
        }
    }

    void change() {
        const int weights[] = {mix_.nudge, mix_.jump,   mix_.pose,  mix_.resize,  mix_.reshape,
                               mix_.toggle, mix_.activate, mix_.join, mix_.spawn, mix_.reparent};
        int total = 0;
        for (int x : weights) total += x;
        int pick = rng_.below(total);
        int kind = 0;
        while (pick >= weights[kind]) pick -= weights[kind++];
        vel::SceneObject& o = *objects_[static_cast<std::size_t>(rng_.below(static_cast<int>(objects_.size())))];
        vel::Collider& c = *o.collider();
        switch (kind) {
            case 0: {
                const vel::Vec3 p = o.position();
                const float d = mix_.grid ? 0.25f : rng_.range(0.01f, 0.3f);
                o.setPosition({p.x + d * static_cast<float>(rng_.below(3) - 1), p.y + d * static_cast<float>(rng_.below(3) - 1), 0});
                log_ << "  " << o.name() << " walks\n";
                break;
            }
            case 1:
                place(o, false);
                log_ << "  " << o.name() << " set elsewhere\n";
                break;
            case 2: {
                vel::SceneObject& who = o.parent() && rng_.chance(50) ? *o.parent() : o;
                pose(who);
                log_ << "  " << who.name() << " turned or scaled\n";
                break;
            }
            case 3:
                shapeOf(c);
                log_ << "  " << o.name() << " resized\n";
                break;
            case 4:
                c.shape = c.shape == vel::ColliderShape::Box ? vel::ColliderShape::Circle : vel::ColliderShape::Box;
                log_ << "  " << o.name() << " reshaped\n";
                break;
            case 5:
                c.setEnabled(!c.enabled());
                box2d_.refresh(c);
                log_ << "  " << o.name() << " collider " << (c.enabled() ? "on" : "off") << "\n";
                break;
            case 6: {
                vel::SceneObject& who = o.parent() && rng_.chance(60) ? *o.parent() : o;
                who.setActive(!who.activeSelf());
                refreshTree(who);
                log_ << "  " << who.name() << (who.activeSelf() ? " shown" : " hidden") << "\n";
                break;
            }
            case 7:
                hear(o);
                log_ << "  " << o.name() << " hears\n";
                break;
            case 8:
                spawn(rng_.chance(40));
                break;
            default: {
                vel::SceneObject* to = parentFor();
                o.setParent(to, rng_.chance(50));
                refreshTree(o);
                log_ << "  " << o.name() << " under " << (to ? to->name() : "nothing") << "\n";
                break;
            }
        }
    }

    // A walker that arrives switches its collider off, from inside the contact call.
    void react(const vel::ContactEvent& e) {
        if (!e.begin || !rng_.chance(mix_.closeOnBegin)) return;
        for (vel::SceneObject* o : {e.a, e.b}) {
            if (!o->getComponent<TestDiffEar>() || !o->collider()->enabled()) continue;
            o->collider()->setEnabled(false);
            box2d_.refresh(*o->collider());
            log_ << "  " << o->name() << " closed on a begin\n";
            return;
        }
    }

    const Mix& mix_;
    Rng rng_;
    etest::World w_;
    etest::Box2DSensorWorld box2d_;
    std::vector<vel::SceneObject*> groups_, objects_;
    std::vector<vel::ContactEvent> got_, want_;
    std::ostringstream log_;
};

class EngineContactsDiff : public ::testing::TestWithParam<Mix> {};

TEST_P(EngineContactsDiff, EveryStepGivesBox2DsEventsInItsOrder) {
    const Mix& mix = GetParam();
    for (int i = 0; i < mix.seeds; ++i) {
        const std::uint32_t seed = mix.seed + static_cast<std::uint32_t>(i);
        const std::string diff = Scenario(mix, seed).play();
        ASSERT_TRUE(diff.empty()) << mix.what << ", seed " << seed << ", " << diff;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Seeds, EngineContactsDiff,
    ::testing::Values(
        //  what                                 seed seeds steps lis trg grp field chg nudge jump pose size shape togl act join spawn repar close grid
        Mix{"walkers among triggers",            1000, 100,  300,  3,  14, 0,  6.0f, 3,  60,   2,   4,   2,   1,    12,  2,  0,   1,    0,    20,   false},
        Mix{"crowded listeners",                 2000, 60,   250,  12, 4,  0,  3.0f, 5,  40,   20,  10,  10,  5,    10,  4,  0,   1,    0,    10,   false},
        Mix{"triggers moved and switched",       3000, 80,   250,  2,  16, 0,  5.0f, 4,  10,   30,  10,  10,  5,    30,  10, 0,   2,    0,    0,    false},
        Mix{"listeners joining mid-overlap",     4000, 80,   200,  2,  12, 1,  3.0f, 3,  30,   10,  5,   5,   5,    10,  5,  20,  5,    0,    10,   false},
        Mix{"parents that move, turn and hide",  5000, 80,   250,  4,  10, 4,  5.0f, 4,  20,   10,  25,  5,   5,    10,  20, 2,   2,    10,   10,   false},
        Mix{"edges that meet exactly",           6000, 80,   250,  4,  10, 2,  3.0f, 3,  30,   20,  10,  10,  10,   10,  5,  2,   2,    5,    10,   true},
        Mix{"everything at once",                7000, 60,   300,  6,  10, 3,  4.0f, 6,  20,   10,  10,  10,  10,   10,  10, 5,   5,    5,    15,   false}),
    [](const ::testing::TestParamInfo<Mix>& i) {
        std::string n;
        for (const char* c = i.param.what; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });
// clang-format on

}  // namespace
