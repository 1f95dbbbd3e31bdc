#pragma once
// Base of every game class. The engine calls the hooks below; see Runtime::frame for the order.

#include <concepts>
#include <string_view>
#include <type_traits>

#include "engine/math.hpp"
#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/timed_sequence.hpp"

namespace vel {

class Runtime;

class ScriptComponent {
public:
    virtual ~ScriptComponent() = default;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);

    SceneObject& object() const { return *object_; }
    Runtime& runtime() const;
    const ClassInfo* classInfo() const { return class_; }   // null for unregistered classes
    // Whether the class has its own contact hooks; physics skips pairs that no side hears.
    bool hearsContacts() const { return hearsContacts_; }

    // Whether the pointer was released this frame while this component was enabled. A release
    // made while it was disabled is lost, also when the press itself enables it this frame, and
    // so is one whose press went down in an earlier frame that this component did not run
    // through to the end (off, or its object hidden, at any frame of the touch).
    bool releasedWhileEnabled() const;

    // Starts an independent instance; its first step runs before this returns.
    void startSequence(TimedSequence seq);

    // Hooks.
    virtual void onCreate() {}                          // when the object is first active
    virtual void onStart() {}                           // once, before the first frame call
    virtual void onFrame() {}                           // every frame while enabled and active
    virtual void onContactBegin(SceneObject& /*other*/) {}  // also while disabled
    virtual void onContactEnd(SceneObject& /*other*/) {}
    virtual void onAfterRender() {}                     // after the camera has rendered

private:
    friend class SceneObject;
    friend class Scene;
    friend class SceneLoader;
    SceneObject* object_ = nullptr;
    const ClassInfo* class_ = nullptr;
    bool enabled_ = true;
    long long switchedInFrame_ = -1;  // the last frame in which the flag was switched
    bool enabledAtFrameStart_ = true; // its value before the first switch of that frame
    long long lastFrameCall_ = -2;    // the last frame that called onFrame
    long long runningSince_ = -1;     // the first of the unbroken frames with a call up to it
    bool created_ = false;
    bool started_ = false;
    bool hearsContacts_ = true;       // true unless the class is known to keep the empty hooks
};

// Whether T (or a class between it and ScriptComponent) overrides a contact hook. A hook T
// hides from us counts as overridden.
template <class T>
constexpr bool classHearsContacts() {
    using Hook = void (ScriptComponent::*)(SceneObject&);
    if constexpr (requires { &T::onContactBegin; &T::onContactEnd; })
        return !std::is_same_v<decltype(&T::onContactBegin), Hook> || !std::is_same_v<decltype(&T::onContactEnd), Hook>;
    else
        return true;
}

// Base of a staged behaviour (reflection.hpp, "Stage tables"): stage() is the checked table of the
// class name the scene used, there from the component's creation on. `Base` is a component class
// between it and ScriptComponent that other classes reference (a walker of either character, say).
template <class Table, class Base = ScriptComponent>
    requires std::derived_from<Base, ScriptComponent>
class Staged : public Base {
public:
    using StageTable = Table;
    using Base::Base;
    const Table& stage() const { return *static_cast<const Table*>(this->classInfo()->stageTable.get()); }
};

// The first component of `obj` of the class `cls` (for a staged name, of the scene's class made
// under it); null when there is none. Classes that use it declare the class's name with
// ClassBuilder::looksUp, or take it from their stage table as a ClassRef, so the loader refuses a
// name that no class has.
ScriptComponent* componentOf(const SceneObject& obj, ClassRef cls);

}  // namespace vel
