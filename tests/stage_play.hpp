#pragma once
// A stage as shipped, loaded from the real scene list at its index, with Lily chosen against Tom
// (on a stage that offers the choice), and played through taps and button presses.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/loader.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/scene_object.hpp"
#include "painting/player_painter.hpp"
#include "rival/painting/rival_painter.hpp"
#include "rival/walker/rival_walker.hpp"
#include "scene_layout.hpp"
#include "shell/start_game.hpp"

// Where a tap reaches a target: the middle of its collider.
inline vel::Vec2 colliderCentre(const vel::SceneObject& o) { return o.transformPoint2D(o.collider()->offset); }

template <int SceneIndex, class Walker, class Painter>
class StagePlay : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        rt.setLogSink([](const std::string&) {});
        load();
        if (HasFatalFailure()) return;
        frame();   // starts run
        // Chosen without a tap: a tap would also be a walk target.
        if (vel::SceneObject* choice = rt.findById("choice")) {
            choice->getComponent<StartGame>()->Chose1();
            frame();
        }
    }

    // Installs the stage: the shipped scene at its index in the scene list.
    virtual void load() {
        rt.setSceneList(vel::loadSceneList(rt.assets()));
        rt.loadSceneNow(SceneIndex);
    }

    void frame(const vel::FrameInput& in = {}) { rt.frame(kDt, in); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Runs frames until done() holds, at most `limit`; true if it came to hold.
    template <class Done>
    bool runUntil(Done done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) frame();
        return done();
    }
    vel::SceneObject& byId(const char* id) {
        vel::SceneObject* o = rt.findById(id);
        EXPECT_NE(o, nullptr) << id;
        return *o;
    }
    // One frame in which the pointer is pressed and released over `world`.
    void releaseAt(vel::Vec2 world) {
        const vel::Vec3 s = rt.worldToScreen({world.x, world.y, 0});
        vel::FrameInput in;
        in.pressed = in.released = true;
        in.pointer = {s.x, s.y};
        frame(in);
    }
    void click(const char* id) { releaseAt(byId(id).placement2D().centre); }

    Walker& walker() { return *byId("player").template getComponent<Walker>(); }
    Painter& paint() { return *byId("player").template getComponent<Painter>(); }
    vel::Vec2 feet() {
        const vel::Vec3 p = byId("player").position();
        return {p.x, p.y};
    }
    // Runs until the character stands on its target, then until any paint sequence that its
    // arrival started has ended (the walker is back on).
    void settle(int limit = 60 * 30) {
        int i = 0;
        for (; i < limit && feet() != walker().walkTarget(); ++i) frame();
        frames(2);   // the targets open on the standing frame; the contact begins on the next
        for (; i < limit && !walker().enabled(); ++i) frame();
        if (i >= limit) FAIL() << "the character never came to rest";
    }

    // The object a table row's contact comes from: the tinted target, or the easel.
    const vel::SceneObject* contactOf(const PaintRow& row) {
        return row.kind == PaintKind::Tint ? (paint().*row.list)[row.index] : rt.findByName(row.target.text());
    }
    // The row's contact is an object of the row's name: a tint row's is the object it tints, an
    // uncover row's the easel, which stays while a cover of its own, shown now, is hidden.
    // Returns the contact's object, or null (and a failure).
    const vel::SceneObject* expectRowFindsItsTarget(const PaintRow& row) {
        const vel::ObjectList& list = paint().*row.list;
        const vel::SceneObject* contact = contactOf(row);
        if (list.size() <= row.index || !contact) {
            ADD_FAILURE() << row.target.text() << ": no list entry or no object of that name";
            return nullptr;
        }
        const vel::SceneObject* acted = list[row.index];
        EXPECT_EQ(contact->name(), row.target.text());
        if (row.kind == PaintKind::Tint) {
            EXPECT_EQ(acted, contact);
        } else {
            EXPECT_NE(acted, contact);
            EXPECT_TRUE(acted->activeSelf());
        }
        return contact;
    }

    // Where a tap leaves the character that is not on a target: the first walk target, and the
    // lamps, the sleep switches, the row of controls and the choice cards (every release also
    // sets the walk target).
    std::vector<vel::Vec2> controlSpots() {
        const vel::Vec3 p = byId("point").position();
        std::vector<vel::Vec2> spots{{p.x, p.y}};
        for (const char* id : {"lamp1", "lamp2", "lamp3", "lamp4", "lamp5", "lamp6", "sleepOn", "sleepOff", "pause",
                               "musicButton", "chooseAgain", "chooseGirl", "chooseBoy"})
            spots.push_back(byId(id).placement2D().centre);
        return spots;
    }

    // The character walks onto the armed bed and sleeps there, its lamps put away.
    void expectPlayerSleepsOnTheBed() {
        releaseAt(byId("tired").placement2D().centre);
        EXPECT_TRUE(runUntil([&] { return walker().walkSpeed == 0.0f; }, 60 * 20));
        for (int k = 1; k <= 6; ++k) EXPECT_FALSE(byId(("lamp" + std::to_string(k)).c_str()).activeSelf());
        frame();
        expectDrawnOnTheBed("player");
    }

    // A sleeper's picture lies on the bed: its feet on the bed's picture, clear of its ends,
    // wherever the walker stopped it (at the bed's edge, where the contact began).
    void expectDrawnOnTheBed(const char* id) {
        const layout::Box bed = layout::spriteBox(byId("tired")), drawn = layout::spriteBox(byId(id));
        const float feetX = 0.5f * (drawn.x0 + drawn.x1);
        EXPECT_GT(feetX, bed.x0 + 0.2f * bed.width()) << id;
        EXPECT_LT(feetX, bed.x1 - 0.2f * bed.width()) << id;
        EXPECT_GT(drawn.y0, bed.y0) << id;
        EXPECT_LT(drawn.y0, 0.5f * (bed.y0 + bed.y1)) << id;
        EXPECT_FALSE(byId((std::string(id) + "Brush").c_str()).sprite()->visible) << id << ": its brush is put down";
    }

    bool logged(const std::string& line) {
        const auto& log = rt.logLines();
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    // The completion check runs every 500 frames: by the next one the end button is out and the
    // check has written `line`.
    void expectEndButtonWith(const std::string& line) {
        for (int i = 0; i <= 500 && !byId("endButton").activeSelf(); ++i) frame();
        EXPECT_TRUE(byId("endButton").activeSelf());
        EXPECT_TRUE(logged(line));
    }

    // Taps each row's target in turn, the nearest to where the character stands first, and lets
    // it come to rest there; then calls done(row). `at(row)` is where a tap reaches the target.
    template <class Row, class At, class Done>
    void paintNearestFirst(std::vector<const Row*> rows, At at, Done done) {
        while (!rows.empty()) {
            const vel::Vec2 from = feet();
            const auto dist = [&](const Row* r) {
                const vel::Vec2 p = at(*r);
                return (p.x - from.x) * (p.x - from.x) + (p.y - from.y) * (p.y - from.y);
            };
            const auto next = std::min_element(rows.begin(), rows.end(), [&](const Row* a, const Row* b) { return dist(a) < dist(b); });
            const Row& row = **next;
            rows.erase(next);
            releaseAt(at(row));
            settle();
            done(row);
        }
    }

    // Paints every row of the stage's table, nearest first, the brush being `colour`: each row
    // marks its slot, a tint target takes the colour, an easel's cover is gone; then more(row).
    struct Painted {
        int tints = 0, easels = 0;
    };
    template <class More>
    Painted paintTheTable(const vel::Rgba& colour, More more) {
        std::vector<const PaintRow*> rows;
        for (const auto& row : paint().stage().rows) rows.push_back(&row);
        Painted n;
        paintNearestFirst(rows, [&](const PaintRow& row) { return colliderCentre(*contactOf(row)); }, [&](const PaintRow& row) {
            EXPECT_EQ(paint().progress()[row.slot], 1) << row.target.text();
            const vel::SceneObject* acted = (paint().*row.list)[row.index];
            if (row.kind == PaintKind::Tint) {
                EXPECT_EQ(acted->sprite()->tint, colour) << row.target.text();
                ++n.tints;
            } else {
                EXPECT_FALSE(acted->activeSelf()) << row.target.text();
                ++n.easels;
            }
            more(row);
        });
        return n;
    }

    vel::Runtime rt{VELMORA_TEST_ASSETS};
};

