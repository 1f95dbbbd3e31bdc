/*
 * Builds small worlds in code in which a test can drive the rival walker or a player character. A
 * Variant selects the scene file and class names, and those select the shipped table each
 * component is constructed with, so the rigs run on the game's own numbers. A rig's constructor
 * creates the objects and fills its lists, adds the walker, and adds the sleep component, which
 * points at that walker, last. Starting the world and running frames is left to the test. From
 * there the test steers by switching done flags, moving probes or asking for a choice, and
 * compares animator parameters with the expectation lists kept here.
 */
#pragma once
// Small scenes built in code around the rival (walker, painting, sleep) and around a player
// character of any stage, for the sleep tests.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "character/sleep.hpp"
#include "game_rig.hpp"
#include "player/light.hpp"
#include "painting/player_painter.hpp"
#include "player/tap_walker.hpp"
#include "rival/painting/rival_painter.hpp"
#include "rival/walker/rival_walker.hpp"
#include "shipped_tables.hpp"

namespace game_test {

// The tutorial differs from the three stages: it has no sleep class names, its walker needs no
// `Ref` entries, and its route ends at the separate object `point` instead of at the last entry of
// `colls`.
enum class Variant { Stage1, Stage2, Stage3, Tutorial };

inline const char* variantName(Variant v) {
    switch (v) {
        case Variant::Stage1: return "stage 1";
        case Variant::Stage2: return "stage 2";
        case Variant::Stage3: return "stage 3";
        case Variant::Tutorial: return "tutorial";
    }
    // Reached only by a value that matches no enumerator, so that a trace message still gets a
    // printable string.
    return "?";
}

// The shipped scene of a variant and the class names it uses for its walkers and sleeps.
struct VariantClasses {
    const char* scene;
    const char* walker;
    const char* sleep;
    const char* rivalWalker;
    const char* rivalSleep;
};

// File and class names must be taken from the same row, because a class name is looked up inside
// that row's scene. The tutorial's sleep names are blank, so code that adds a sleeper has to leave
// the tutorial out, as addSleeper does.
inline VariantClasses classesOf(Variant v) {
    switch (v) {
        case Variant::Stage1: return {"stage1.json", "PlayerMove", "TiredSt1", "ChMove", "TiredAiSt1"};
        case Variant::Stage2: return {"stage2.json", "PlayerMoveSt2", "Tired", "ChMoveSt2", "TiredAi"};
        case Variant::Stage3: return {"stage3.json", "PlayerMoveSt3", "TiredSt3", "ChMoveSt3", "TiredAiSt3"};
        case Variant::Tutorial: return {"tutorial.json", "PlayerMoveTutorial", "", "ChMoveTutorial", ""};
    }
    // Value-initialised, so for a value outside the enum all five pointers are null.
    return {};
}

// The shipped table of the variant's class `className`.
template <class Table>
const Table& tableOf(Variant v, const char* className) {
    // Table has to fit the class asked for: RivalTable for the rival walkers, WalkerTable for the
    // player's, SleepTable for the sleep classes.
    return shippedTable<Table>(classesOf(v).scene, className);
}

// Walking and standing differ in just two of these six parameters: an2t3 is false and an3t2 true
// while walking, and the reverse while standing. The other four have the same value in both lists,
// so they show that the gait was written at all, not which one.
inline const std::vector<std::pair<std::string, bool>> kRivalWalking{
    {"an2t3", false}, {"an3t2", true}, {"an1", true}, {"an2", false}, {"an1t2", true}, {"an2t1", false}};
inline const std::vector<std::pair<std::string, bool>> kRivalStanding{
    {"an2t3", true}, {"an3t2", false}, {"an2", false}, {"an1", true}, {"an1t2", true}, {"an2t1", false}};

inline void expectGait(const vel::Animator& anim, const std::vector<std::pair<std::string, bool>>& want,
                       const std::string& what) {
    // EXPECT rather than ASSERT, so one call reports every parameter that is off, each with its
    // name.
    for (const auto& [name, value] : want) EXPECT_EQ(anim.get(vel::AnimParam(name)), value) << what << ": " << name;
}

// The rival of one stage on its root object, with its route laid out in a row: stand point k at
// (firstStop.x + spacing * k, firstStop.y), the final point after the last stop. Copies and done
// markers start inactive. With `painter` (stage 1 only) the stand points carry the names of the
// stage-1 trigger table in route order (eight easels, ten trees, nine flowers, two house parts)
// and a rival painter with stage 1's table sits beside the walker, whose `Obj` entries are the
// painter's background pieces (easels) and copies.
struct RivalRig : World {
    struct Options {
        // With these defaults the first stop is about 141 units away, some 35 seconds at speed 4.
        // A rival built without options therefore keeps walking through a short test. A test that
        // needs it standing sets firstStop equal to start.
        vel::Vec2 start{0.0f, 0.0f};
        vel::Vec2 firstStop{100.0f, 100.0f};
        float spacing = 3.0f;
        float speed = 4.0f;
        float time = 1000.0f;    // long enough that the start's choice never comes in a short test
        bool painter = false;
        bool sleeper = false;    // the stage's rival sleep class on the rival
    };

