#pragma once
// Small scenes built in code for the game's component tests.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/scene_object.hpp"
#include "painting/player_painter.hpp"
#include "player/tap_walker.hpp"
#include "shipped_tables.hpp"

namespace game_test {

inline constexpr float kDt = 1.0f / 60.0f;

// Frames of 1/60 s that a wait of `seconds` lasts.
inline int framesOf(float seconds) { return static_cast<int>(seconds * 60.0f + 0.5f); }

inline bool sameColour(const vel::Rgba& p, const vel::Rgba& q) { return p == q; }

// A runtime with a scene under construction. The camera shows 64 pixels per world unit, so
// whole and half world coordinates survive the trip to the screen and back exactly.
struct World {
    vel::Runtime rt{VELMORA_TEST_ASSETS};
    std::unique_ptr<vel::Scene> building;
    vel::Scene* scene = nullptr;
    vel::SceneObject* camera = nullptr;

    World() {
        rt.setLogSink([](const std::string&) {});
        building = std::make_unique<vel::Scene>(rt, "fixture");
        scene = building.get();
        camera = &scene->createObject("camera", "Main Camera");
        camera->setTag("MainCamera");
        camera->addCamera().orthoHalfHeight = 5.625f;
    }

    vel::SceneObject& object(const std::string& id, const std::string& name, vel::Vec2 at = {}) {
        vel::SceneObject& o = scene->createObject(id, name);
        o.setLocalPosition({at.x, at.y, 0.0f});
        return o;
    }

    vel::SceneObject& trigger(const std::string& id, const std::string& name, vel::Vec2 at,
                              vel::Vec2 size = {1.0f, 1.0f}) {
        vel::SceneObject& o = object(id, name, at);
        o.addCollider().size = size;
        return o;
    }

    // An animator with one of the game's controllers ("anim/girl.json"), as the scenes give it.
    vel::Animator& animate(vel::SceneObject& o, const std::string& controller) {
        vel::Animator& a = o.addAnimator();
        a.setController(&rt.assets().controller(controller));
        return a;
    }

    void start() { rt.setScene(std::move(building)); }

    float dt = kDt;   // real seconds per frame