// The rival's route lists and its six buttons have the lengths given.
template <class Walker, class Painter>
bool routeListsAre(const Walker& w, const Painter& mp, std::size_t colls, std::size_t obj, std::size_t ref) {
    EXPECT_EQ(w.standPoints.size(), colls);
    EXPECT_EQ(w.copies.size(), obj);
    EXPECT_EQ(w.doneFlags.size(), ref);
    EXPECT_EQ(mp.buttons.size(), 6u);
    return w.standPoints.size() == colls && w.copies.size() == obj && w.doneFlags.size() == ref && mp.buttons.size() == 6u;
}

// Every stop of the rival's route is done: its copies and its done markers are out.
template <class Walker>
void expectEveryStopDone(const Walker& w) {
    for (const vel::SceneObject* o : w.copies) EXPECT_TRUE(o->activeSelf()) << o->id();
    for (const vel::SceneObject* o : w.doneFlags) EXPECT_TRUE(o->activeSelf()) << o->id();
}

// Route position k of a rival: the row of its painter's table that its stand point starts,
// whose revealed object is the stop's done flag (`Ref`[k] for the leading easels, else its `Obj`
// entry) and not shown yet. Null, and a failure, when no row starts there.
template <class Walker>
const RevealRow* expectRouteStop(const Walker& w, const RivalPainter& mp, std::size_t k) {
    const vel::SceneObject* stand = w.standPoints[k];
    const RevealRow* row = mp.rowFor(stand->name());
    if (!row) {
        ADD_FAILURE() << "no row starts on " << stand->name();
        return nullptr;
    }
    const RivalTable& s = w.stage();
    const vel::SceneObject* shown = (mp.*row->list)[row->index];
    if (k < s.leading) {
        EXPECT_EQ(row->kind, RevealKind::Easel);
        EXPECT_EQ(stand->name(), "sövale" + std::to_string(k));   // the easels first, in order
        EXPECT_EQ(w.doneFlags[k], mp.doneMarks[row->index]);
    } else {
        EXPECT_EQ(row->kind, RevealKind::Copy);
    }
    EXPECT_EQ(w.copies[routeCopyIndex(s, k)], shown);
    EXPECT_FALSE(shown->activeSelf());
    return row;
}