    // Kept because addSleeper looks up the stage's sleep class after the constructor's argument is
    // out of reach.
    Variant variant;
    vel::SceneObject* rival = nullptr;   // root: collider, sprite, animator, walker (and painter)
    vel::SceneObject* dia = nullptr;
    vel::SceneObject* b1 = nullptr;
    vel::SceneObject* b2 = nullptr;
    vel::SceneObject* sight = nullptr;
    vel::SceneObject* color = nullptr;
    vel::SceneObject* point = nullptr;   // the tutorial's final point
    vel::SceneObject* coli = nullptr;    // the route trigger "ccc", riding on the rival
    // Filled before the walker gets its lists, and used by the tests to turn the walker's pointers
    // back into indices. Position in the list is what counts: the route rules speak of entry k,
    // not of names.
    std::vector<vel::SceneObject*> colls, obj, ref;
    RivalWalker* walker = nullptr;

    // Stage-1 painter.
    RivalPainter* painter = nullptr;
    // These stay null or empty unless the rig was built with `painter`.
    vel::SceneObject* colorsovale = nullptr;
    vel::SceneObject* colorref = nullptr;
    std::vector<vel::SceneObject*> trees, flowers, house, backg, buttons;

    // Rival sleep.
    Sleep* sleeper = nullptr;
    std::vector<vel::SceneObject*> sleepButtons;

    explicit RivalRig(Variant v) : RivalRig(v, Options{}) {}

    // The steps build on each other: the stops and the `obj` and `ref` lists must be complete
    // before the walker is handed them, and the painter reuses `ref` and the lists of its own
    // pieces. Nothing runs until the test calls start(), so a test may still change fields in
    // between.
    RivalRig(Variant v, Options o) : variant(v) {
        rival = &object("rival", "Rival", o.start);
        rival->addCollider().size = {0.5f, 0.5f};
        rival->addSprite().drawOrder = 3;
        animate(*rival, "anim/boy.json");
        // Stage 2's walker finds its animator through this tag and not through `character`;
        // without it the gait would not reach this object.
        if (v == Variant::Stage2) rival->setTag("Enemy");
        dia = &object("dia", "Dialogue", {o.start.x, o.start.y + 1.0f});
        dia->setParent(rival);
        coli = &trigger("coli", "ccc", o.start, {0.5f, 0.5f});
        coli->setParent(rival);
        // It sits right on the rival, so left on it would touch the rival from the first physics
        // step and start a route choice nobody asked for. The walker switches it on when it
        // stands.
        coli->collider()->setEnabled(false);
        b1 = &object("b1", "RivalBucket");
        b2 = &object("b2", "RivalBrush");
        sight = &object("sight", "RivalSight");
        sight->addSprite().tint = kWhite;
        color = &object("color", "RivalColour");
        color->addSprite().tint = kRed;

        const RivalTable& stage = stageOf(v);
        // A stage whose route ends on a stand point needs that one too: stage 1 ends at index 29,
        // which makes 30 entries. Where the end is `point`, `colls` holds just the positions
        // before it.
        const std::size_t nColls = stage.finalIsPoint ? stage.positions : stage.finalIndex + 1;
        for (std::size_t k = 0; k < nColls; ++k) {
            const vel::Vec2 at{o.firstStop.x + o.spacing * static_cast<float>(k), o.firstStop.y};
            colls.push_back(&trigger("stop" + std::to_string(k), standName(k, nColls, o.painter), at, {0.5f, 0.5f}));
        }
        // One spacing beyond the last stop, so it never shares a place with one. It is created for
        // every variant, and also assigned where the route ends inside `colls`.
        point = &object("point", "FinalPoint",
                        {o.firstStop.x + o.spacing * static_cast<float>(nColls), o.firstStop.y});
        if (o.painter) buildPainterLists();
        else {
            // The smallest lists the stage's table allows, so an index beyond the declared minimum
            // would have no object behind it.
            for (std::size_t k = 0; k < minCopies(stage); ++k) obj.push_back(&inactive("obj" + std::to_string(k)));
            for (std::size_t k = 0; k < minDoneFlags(stage); ++k) ref.push_back(&inactive("ref" + std::to_string(k)));
        }

        walker = &addWalker(v);
        // Has to be set before the world starts, since the walker's first wait begins then. With
        // the default of 1000 seconds the tests make their choices themselves, through choose().
        walker->choiceDelay = o.time;
        walker->bucket = b1;
        walker->palette = b2;
        walker->brush = sight;
        walker->finishPoint = point;
        walker->startColour = color;
        walker->routeTrigger = coli;
        walker->character = rival;
        walker->standPoints = vel::ObjectList(colls);
        walker->copies = vel::ObjectList(obj);
        walker->doneFlags = vel::ObjectList(ref);
        walker->walkSpeed = o.speed;
        walker->nameTag = dia;

        // The painter shares its props and its done marks with the walker: `ref` is the same set
        // of objects for both, so a mark switched on for one is seen by the other.
        if (o.painter) {
            painter = &scene->addComponent<RivalPainter>(*rival, stage1Table(), true, "MovePoint");
            painter->bucket = b1;
            painter->palette = b2;
            painter->player = rival;
            painter->trees = vel::ObjectList(trees);
            painter->flowers = vel::ObjectList(flowers);
            painter->houseParts = vel::ObjectList(house);
            painter->backgrounds = vel::ObjectList(backg);
            painter->doneMarks = vel::ObjectList(ref);
            painter->buttons = vel::ObjectList(buttons);
            painter->backgroundColour = colorsovale;
            painter->copyColour = colorref;
            painter->brush = sight;
        }
        if (o.sleeper) addSleeper();
    }

