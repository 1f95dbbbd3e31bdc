#include "engine/dump.hpp"

#include <nlohmann/json.hpp>

#include "engine/reflection.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/script_component.hpp"

namespace vel {

using Json = nlohmann::ordered_json;

namespace {

Json arr(Vec2 v) { return Json::array({v.x, v.y}); }
Json arr(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
Json arr(Rgba c) { return Json::array({c.r, c.g, c.b, c.a}); }
Json idOf(const SceneObject* o) { return o ? Json(o->id()) : Json(nullptr); }

Json fieldValue(ScriptComponent& c, const FieldInfo& f) {
    void* a = f.address ? f.address(c) : nullptr;
    switch (f.type) {
        case FieldType::Float: return *static_cast<float*>(a);
        case FieldType::Int: return *static_cast<int*>(a);
        case FieldType::Bool: return *static_cast<bool*>(a);
        case FieldType::String: return *static_cast<std::string*>(a);
        case FieldType::Vec2: return arr(*static_cast<Vec2*>(a));
        case FieldType::Vec3: return arr(*static_cast<Vec3*>(a));
        case FieldType::Rgba: return arr(*static_cast<Rgba*>(a));
        case FieldType::Object: return idOf(*static_cast<SceneObject**>(a));
        case FieldType::ObjectList: {
            Json out = Json::array();
            for (SceneObject* o : *static_cast<ObjectList*>(a)) out.push_back(idOf(o));
            return out;
        }
        case FieldType::Component: {
            ScriptComponent* t = f.getComponent(c);
            return t ? Json(t->object().id()) : Json(nullptr);
        }
        case FieldType::AnimParam: return static_cast<AnimParam*>(a)->text();
    }
    return nullptr;
}

Json objectEntry(const SceneObject& o) {
    Json j;
    j["id"] = o.id();
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["active"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    j["position"] = arr(o.position());
    j["rotation"] = arr(o.eulerAngles());
    j["scale"] = arr(o.localScale());
    j["parent"] = idOf(o.parent());
    if (const Sprite* s = o.sprite()) {
        j["tint"] = arr(s->tint);
        j["drawOrder"] = s->drawOrder;
        j["image"] = s->image;
    }
    if (const Collider* c = o.collider()) {
        Json cj;
        cj["enabled"] = c->enabled();
        cj["shape"] = c->shape == ColliderShape::Box ? "box" : "circle";
        const auto pl = o.placement2D();
        cj["center"] = arr(o.transformPoint2D(c->offset));
        if (c->shape == ColliderShape::Box) cj["size"] = Json::array({c->size.x * pl.scale.x, c->size.y * pl.scale.y});
        else cj["radius"] = c->radius * std::max(pl.scale.x, pl.scale.y);
        j["collider"] = cj;
    }
    if (const Animator* a = o.animator()) {
        Json aj = Json::object();
        for (const auto& [name, value] : a->params()) aj[name] = value;
        j["animator"] = aj;
        if (a->controller()) j["animState"] = a->stateName();
    }
    if (const Button* b = o.button()) {
        Json bj = Json::array();
        for (const auto& binding : b->onPress) bj.push_back(binding.className + "." + binding.handler);
        j["button"] = bj;
    }
    if (const Label* l = o.label()) j["label"] = l->text;
    Json comps = Json::array();
    for (const auto& c : o.components()) {
        Json cj;
        const ClassInfo* info = c->classInfo();
        cj["class"] = info ? info->name : "?";
        cj["enabled"] = c->enabled();
        Json fields = Json::object();
        if (info)
            for (const auto& f : info->fields) fields[f.name] = fieldValue(*c, f);
        cj["fields"] = fields;
        comps.push_back(cj);
    }
    j["components"] = comps;
    return j;
}

// Puts arrays of plain numbers on one line: [0.0, 1.5, 0.0] reads better than a column.
std::string compactNumberArrays(const std::string& in) {
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '"') {   // strings are copied untouched
            out += in[i++];
            for (; i < in.size() && in[i] != '"'; ++i) {
                if (in[i] == '\\' && i + 1 < in.size()) out += in[i++];
                out += in[i];
            }
            if (i < in.size()) out += in[i];
            continue;
        }
        if (in[i] != '[') {
            out += in[i];
            continue;
        }
        std::size_t end = i + 1;
        bool numeric = true, any = false;
        for (; end < in.size() && in[end] != ']'; ++end) {
            const char c = in[end];
            if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E') any = true;
            else if (c != ',' && c != ' ' && c != '\n') {
                numeric = false;
                break;
            }
        }
        if (!numeric || !any || end >= in.size()) {
            out += in[i];
            continue;
        }
        out += '[';
        bool pendingSep = false;
        for (std::size_t k = i + 1; k < end; ++k) {
            const char c = in[k];
            if (c == ' ' || c == '\n') continue;
            if (c == ',') {
                pendingSep = true;
                continue;
            }
            if (pendingSep) out += ", ";
            pendingSep = false;
            out += c;
        }
        out += ']';
        i = end;
    }
    return out;
}

}  // namespace

std::string dumpState(const Runtime& rt, std::string_view interruptedBy) {
    Json j;
    if (!interruptedBy.empty()) j["interrupted"] = std::string(interruptedBy);
    j["scene"] = rt.activeSceneIndex();
    j["frame"] = rt.frameCount();
    j["timeScale"] = rt.timeScale();
    Json objs = Json::array();
    if (Scene* s = rt.scene())
        for (const auto& o : s->objects()) objs.push_back(objectEntry(*o));
    j["objects"] = objs;
    // The kept lines: the first ones, then the last ones, and how many were left out between.
    j["log"] = rt.logLines();
    j["logDropped"] = rt.logDropped();
    return compactNumberArrays(j.dump(1));
}

}  // namespace vel
