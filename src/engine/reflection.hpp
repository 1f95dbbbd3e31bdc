#pragma once
// What each component class tells the scene loader: its fields and its public handlers.
//
// In the class's own .cpp file:
//
//   void PlayerMove::describe(vel::ClassBuilder<PlayerMove>& b) {
//       b.field("speed", &PlayerMove::speed);
//       b.field("colls", &PlayerMove::colls).atLeast(29).eachNeeds(vel::kCollider, 29);
//       b.field("player", &PlayerMove::player).needs(vel::kAnimator);
//       b.handler("colliderOpen", &PlayerMove::colliderOpen);
//   }
//   VEL_REGISTER_COMPONENT(PlayerMove)
//
// What a class reads of the objects it references is declared beside the field (needs, eachNeeds,
// carries, usesParams), what it reads of its own object and of the scene on the class (needsOwn,
// usesOwnParams, looksUp, needsTag, needsZone); the loader refuses a scene that does not provide
// it. Animation parameters and zone names are handles (engine/interned.hpp) that the loader
// checks, so nothing is looked up by name in a frame.

#include <algorithm>
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/interned.hpp"
#include "engine/math.hpp"
#include "engine/object_list.hpp"

namespace vel {

class ScriptComponent;
class SceneObject;

enum class FieldType { Float, Int, Bool, String, Vec2, Vec3, Rgba, Object, ObjectList, Component, AnimParam };

const char* fieldTypeName(FieldType t);

// Parts of a scene object that a component uses, as a set of bits.
using Parts = unsigned;
inline constexpr Parts kCollider = 1u << 0;
inline constexpr Parts kSprite = 1u << 1;
inline constexpr Parts kAnimator = 1u << 2;
inline constexpr Parts kCamera = 1u << 3;
inline constexpr Parts kSound = 1u << 4;
inline constexpr Parts kLabel = 1u << 5;

// For lists whose every entry is used, however many the scene gives.
inline constexpr std::size_t kEveryEntry = static_cast<std::size_t>(-1);

// The first part of `parts` that `obj` lacks, or 0.
Parts missingPart(const SceneObject& obj, Parts parts);
// "collider", "sprite", "animation controller", "camera".
const char* partName(Parts part);

// Animation parameters that a class sets or reads on an animator: a list defined at namespace
// scope, or a handle the component holds (read from the component once its fields are set).
struct ParamUse {
    const AnimParams* list = nullptr;
    std::function<const AnimParam*(const ScriptComponent&)> held;
    bool adds = false;   // parameters the controller need not have: the animator adds them
};

// A zone the class reacts to in contacts, as the handle it compares: some object of the scene
// bears the name and has a collider.
struct ZoneNeed {
    std::function<ObjectName(const ScriptComponent&)> name;
};

struct FieldInfo {
    std::string name;
    FieldType type = FieldType::Float;
    std::string componentClass;          // for Component fields: the class the reference must have
    std::size_t minLength = 0;           // for ObjectList fields
    bool optional = false;               // references may be left out or null
    Parts needs = 0;                     // parts the referenced object has (lists: each of the first needsCount entries)
    std::size_t needsCount = 0;
    std::string carries;                 // a component class the referenced object (or entry) carries
    double low = 0.0, high = 0.0;        // numbers: the range the class can use, when low < high
    std::vector<ParamUse> params;        // on the referenced object's animator
    // Raw access to the member, by type.
    std::function<void*(ScriptComponent&)> address;
    // Component references are stored and read through these.
    std::function<bool(ScriptComponent&, ScriptComponent*)> setComponent;
    std::function<ScriptComponent*(ScriptComponent&)> getComponent;
};

struct HandlerInfo {
    std::string name;
    std::function<void(ScriptComponent&)> invoke;
};

struct TagNeed {
    std::string tag;
    Parts parts = 0;
    bool activeAtLoad = true;   // false: the class finds nothing as well, until the object shows
    std::vector<ParamUse> params;   // on the animator of each object that bears the tag
};

struct ClassInfo {
    std::string name;
    std::function<std::unique_ptr<ScriptComponent>()> create;
    bool hearsContacts = true;           // has its own contact hooks
    std::vector<FieldInfo> fields;
    std::vector<HandlerInfo> handlers;
    Parts ownNeeds = 0;                  // parts of the component's own object that it uses
    std::vector<std::string> looksUp;    // classes it finds on its own object by name
    std::vector<TagNeed> tags;           // tags it looks up in the scene
    std::vector<ParamUse> ownParams;     // on its own object's animator
    std::vector<ZoneNeed> zones;         // zones it must be able to meet