    static const RivalPaintTable& stage1Table() { return shippedTable<RivalPaintTable>("stage1.json", "MovePoint"); }
    // The row of stage 1's rival table of the stand point `name`.
    static const RevealRow& row(const std::string& name) {
        // A linear search that returns a reference into the shipped table. An unknown name throws,
        // which fails the test at the lookup instead of letting it go on with a wrong row.
        for (const RevealRow& r : stage1Table().rows)
            if (r.standPoint.text() == name) return r;
        throw std::runtime_error("no row for " + name);
    }

    static const RivalTable& stageOf(Variant v) { return tableOf<RivalTable>(v, classesOf(v).rivalWalker); }

    vel::SceneObject& inactive(const std::string& id) {
        // The id doubles as the object's name. Being inactive means "not done yet" to the route,
        // so each new copy or marker starts as an open stop.
        vel::SceneObject& o = object(id, id);
        o.addSprite().tint = kWhite;
        o.setActive(false);
        return o;
    }

    // Turns a route index into a trigger name, counting each kind from 0. With n = 30, index 7 is
    // the last easel, 8 is Tree0, 18 is flower0, 27 is house0, 28 is house1 and 29 is "end". The
    // test for the last index comes first, otherwise 29 would become house2.
    static std::string standName(std::size_t k, std::size_t n, bool painter) {
        if (!painter) return "stop" + std::to_string(k);
        if (k == n - 1) return "end";
        if (k < 8) return "s\xC3\xB6vale" + std::to_string(k);
        if (k < 18) return "Tree" + std::to_string(k - 8);
        if (k < 27) return "flower" + std::to_string(k - 18);
        return "house" + std::to_string(k - 27);
    }

    // Must run before the walker and painter are given their lists. It fills `obj` and `ref` in
    // place of the plain numbered objects made for a rig without a painter.
    void buildPainterLists() {
        colorsovale = &object("colorsovale", "BackgroundColour");
        colorsovale->addSprite().tint = kBlue;
        colorref = &object("colorref", "CopyColour");
        colorref->addSprite().tint = kWhite;
        auto copy = [&](const std::string& id) -> vel::SceneObject& {
            vel::SceneObject& c = inactive(id);
            c.sprite()->tint = {0.3f, 0.3f, 0.3f, 1.0f};   // the set-up gives it colorref's tint
            return c;
        };
        for (int j = 0; j < 8; ++j) backg.push_back(&copy("backg" + std::to_string(j)));
        for (int j = 0; j < 8; ++j) ref.push_back(&inactive("mark" + std::to_string(j)));
        for (int i = 0; i < 10; ++i) trees.push_back(&copy("tree" + std::to_string(i)));
        for (int i = 0; i < 9; ++i) flowers.push_back(&copy("flower" + std::to_string(i)));
        for (int i = 0; i < 2; ++i) house.push_back(&copy("house" + std::to_string(i)));
        for (int i = 0; i < 6; ++i) buttons.push_back(&inactive("button" + std::to_string(i)));
        // The order has to match standName, so that `Obj[k]` belongs to stand point k: 8
        // backgrounds, then 10 trees from index 8, 9 flowers from 18 and 2 house parts from 27, 29
        // in all. The final point has no copy.
        obj = backg;
        obj.insert(obj.end(), trees.begin(), trees.end());
        obj.insert(obj.end(), flowers.begin(), flowers.end());
        obj.insert(obj.end(), house.begin(), house.end());
    }