    void frame(const vel::FrameInput& in = {}) { rt.frame(dt, in); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    vel::Vec2 screenOf(vel::Vec2 world) const {
        const vel::Vec3 s = rt.worldToScreen({world.x, world.y, 0.0f});
        return {s.x, s.y};
    }

    // One frame in which the pointer is released over `world`.
    void tap(vel::Vec2 world) {
        vel::FrameInput in;
        in.released = true;
        in.pointer = screenOf(world);
        frame(in);
    }

    // Press and release over an on-screen button: two frames.
    void press(const vel::SceneObject& button) {
        const vel::Vec3 p = button.position();
        vel::FrameInput in;
        in.pressed = true;
        in.pointer = screenOf({p.x, p.y});
        frame(in);
        in.pressed = false;
        in.released = true;
        frame(in);
    }

    // Runs frames until `done` holds; returns how many ran, or -1 after `limit`.
    int runUntil(const std::function<bool()>& done, int limit = 2000) {
        for (int i = 1; i <= limit; ++i) {
            frame();
            if (done()) return i;
        }
        return -1;
    }

    vel::ButtonBinding bind(vel::ScriptComponent& c, const std::string& handler) {
        vel::ButtonBinding b;
        b.targetId = c.object().id();
        b.className = c.classInfo()->name;
        b.handler = handler;
        b.component = &c;
        b.handlerInfo = c.classInfo()->findHandler(handler);
        EXPECT_NE(b.handlerInfo, nullptr) << handler;
        return b;
    }

    vel::SceneObject& button(const std::string& id, vel::Vec2 at, vel::ScriptComponent& c,
                             const std::string& handler) {
        vel::SceneObject& o = object(id, id, at);
        o.addButton().onPress.push_back(bind(c, handler));
        return o;
    }

    bool logged(const std::string& line) const {
        for (const auto& l : rt.logLines())
            if (l == line) return true;
        return false;
    }
};

inline constexpr vel::Rgba kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr vel::Rgba kRed{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr vel::Rgba kBlue{0.0f, 0.0f, 1.0f, 1.0f};

// Stage 1 around the player's character: walker, painter with stage 1's table, brush, props and
// the 29 paint targets (in `colls` order: ten trees, nine flowers, two house parts, eight easels),
// all parked far away until a test moves one next to the character.
struct Stage1 : World {
    vel::SceneObject* hero = nullptr;   // root: collider, sprite, animator, walker, painter
    vel::SceneObject* dia = nullptr;
    vel::SceneObject* b1 = nullptr;
    vel::SceneObject* b2 = nullptr;
    vel::SceneObject* point = nullptr;
    vel::SceneObject* sight = nullptr;
    vel::SceneObject* endButton = nullptr;
    std::vector<vel::SceneObject*> trees, flowers, house, easels, covers;
    std::vector<vel::SceneObject*> targets;   // the 29, in table order
    TapWalker* walker = nullptr;
    PlayerPainter* paint = nullptr;

    explicit Stage1(vel::Vec2 start = {0.0f, 0.0f}, float speed = 4.0f) {
        hero = &object("hero", "Girl", start);
        hero->addCollider().size = {0.5f, 0.5f};
        hero->addSprite().drawOrder = 3;
        animate(*hero, "anim/girl.json");
        dia = &object("dia", "Dialogue", {start.x, start.y + 1.0f});
        dia->setParent(hero);
        b1 = &object("b1", "Bucket");
        b2 = &object("b2", "Brush");
        point = &object("point", "Start", start);
        sight = &object("sight", "Sight");
        sight->addSprite().tint = kRed;
        endButton = &object("end", "EndButton");
        endButton->setActive(false);

        int parked = 0;
        auto target = [&](const std::string& name) -> vel::SceneObject& {
            vel::SceneObject& t = trigger("t_" + name, name, {100.0f + 3.0f * parked++, 100.0f});
            targets.push_back(&t);
            return t;
        };
        auto two = [](int i) { return (i < 10 ? "0" : "") + std::to_string(i); };
        for (int i = 0; i < 10; ++i) trees.push_back(&target("Tree" + two(i)));
        for (int i = 0; i < 9; ++i) flowers.push_back(&target("flower" + two(i)));
        for (int i = 0; i < 2; ++i) house.push_back(&target("house" + two(i)));
        for (int i = 0; i < 8; ++i) easels.push_back(&target("s\xC3\xB6vale" + two(i)));
        for (auto* t : targets)
            if (t->name().rfind("s\xC3\xB6vale", 0) != 0) t->addSprite().tint = kWhite;
        for (int i = 0; i < 8; ++i) covers.push_back(&object("cover" + two(i), "Cover" + two(i)));

        walker = &scene->addComponent<TapWalker>(*hero, WalkerTable{.switchedColliders = 29, .startsAtPoint = true}, true,
                                                  "PlayerMove");
        walker->bucket = b1;
        walker->palette = b2;
        walker->startPoint = point;
        walker->character = hero;
        walker->nameTag = dia;
        walker->paintTargets = vel::ObjectList(targets);
        walker->walkSpeed = speed;

        paint = &scene->addComponent<PlayerPainter>(*hero, table(), true, "PlayerPaint");
        paint->bucket = b1;
        paint->palette = b2;
        paint->endButton = endButton;
        paint->player = hero;
        paint->trees = vel::ObjectList(trees);
        paint->flowers = vel::ObjectList(flowers);
        paint->houseParts = vel::ObjectList(house);
        paint->easelCovers = vel::ObjectList(covers);
        paint->brush = sight;
    }

    static const PaintTable& table() { return shippedTable<PaintTable>("stage1.json", "PlayerPaint"); }
    // The row of stage 1's table whose target is `name`.
    static const PaintRow& row(const std::string& name) {
        for (const PaintRow& r : table().rows)
            if (r.target.text() == name) return r;
        throw std::runtime_error("no row for " + name);
    }

    vel::Vec2 heroAt() const {
        const vel::Vec3 p = hero->position();
        return {p.x, p.y};
    }
    // Parks a target right on a spot, so that the character overlaps it there.
    static void placeAt(vel::SceneObject& t, vel::Vec2 p) { t.setLocalPosition({p.x, p.y, 0.0f}); }

    bool posing() const { return hero->animator()->get(vel::AnimParam("an2")) && !hero->animator()->get(vel::AnimParam("an1")); }
    std::size_t running() { return rt.scene()->sequences().running(); }
};

}  // namespace game_test
