/*
 * Walks the running scene and writes it as one JSON object: run-wide values first, then each
 * object with its parts and script components, then the log. Object references are written as ids,
 * so the output stays flat however the objects point at each other. Script fields are read through
 * their reflection records, which give a type and a way to reach the value. Every helper writes
 * exactly one value to the shared writer, and a key must come right before it.
 */
#include "engine/dump.hpp"

#include <algorithm>

#include "engine/json_write.hpp"
#include "engine/reflection.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/script_component.hpp"

namespace vel {

namespace {

void vec(JsonWriter& w, Vec2 v) { w.numbers({v.x, v.y}); }
void vec(JsonWriter& w, Vec3 v) { w.numbers({v.x, v.y, v.z}); }
void vec(JsonWriter& w, Rgba c) { w.numbers({c.r, c.g, c.b, c.a}); }

// A null reference becomes JSON null, so its key still has a value and an entry in a list keeps
// its position.
void idOf(JsonWriter& w, const SceneObject* o) {
    if (o) w.string(o->id());
    else w.null();
}

// The field's type picks the cast, so it must match what the address really points to; a wrong
// pairing would read the memory as something else.
void fieldValue(JsonWriter& w, ScriptComponent& c, const FieldInfo& f) {
    // Component fields are reached through getComponent and can do without an address. The other
    // cases dereference this pointer, so they need one.
    void* a = f.address ? f.address(c) : nullptr;
    switch (f.type) {
        case FieldType::Float: return w.number(*static_cast<float*>(a));
        case FieldType::Int: return w.integer(*static_cast<int*>(a));
        case FieldType::Bool: return w.boolean(*static_cast<bool*>(a));
        case FieldType::String: return w.string(*static_cast<std::string*>(a));
        case FieldType::Vec2: return vec(w, *static_cast<Vec2*>(a));
        case FieldType::Vec3: return vec(w, *static_cast<Vec3*>(a));
        case FieldType::Rgba: return vec(w, *static_cast<Rgba*>(a));
        case FieldType::Object: return idOf(w, *static_cast<SceneObject**>(a));
        case FieldType::ObjectList:
            w.beginArray();
            for (SceneObject* o : *static_cast<ObjectList*>(a)) idOf(w, o);
            return w.endArray();
        case FieldType::Component: {
            // A component is named by the id of the object it sits on, or null when the field
            // holds none.
            ScriptComponent* t = f.getComponent(c);
            return idOf(w, t ? &t->object() : nullptr);
        }
        case FieldType::AnimParam: return w.string(std::string(static_cast<AnimParam*>(a)->text()));
    }
    // Reached only by a type value outside the cases above; the key already written still needs a
    // value.
    w.null();
}

// Writes `entries` as members named by `name`: a name given twice keeps its first place and takes
// its last entry's value, as a JSON object can hold a name only once.
template <class T, class Name, class Value>
void uniqueMembers(JsonWriter& w, const std::vector<T>& entries, Name name, Value value) {
    w.beginObject();
    // With entries a=1, b=2, a=3: the first a finds its last twin and writes a:3, b writes 2, and
    // the second a is skipped as already seen. The scans are quadratic, which suits short lists.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string_view n = name(entries[i]);
        bool seen = false;
        for (std::size_t j = 0; j < i && !seen; ++j) seen = name(entries[j]) == n;
        if (seen) continue;
        std::size_t last = i;
        for (std::size_t j = i + 1; j < entries.size(); ++j)
            if (name(entries[j]) == n) last = j;
        w.key(n);
        value(entries[last]);
    }
    w.endObject();
}

void objectEntry(JsonWriter& w, const SceneObject& o) {
    w.beginObject();
    w.key("id").string(o.id());
    w.key("name").string(o.name());
    w.key("tag").string(o.tag());
    w.key("active").boolean(o.activeSelf());
    w.key("activeInHierarchy").boolean(o.activeInHierarchy());
    vec(w.key("position"), o.position());
    vec(w.key("rotation"), o.eulerAngles());
    vec(w.key("scale"), o.localScale());
    idOf(w.key("parent"), o.parent());
    if (const Sprite* s = o.sprite()) {
        vec(w.key("tint"), s->tint);
        w.key("drawOrder").integer(s->drawOrder);
        w.key("image").string(s->image);
    }
    if (const Collider* c = o.collider()) {
        // The collider is written as placed in the scene, not as stored. Under a scale of 3 by 2,
        // a box of 2 by 1 comes out as 6 by 2, while a circle of radius 0.5 follows the larger
        // axis and comes out as 1.5.
        w.key("collider").beginObject();
        w.key("enabled").boolean(c->enabled());
        w.key("shape").string(c->shape == ColliderShape::Box ? "box" : "circle");
        const auto pl = o.placement2D();
        vec(w.key("center"), o.transformPoint2D(c->offset));
        if (c->shape == ColliderShape::Box) w.key("size").numbers({c->size.x * pl.scale.x, c->size.y * pl.scale.y});
        else w.key("radius").number(c->radius * std::max(pl.scale.x, pl.scale.y));
        w.endObject();
    }
    if (const Animator* a = o.animator()) {
        // Only the key is written here; uniqueMembers supplies the object that is its value.
        w.key("animator");
        uniqueMembers(
            w, a->params(), [](const auto& p) -> std::string_view { return p.first; },
            [&](const auto& p) { w.boolean(p.second); });
        if (a->controller()) w.key("animState").string(a->stateName());
    }
    if (const Button* b = o.button()) {
        w.key("button").beginArray();
        for (const auto& binding : b->onPress) w.string(binding.className + "." + binding.handler);
        w.endArray();
    }
    if (const Label* l = o.label()) w.key("label").string(l->text);
    w.key("components").beginArray();
    for (const auto& c : o.components()) {
        w.beginObject();
        const ClassInfo* info = c->classInfo();
        // A component without class info is still listed, under "?" and with an empty fields
        // object, so its enabled state is not lost.
        w.key("class").string(info ? std::string_view(info->name) : "?");
        w.key("enabled").boolean(c->enabled());
        static const std::vector<FieldInfo> kNoFields;
        uniqueMembers(
            w.key("fields"), info ? info->fields : kNoFields, [](const FieldInfo& f) -> std::string_view { return f.name; },
            [&](const FieldInfo& f) { fieldValue(w, *c, f); });
        w.endObject();
    }
    w.endArray();
    w.endObject();
}

}  // namespace

std::string dumpState(const Runtime& rt, std::string_view interruptedBy) {
    std::string out;
    JsonWriter w(out);
    w.beginObject();
    if (!interruptedBy.empty()) w.key("interrupted").string(interruptedBy);
    w.key("scene").integer(rt.activeSceneIndex());
    w.key("frame").integer(rt.frameCount());
    w.key("timeScale").number(rt.timeScale());
    w.key("objects").beginArray();
    // Without a scene the array is still opened and closed, so a reader finds an empty list and
    // not a missing key.
    if (Scene* s = rt.scene())
        for (const auto& o : s->objects()) objectEntry(w, *o);
    w.endArray();
    // The kept lines: the first ones, then the last ones, and how many were left out between.
    w.key("log").beginArray();
    for (const std::string& line : rt.logLines()) w.string(line);
    w.endArray();
    w.key("logDropped").integer(rt.logDropped());
    w.endObject();
    return out;
}

}  // namespace vel