    RivalWalker& addWalker(Variant v) {
        return scene->addComponent<RivalWalker>(*rival, stageOf(v), true, classesOf(v).rivalWalker);
    }

    void addSleeper() {
        for (int i = 0; i < 6; ++i) sleepButtons.push_back(&object("rivalButton" + std::to_string(i), "Button"));
        // The tutorial has buttons but no sleep class, so `sleeper` stays null there.
        if (variant == Variant::Tutorial) return;
        const char* name = classesOf(variant).rivalSleep;
        sleeper = &scene->addComponent<Sleep>(*rival, tableOf<SleepTable>(variant, name), true, name);
        sleeper->walker = walker;
        sleeper->buttons = vel::ObjectList(sleepButtons);
    }

    // A trigger named `name` parked far away, for touching the rival with it later.
    vel::SceneObject& probe(const std::string& name) {
        // The position is worked out before the id, and the counter goes up in between: the first
        // probe is "probe1" at x = -100, the second "probe2" at x = -103. The 3-unit gap keeps the
        // half-unit triggers from overlapping.
        const float x = -100.0f - 3.0f * static_cast<float>(probes_++);
        return trigger("probe" + std::to_string(probes_), name, {x, -100.0f}, {0.5f, 0.5f});
    }
    // Moves `o` onto the rival (the contact begins in the next frame's physics step) or away.
    void touch(vel::SceneObject& o) {
        // Takes the rival's position at this moment. The probe does not follow, so a rival that
        // walks on leaves it behind.
        const vel::Vec3 p = rival->position();
        o.setPosition({p.x, p.y, 0.0f});
    }
    void away(vel::SceneObject& o) { o.setPosition({-100.0f, 100.0f, 0.0f}); }

    // One route choice now: a Wait of no time, whose choice comes in the next frame.
    void choose() {
        // The zero delay is put back before the frame runs, so this relies on waitAndChoose having
        // read it by the time startSequence returns. Restoring it keeps later waits, such as those
        // of the route trigger, at the test's own delay. The frame at the end also moves the
        // rival.
        const float keep = walker->choiceDelay;
        walker->choiceDelay = 0.0f;
        walker->startSequence(walker->waitAndChoose());
        walker->choiceDelay = keep;
        frame();
    }

    int indexOf(const vel::SceneObject* o, const std::vector<vel::SceneObject*>& in) const {
        // Compares addresses, not names. A null pointer or an object from another list gives -1,
        // so standIndex() is -1 while the tutorial's rival heads for `point`.
        for (std::size_t i = 0; i < in.size(); ++i)
            if (in[i] == o) return static_cast<int>(i);
        return -1;
    }
    int standIndex() const { return indexOf(walker->standPoint(), colls); }
    vel::Vec2 at() const { return walk::flat(rival->position()); }
    vel::Vec2 posOf(const vel::SceneObject& o) const { return walk::flat(o.position()); }
    // Counts the sequences of the whole scene, including the walker's first wait; compare two
    // readings instead of expecting a fixed number.
    std::size_t running() { return rt.scene()->sequences().running(); }

private:
    int probes_ = 0;
};

// The sleep zone "tired" and the lamp that arms it.
struct SleepZone {
    vel::SceneObject* zone = nullptr;
    Light* light = nullptr;

    // The lamp only gets a pointer to the zone; arming it is left to the Light component and the
    // test.
    SleepZone(World& w, vel::Vec2 at, vel::Vec2 size) {
        zone = &w.trigger("zone", "tired", at, size);
        vel::SceneObject& lamp = w.object("lamp", "GardenLamp");
        light = &w.scene->addComponent<Light>(lamp);
        light->sleepZone = zone;
    }
};

// A player character of stage 1, 2 or 3 with its walker and sleep class (stage 1 also with
// its painting component), its paint targets parked far away.
struct PlayerRig : World {
    Variant variant;
    vel::SceneObject* hero = nullptr;
    vel::SceneObject* point = nullptr;
    TapWalker* walker = nullptr;
    PlayerPainter* paint = nullptr;
    Sleep* sleeper = nullptr;
    std::vector<vel::SceneObject*> buttons;

