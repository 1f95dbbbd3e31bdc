/*
 * Generates a repeatable crowd of sprites for the benchmarks, in two forms: objects created
 * directly in a scene, with optional callbacks that can add to some of them, and JSON text for the
 * scene loader. Each builder starts its own Layout from the same fixed seed and takes its numbers
 * from it in sequence, so adding, removing or moving a draw changes what comes after it. The two
 * forms share prop pictures and the range of tints, not the same arrangement.
 */
#include "synthetic_scene.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/scene_object.hpp"

namespace bench {

namespace {

constexpr std::array<const char*, 16> kPropImages = {
    "art/targets/tree_round.svg",   "art/targets/tree_apple.svg",   "art/targets/tree_pine.svg",
    "art/targets/flower_daisy.svg", "art/targets/flower_sun.svg",   "art/targets/flower_tulip.svg",
    "art/targets/house_wall.svg",   "art/targets/house_roof.svg",   "art/targets/easel.svg",
    "art/targets/cover.svg",        "art/targets/hidden_cart.svg",  "art/targets/hidden_well.svg",
    "art/props/fence.svg",          "art/props/lamp_post.svg",      "art/props/paint_bucket.svg",
    "art/props/sleep_zone.svg"};
constexpr std::array<const char*, 3> kWalkerImages = {"art/characters/girl_walk_0.svg", "art/props/brush.svg",
                                                      "art/props/palette.svg"};
constexpr const char* kBackdrop = "art/backdrops/farm_backdrop.svg";

// With the camera and backdrop these make 1 + 1 + 10 * 3 + 89 + 45 * 4 = 301 objects, of which 300
// have sprites, and 10 + 89 + 21 = 120 colliders.
constexpr int kWalkers = 10;
constexpr int kLooseProps = 89;      // each with a collider
constexpr int kGroups = 45;          // parent + three children
constexpr int kGroupColliders = 21;  // on the first group parents
constexpr int kTickers = 20;

// Plain numbers for both the code-built and the text scene.
struct Layout {
    std::mt19937 rng{20240611u};
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    // The distribution includes both ends, hence n - 1; n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    // Braces evaluate left to right, so the four draws come in a fixed order. Alpha stays below 1,
    // so sprites with these tints need blending.
    std::array<float, 4> tint() { return {uniform(0.3f, 1.0f), uniform(0.3f, 1.0f), uniform(0.3f, 1.0f), uniform(0.55f, 0.95f)}; }
};

}  // namespace

SceneCounts buildSyntheticScene(vel::Scene& scene, const std::function<void(vel::SceneObject&)>& addWalker,
                                const std::function<void(vel::SceneObject&)>& addTicker) {
    Layout L;
    SceneCounts n;
    vel::AssetStore& assets = scene.runtime().assets();
    int ids = 0;
    std::vector<std::string> pictures;   // named once each, for the renderer's prepare()
    auto make = [&](const char* name) -> vel::SceneObject& {
        ++n.objects;
        return scene.createObject("o" + std::to_string(ids++), name);
    };
    auto sprite = [&](vel::SceneObject& o, const char* image, int order) {
        vel::Sprite& s = o.addSprite();
        s.image = image;
        if (std::find(pictures.begin(), pictures.end(), s.image) == pictures.end()) pictures.push_back(s.image);
        s.size = assets.naturalSize(image);
        const auto t = L.tint();
        s.tint = {t[0], t[1], t[2], t[3]};
        s.drawOrder = order;
        ++n.sprites;
    };
    auto collider = [&](vel::SceneObject& o, vel::ColliderShape shape, vel::Vec2 size) {
        vel::Collider& c = o.addCollider();
        c.shape = shape;
        c.size = size;
        c.radius = 0.5f * size.x;
        ++n.colliders;
    };

    vel::SceneObject& cam = make("Main Camera");
    cam.setTag("MainCamera");
    vel::Camera& c = cam.addCamera();
    c.orthoHalfHeight = 5.0f;
    c.logicalSize = {1280.0f, 720.0f};

    vel::SceneObject& back = make("Farm");
    sprite(back, kBackdrop, 0);
    // The sprite helper gave the backdrop a random alpha like the others; it is set back to
    // opaque.
    back.sprite()->tint.a = 1.0f;

    for (int i = 0; i < kWalkers; ++i) {
        vel::SceneObject& w = make("Walker");
        w.setLocalPosition({L.uniform(-kHalfW, kHalfW), L.uniform(-kHalfH, kHalfH), 0.0f});
        sprite(w, kWalkerImages[0], 5);
        for (int k = 1; k <= 2; ++k) {
            vel::SceneObject& part = make(k == 1 ? "sight" : "palette");
            part.setParent(&w, false);
            part.setLocalPosition({0.35f * static_cast<float>(k), 0.2f, 0.0f});
            sprite(part, kWalkerImages[static_cast<std::size_t>(k)], 6);
            ++n.parented;
        }
        collider(w, vel::ColliderShape::Circle, {0.6f, 0.6f});
        // Called once the walker has its parts, sprite and collider, so the callback can rely on
        // them; an empty function is skipped.
        if (addWalker) addWalker(w);
    }

    int tickers = 0;
    vel::Vec3 last{};
    for (int i = 0; i < kLooseProps; ++i) {
        vel::SceneObject& p = make("Prop");
        // Every fifth prop sits over the one before it, so some colliders overlap for good.
        const vel::Vec3 pos = (i % 5 == 4) ? vel::Vec3{last.x + 0.3f, last.y + 0.2f, 0.0f}
                                           : vel::Vec3{L.uniform(-kHalfW, kHalfW), L.uniform(-kHalfH, kHalfH), 0.0f};
        // Kept for the next prop: i = 4 lands at the position of i = 3 plus (0.3, 0.2). The first
        // prop is placed at random, so the zero start value is not used.
        last = pos;
        p.setLocalPosition(pos);
        const float s = L.uniform(0.5f, 1.1f);
        p.setLocalScale({s, s, 1.0f});
        // Orders 1 to 4 put props above the backdrop at 0 and below the walkers at 5 and 6.
        sprite(p, kPropImages[static_cast<std::size_t>(L.pick(kPropImages.size()))], 1 + L.pick(4));
        collider(p, vel::ColliderShape::Box, {p.sprite()->size.x * 0.8f, p.sprite()->size.y * 0.8f});
        // i = 1, 5 and so on up to 85 gives 22 candidates, so the cap of 20 is what ends it, after
        // i = 77.
        if (addTicker && tickers < kTickers && i % 4 == 1) {
            addTicker(p);
            ++tickers;
        }
    }

    for (int g = 0; g < kGroups; ++g) {
        vel::SceneObject& parent = make("Group");
        parent.setLocalPosition({L.uniform(-kHalfW, kHalfW), L.uniform(-kHalfH, kHalfH), 0.0f});
        parent.setLocalScale({0.8f, 0.8f, 1.0f});
        sprite(parent, kPropImages[static_cast<std::size_t>(L.pick(kPropImages.size()))], 1 + L.pick(4));
        if (g < kGroupColliders)
            collider(parent, vel::ColliderShape::Box, {parent.sprite()->size.x * 0.8f, parent.sprite()->size.y * 0.8f});
        for (int k = 0; k < 3; ++k) {
            vel::SceneObject& ch = make("Piece");
            ch.setParent(&parent, false);
            ch.setLocalPosition({L.uniform(-0.8f, 0.8f), L.uniform(-0.6f, 0.6f), 0.0f});
            const float s = L.uniform(0.4f, 0.9f);
            ch.setLocalScale({s, s, 1.0f});
            sprite(ch, kPropImages[static_cast<std::size_t>(L.pick(kPropImages.size()))], L.pick(6));
            ++n.parented;
        }
    }
    scene.setPictures(std::move(pictures));
    return n;
}

// The sprites argument counts the backdrop, so 300 gives the camera, the backdrop and 299 props.
// Each piece is formatted in buf, where snprintf cuts off text past 511 characters, so a longer
// format needs a bigger buffer to keep the JSON whole.
std::string syntheticSceneJson(int sprites) {
    Layout L;
    std::string out;
    out.reserve(static_cast<std::size_t>(sprites) * 260);
    char buf[512];
    out += "{\"comment\": \"benchmark scene\", \"objects\": [\n";
    out += R"({"id": "camera", "name": "Main Camera", "tag": "MainCamera", "camera": {"halfHeight": 5, "logicalSize": [1280, 720]}})";
    // The camera was written without a comma; each later object brings its own in front, so none
    // trails at the end.
    std::snprintf(buf, sizeof buf, ",\n{\"id\": \"back\", \"name\": \"Farm\", \"sprite\": {\"image\": \"%s\", \"order\": 0}}", kBackdrop);
    out += buf;
    int colliders = 0;
    for (int i = 1; i < sprites; ++i) {
        const char* image = kPropImages[static_cast<std::size_t>(L.pick(kPropImages.size()))];
        const auto t = L.tint();
        // Past 100, i = 101, 102 and 103 hang from o100, and 104 is a root again. The parent's
        // index is a multiple of 4, so it is written before its children and is never a child
        // itself.
        const bool child = i % 4 != 0 && i > 100;
        const int parent = i - i % 4;
        std::snprintf(buf, sizeof buf,
                      ",\n{\"id\": \"o%d\", \"name\": \"Prop%d\", \"position\": [%.3f, %.3f, 0], \"scale\": [%.2f, %.2f, 1], "
                      "\"sprite\": {\"image\": \"%s\", \"tint\": [%.3f, %.3f, %.3f, %.3f], \"order\": %d}",
                      i, i, L.uniform(-kHalfW, kHalfW), L.uniform(-kHalfH, kHalfH), L.uniform(0.5f, 1.1f),
                      L.uniform(0.5f, 1.1f), image, t[0], t[1], t[2], t[3], L.pick(6));
        out += buf;
        if (child) {
            std::snprintf(buf, sizeof buf, ", \"parent\": \"o%d\"", parent);
            out += buf;
        }
        // Skips one prop in five; at four colliders per five props the cap of 120 is reached at i
        // = 150.
        if (colliders < 120 && i % 5 != 3) {
            out += R"(, "collider": {"shape": "box", "size": [0.9, 1.2]})";
            ++colliders;
        }
        out += "}";
    }
    out += "\n]}\n";
    return out;
}

}  // namespace bench
