#include "engine/reflection.hpp"

#include <algorithm>

#include "engine/scene_object.hpp"

namespace vel {

const char* fieldTypeName(FieldType t) {
    switch (t) {
        case FieldType::Float: return "a number";
        case FieldType::Int: return "a whole number";
        case FieldType::Bool: return "true or false";
        case FieldType::String: return "a string";
        case FieldType::Vec2: return "an array of 2 numbers";
        case FieldType::Vec3: return "an array of 3 numbers";
        case FieldType::Rgba: return "an array of 4 numbers in 0..1";
        case FieldType::Object: return "an object id (string) or null";
        case FieldType::ObjectList: return "an array of object ids";
        case FieldType::Component: return "an object id whose object carries the component";
        case FieldType::AnimParam: return "the name of an animation parameter";
    }
    return "?";
}

Parts missingPart(const SceneObject& obj, Parts parts) {
    if ((parts & kCollider) && !obj.collider()) return kCollider;
    if ((parts & kSprite) && !obj.sprite()) return kSprite;
    if ((parts & kAnimator) && !obj.animator()) return kAnimator;
    if ((parts & kCamera) && !obj.camera()) return kCamera;
    if ((parts & kSound) && !const_cast<SceneObject&>(obj).sound()) return kSound;
    if ((parts & kLabel) && !obj.label()) return kLabel;
    return 0;
}

const char* partName(Parts part) {
    switch (part) {
        case kCollider: return "collider";
        case kSprite: return "sprite";
        case kAnimator: return "animation controller";
        case kCamera: return "camera";
        case kSound: return "sound";
        case kLabel: return "label";
    }
    return "?";
}

const FieldInfo* ClassInfo::findField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const HandlerInfo* ClassInfo::findHandler(std::string_view n) const {
    for (const auto& h : handlers)
        if (h.name == n) return &h;
    return nullptr;
}

ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry registry;
    return registry;
}

bool ComponentRegistry::add(const char* name, Describe describe) {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    entries_.push_back({name, describe, nullptr});
    return true;
}

const ClassInfo* ComponentRegistry::find(std::string_view name) const {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (Entry& e : entries_) {
        if (e.name != name) continue;
        if (!e.info) {
            auto info = std::make_unique<ClassInfo>();
            info->name = e.name;
            e.describe(*info);
            e.info = std::move(info);
        }
        return e.info.get();
    }
    return nullptr;
}

std::vector<std::string> ComponentRegistry::names() const {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const Entry& e : entries_) out.emplace_back(e.name);
    std::sort(out.begin(), out.end());
    return out;
}

std::unique_ptr<ClassInfo> classForTable(const ClassInfo& registered, std::shared_ptr<const void> table) {
    auto info = std::make_unique<ClassInfo>(registered);
    info->fields.clear();
    info->handlers.clear();
    info->looksUp.clear();
    info->tags.clear();
    info->ownNeeds = 0;
    info->ownParams.clear();
    info->zones.clear();
    info->stageTable = std::move(table);
    info->registered = &registered;
    registered.stage->describeFor(*info, info->stageTable.get());
    return info;
}

}  // namespace vel