    const FieldInfo* findField(std::string_view n) const;
    const HandlerInfo* findHandler(std::string_view n) const;
};

class ComponentRegistry {
public:
    static ComponentRegistry& instance();
    void add(ClassInfo info);
    const ClassInfo* find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::vector<std::unique_ptr<ClassInfo>> classes_;
};

// A registered class, found by name when its holder is made, so that finding a component of it
// compares pointers. Every class registers before main: a component's member may hold one, a
// variable at namespace scope may not.
class ClassRef {
public:
    ClassRef() = default;
    explicit ClassRef(std::string_view name)
        : info_(name.empty() ? nullptr : ComponentRegistry::instance().find(name)) {}
    const ClassInfo* info() const { return info_; }

private:
    const ClassInfo* info_ = nullptr;
};

class FieldRef {
public:
    explicit FieldRef(FieldInfo& f) : f_(f) {}
    FieldRef& atLeast(std::size_t n) {
        f_.minLength = n;
        return *this;
    }
    // The scene may leave this reference out (the class does not use it on every stage).
    FieldRef& optional() {
        f_.optional = true;
        return *this;
    }
    // The referenced object has these parts.
    FieldRef& needs(Parts parts) {
        f_.needs |= parts;
        f_.needsCount = std::max<std::size_t>(f_.needsCount, 1);
        return *this;
    }
    // Each of the first `count` entries of the list (kEveryEntry: all of them) has these parts.
    FieldRef& eachNeeds(Parts parts, std::size_t count) {
        if (count == 0) return *this;
        f_.needs |= parts;
        f_.needsCount = std::max(f_.needsCount, count);
        return *this;
    }
    // The referenced object carries a component of this registered class (lists: the entries that
    // eachNeeds names, or every entry).
    FieldRef& carries(std::string_view className) {
        f_.carries = className;
        return *this;
    }
    // A number the class can use only within [low, high].
    FieldRef& within(double low, double high) {
        f_.low = low;
        f_.high = high;
        return *this;
    }
    // The class sets or reads these parameters on the referenced object's animator: its
    // controller has each of them. The list is kept by reference.
    FieldRef& usesParams(const AnimParams& list) {
        f_.params.push_back(ParamUse{&list, {}, false});
        return *this;
    }
    FieldRef& usesParams(const AnimParams&&) = delete;
    // The same for a handle the component holds (say, one a scene field names).
    template <class B>
        requires std::derived_from<B, ScriptComponent>
    FieldRef& usesParam(AnimParam B::*member) {
        f_.params.push_back(
            ParamUse{nullptr, [member](const ScriptComponent& c) { return &(static_cast<const B&>(c).*member); }, false});
        return *this;
    }
    // Parameters the class sets although the controller lacks them and no transition reads
    // them: the animator gets a place for each (shown once set).
    FieldRef& addsParams(const AnimParams& list) {
        f_.params.push_back(ParamUse{&list, {}, true});
        return *this;
    }
    FieldRef& addsParams(const AnimParams&&) = delete;

private:
    FieldInfo& f_;
};

class TagRef {
public:
    explicit TagRef(TagNeed& t) : t_(t) {}
    // Parameters set or read on the animator of the object found by the tag; every object that
    // bears the tag has them.
    TagRef& usesParams(const AnimParams& list) {
        t_.params.push_back(ParamUse{&list, {}, false});
        return *this;
    }
    TagRef& usesParams(const AnimParams&&) = delete;

private:
    TagNeed& t_;
};

template <class C>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class F, class B>
        requires std::derived_from<C, B>
    FieldRef field(const char* name, F B::*member) {
        FieldInfo f;
        f.name = name;
        if constexpr (std::is_same_v<F, float>) f.type = FieldType::Float;
        else if constexpr (std::is_same_v<F, int>) f.type = FieldType::Int;
        else if constexpr (std::is_same_v<F, bool>) f.type = FieldType::Bool;
        else if constexpr (std::is_same_v<F, std::string>) f.type = FieldType::String;
        else if constexpr (std::is_same_v<F, Vec2>) f.type = FieldType::Vec2;
        else if constexpr (std::is_same_v<F, Vec3>) f.type = FieldType::Vec3;
        else if constexpr (std::is_same_v<F, Rgba>) f.type = FieldType::Rgba;
        else if constexpr (std::is_same_v<F, SceneObject*>) f.type = FieldType::Object;
        else if constexpr (std::is_same_v<F, ObjectList>) f.type = FieldType::ObjectList;
        else if constexpr (std::is_same_v<F, AnimParam>) f.type = FieldType::AnimParam;
        else if constexpr (std::is_pointer_v<F> &&
                           std::derived_from<std::remove_pointer_t<F>, ScriptComponent>) {
            using Target = std::remove_pointer_t<F>;
            f.type = FieldType::Component;
            f.componentClass = Target::kClassName;
            f.setComponent = [member](ScriptComponent& c, ScriptComponent* v) {
                auto* t = dynamic_cast<Target*>(v);
                if (v && !t) return false;
                static_cast<C&>(c).*member = t;
                return true;
            };
            f.getComponent = [member](ScriptComponent& c) -> ScriptComponent* {
                return static_cast<C&>(c).*member;
            };
        } else {
            static_assert(sizeof(F) == 0, "unsupported field type");
        }
        if constexpr (!std::is_pointer_v<F> || std::is_same_v<F, SceneObject*>) {
            f.address = [member](ScriptComponent& c) -> void* {
                return &(static_cast<C&>(c).*member);
            };
        }
        info_.fields.push_back(std::move(f));
        return FieldRef(info_.fields.back());
    }

