#pragma once
// What each component class tells the scene loader: its fields and its public handlers.
//
// In the class's own .cpp file:
//
//   void PlayerMove::describe(vel::ClassBuilder<PlayerMove>& b) {
//       b.field("speed", &PlayerMove::speed);
//       b.field("colls", &PlayerMove::colls).atLeast(29);
//       b.handler("colliderOpen", &PlayerMove::colliderOpen);
//   }
//   VEL_REGISTER_COMPONENT(PlayerMove)

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/math.hpp"
#include "engine/object_list.hpp"

namespace vel {

class ScriptComponent;
class SceneObject;

enum class FieldType { Float, Int, Bool, String, Vec2, Vec3, Rgba, Object, ObjectList, Component };

const char* fieldTypeName(FieldType t);

struct FieldInfo {
    std::string name;
    FieldType type = FieldType::Float;
    std::string componentClass;          // for Component fields: the class the reference must have
    std::size_t minLength = 0;           // for ObjectList fields
    bool optional = false;               // references may be left out or null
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

struct ClassInfo {
    std::string name;
    std::function<std::unique_ptr<ScriptComponent>()> create;
    std::vector<FieldInfo> fields;
    std::vector<HandlerInfo> handlers;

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

private:
    FieldInfo& f_;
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
        ::vel::ClassBuilder<T> builder(info);                                            \
        T::describe(builder);                                                            \
        ::vel::ComponentRegistry::instance().add(std::move(info));                       \
        return true;                                                                     \
    }();                                                                                 \
    }