    // Meant for the three stages, since the sleep class is looked up without a check for the
    // tutorial.
    PlayerRig(Variant v, vel::Vec2 start = {0.0f, 0.0f}, float speed = 4.0f) : variant(v) {
        hero = &object("hero", "Girl", start);
        hero->addCollider().size = {0.5f, 0.5f};
        hero->addSprite();
        animate(*hero, "anim/girl.json");
        vel::SceneObject& dia = object("dia", "Dialogue");
        dia.setParent(hero);
        vel::SceneObject& b1 = object("b1", "Bucket");
        vel::SceneObject& b2 = object("b2", "Brush");
        point = &object("point", "Start", start);
        vel::SceneObject& sight = object("sight", "Sight");
        sight.addSprite().tint = kRed;
        for (int i = 0; i < 6; ++i) buttons.push_back(&object("button" + std::to_string(i), "Button"));

        const VariantClasses names = classesOf(v);
        walker = &scene->addComponent<TapWalker>(*hero, tableOf<WalkerTable>(v, names.walker), true, names.walker);
        // The number of targets comes from the walker's own table, so the walker has to exist
        // first. They stand 2 units apart from (200, 200), far from a hero that starts near the
        // origin, and so do not touch it by chance.
        std::vector<vel::SceneObject*> targets;
        for (std::size_t i = 0; i < walker->stage().switchedColliders; ++i)
            targets.push_back(&trigger("target" + std::to_string(i), "Target" + std::to_string(i),
                                       {200.0f + 2.0f * static_cast<float>(i), 200.0f}));
        walker->bucket = &b1;
        walker->palette = &b2;
        walker->startPoint = point;
        walker->character = hero;
        walker->nameTag = &dia;
        walker->paintTargets = vel::ObjectList(targets);
        walker->walkSpeed = speed;

        if (v == Variant::Stage1) {
            std::vector<vel::SceneObject*> trees, flowers, house, covers;
            for (int i = 0; i < 10; ++i) trees.push_back(&object("tree" + std::to_string(i), "Tree"));
            for (int i = 0; i < 9; ++i) flowers.push_back(&object("flower" + std::to_string(i), "Flower"));
            for (int i = 0; i < 2; ++i) house.push_back(&object("house" + std::to_string(i), "House"));
            for (int i = 0; i < 8; ++i) covers.push_back(&object("cover" + std::to_string(i), "Cover"));
            vel::SceneObject& end = object("end", "EndButton");
            end.setActive(false);
            paint = &scene->addComponent<PlayerPainter>(*hero, Stage1::table(), true, "PlayerPaint");
            paint->bucket = &b1;
            paint->palette = &b2;
            paint->endButton = &end;
            paint->player = hero;
            paint->trees = vel::ObjectList(trees);
            paint->flowers = vel::ObjectList(flowers);
            paint->houseParts = vel::ObjectList(house);
            paint->easelCovers = vel::ObjectList(covers);
            paint->brush = &sight;
        }

        // Added after the walker because it keeps a pointer to it.
        sleeper = &scene->addComponent<Sleep>(*hero, tableOf<SleepTable>(v, names.sleep), true, names.sleep);
        sleeper->walker = walker;
        sleeper->buttons = vel::ObjectList(buttons);
    }

    vel::Vec2 at() const { return walk::flat(hero->position()); }
};

// kAwake holds the same six parameters with every value reversed, so a half-finished change
// between the two states fails against both lists.
inline const std::vector<std::pair<std::string, bool>> kAsleep{
    {"an2tsleep", true}, {"ansleept2", false}, {"an3tsleep", true},
    {"ansleept3", false}, {"an1tsleep", true}, {"ansleept1", false}};
inline const std::vector<std::pair<std::string, bool>> kAwake{
    {"an2tsleep", false}, {"ansleept2", true}, {"an3tsleep", false},
    {"ansleept3", true}, {"an1tsleep", false}, {"ansleept1", true}};

// Reads one parameter of the six as a quick test for loops and conditions; compare with kAsleep to
// check the full state. The object must have an animator.
inline bool asleep(const vel::SceneObject& o) { return o.animator()->get(vel::AnimParam("an1tsleep")); }

}  // namespace game_test
