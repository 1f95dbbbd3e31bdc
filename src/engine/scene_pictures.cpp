/*
 * Collects the image paths a scene names: each object's sprite image, then the frames of its
 * animator controller, which is read from a file of its own. Objects are first completed from
 * their templates, so inherited sprites and controllers count. The list keeps the order of first
 * mention without repeats, and an object or controller that cannot be resolved is skipped without
 * an error.
 */
#include "engine/scene_pictures.hpp"

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "engine/assets.hpp"
#include "engine/json_doc.hpp"
#include "engine/limits.hpp"

namespace vel {

namespace {

constexpr std::size_t kMaxTemplateNesting = 8;   // as the loader allows

// The object with its templates laid under it, or null when the chain cannot be followed.
const JsonValue* expanded(JsonDoc& doc, const JsonValue& o, const JsonValue& templates, std::vector<std::string_view>& via) {
    if (!o.isObject()) return nullptr;
    if (!o.has("template")) return &o;
    const JsonValue& t = o["template"];
    if (!t.isString() || !templates.has(t.text())) return nullptr;
    // The names followed so far for one object are in via. A name met twice, as in A on B on A,
    // ends the chain, and so does a ninth template; the object then adds no pictures, not even its
    // own sprite.
    if (std::find(via.begin(), via.end(), t.text()) != via.end() || via.size() >= kMaxTemplateNesting) return nullptr;
    via.push_back(t.text());
    const JsonValue* base = expanded(doc, templates[t.text()], templates, via);
    return base ? &doc.merged(*base, o, "template") : nullptr;
}

}  // namespace

std::vector<std::string> scenePictures(const AssetStore& assets, JsonDoc& scene) {
    std::vector<std::string> pictures;
    std::unordered_set<std::string> named;
    auto add = [&](const JsonValue& v) {
        if (v.isString() && !v.text().empty() && named.insert(v.asString()).second) pictures.push_back(v.asString());
    };
    std::unordered_set<std::string> controllersRead;   // their frames are named already
    const JsonValue& root = scene.root();
    const JsonValue& templates = root["templates"];
    for (const JsonValue& raw : root["objects"].items()) {
        std::vector<std::string_view> via;
        const JsonValue* o = expanded(scene, raw, templates, via);
        if (!o) continue;
        add((*o)["sprite"]["image"]);
        const JsonValue& controller = (*o)["animator"]["controller"];
        // The name is recorded before the file is read, so a controller that fails to load is not
        // tried again for a later object.
        if (!controller.isString() || !controllersRead.insert(controller.asString()).second) continue;
        std::string text, why;
        if (!assets.readText(controller.text(), kControllerFile, text, why)) continue;
        std::unique_ptr<JsonDoc> doc;
        try {
            doc = std::make_unique<JsonDoc>(text, kMaxJsonDepth);
        } catch (const JsonError&) {
            continue;
        }
        for (const JsonValue& state : doc->root()["states"].items())
            for (const JsonValue& frame : state["frames"].items()) add(frame);
    }
    return pictures;
}

}  // namespace vel