    // The component uses these parts of its own object.
    void needsOwn(Parts parts) { info_.ownNeeds |= parts; }
    // The component finds a component of its own object by class name; the class must exist.
    // An empty name looks up nothing.
    void looksUp(std::string_view className) {
        if (!className.empty()) info_.looksUp.emplace_back(className);
    }
    // The component looks up an object by tag; the scene has one, and every object that bears the
    // tag has these parts.
    TagRef needsTag(std::string_view tag, Parts parts) {
        info_.tags.push_back(TagNeed{std::string(tag), parts, true, {}});
        return TagRef(info_.tags.back());
    }
    // The same for a class that copes with finding nothing (the object may show only later): some
    // object of the scene bears the tag, active or not, and has these parts.
    TagRef mayNeedTag(std::string_view tag, Parts parts) {
        info_.tags.push_back(TagNeed{std::string(tag), parts, false, {}});
        return TagRef(info_.tags.back());
    }
    // Parameters the component sets or reads on its own object's animator (kept by reference).
    void usesOwnParams(const AnimParams& list) { info_.ownParams.push_back(ParamUse{&list, {}, false}); }
    void usesOwnParams(const AnimParams&&) = delete;
    // A zone the component reacts to touching, by the handle it compares: the scene has an
    // object of that name with a collider. (A zone that a stage may lack is not declared.)
    template <class B>
        requires std::derived_from<C, B>
    void needsZone(ObjectName B::*member) {
        info_.zones.push_back(ZoneNeed{[member](const ScriptComponent& c) { return static_cast<const C&>(c).*member; }});
    }
    // The same for a handle defined at namespace scope (or a static member), kept by reference.
    void needsZone(const ObjectName& name) {
        info_.zones.push_back(ZoneNeed{[&name](const ScriptComponent&) { return name; }});
    }
    void needsZone(const ObjectName&&) = delete;

    template <class B>
        requires std::derived_from<C, B>
    void handler(const char* name, void (B::*fn)()) {
        info_.handlers.push_back(HandlerInfo{name, [fn](ScriptComponent& c) { (static_cast<C&>(c).*fn)(); }});
    }

private:
    ClassInfo& info_;
};

}  // namespace vel

// Inside the class body: names the class for the loader and declares describe().
#define VEL_COMPONENT(T)                                  \
public:                                                   \
    static constexpr const char* kClassName = #T;         \
    static void describe(::vel::ClassBuilder<T>& b);      \
                                                          \
private:


// In the class's .cpp file, once.
#define VEL_REGISTER_COMPONENT(T)                                                        \
    namespace {                                                                          \
    const bool velRegistered_##T = [] {                                                  \
        ::vel::ClassInfo info;                                                           \
        info.name = T::kClassName;                                                       \
        info.create = [] { return std::unique_ptr<::vel::ScriptComponent>(new T()); };   \
        info.hearsContacts = ::vel::classHearsContacts<T>();                             \
        ::vel::ClassBuilder<T> builder(info);                                            \
        T::describe(builder);                                                            \
        ::vel::ComponentRegistry::instance().add(std::move(info));                       \
        return true;                                                                     \
    }();                                                                                 \
    }
