#pragma once
// A loaded scene: owns every object, component, physics body and running sequence.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "engine/sequence_scheduler.hpp"

namespace vel {

class Runtime;
class Physics;
class ScriptComponent;
class Collider;
struct ContactEvent;

class Scene {
public:
    Scene(Runtime& runtime, std::string file);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Runtime& runtime() const { return *runtime_; }
    const std::string& file() const { return file_; }

    // Building (loader and tests). Objects keep the order in which they are created.
    SceneObject& createObject(std::string id, std::string name);
    template <class T>
    T& addComponent(SceneObject& obj, bool enabled = true);
    // A staged behaviour with its table, under `className`, one of the behaviour's registered names.
    // The table is taken as it is: the loader's checks are for tables read from a scene file.
    template <class T>
    T& addComponent(SceneObject& obj, typename T::StageTable table, bool enabled = true,
                    std::string_view className = T::kClassName);
    // Keeps a class made for this scene (a staged name with its table) as long as the scene.
    const ClassInfo& adoptClass(std::unique_ptr<ClassInfo> info);
    ScriptComponent& attach(SceneObject& obj, std::unique_ptr<ScriptComponent> c, bool enabled);
    // Ends building: creation calls for components of active objects, in scene order.
    void awaken();
    bool awake() const { return awake_; }

    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    SceneObject* findById(std::string_view id) const;
    SceneObject* findByName(std::string_view name) const;
    // The first active object bearing the tag, in scene order.
    SceneObject* findWithTag(TagName tag) const;
    SceneObject* mainCamera() const;

    // The pictures its file names (scenePictures), set by the loader: what the renderer decodes
    // before the first frame. A scene made in code names its own, or has them decoded when drawn.
    const std::vector<std::string>& pictures() const { return pictures_; }
    const std::vector<std::string>& setPictures(std::vector<std::string> pictures) {
        pictures_ = std::move(pictures);
        return pictures_;
    }

    SequenceScheduler& sequences() { return sequences_; }
    Physics& physics() { return *physics_; }

    // Frame phases, called by Runtime::frame.
    void runStarts();
    void stepPhysics();
    void runFrameCalls();
    void resumeSequences(long long frame, float dt);
    void advanceAnimators(float dt);
    void runAfterRender();

    // Notifications from objects and components.
    void onActivated(SceneObject& obj);     // became active in the hierarchy
    void onDeactivated(SceneObject& obj);   // became inactive in the hierarchy
    void onComponentEnabled() { ++pendingStarts_; }
    void colliderChanged(Collider& c);

private:
    void deliver(SceneObject& to, SceneObject& other, bool begin);

    Runtime* runtime_;
    std::string file_;
    std::vector<std::unique_ptr<ClassInfo>> classes_;   // before the objects: outlives their components
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<std::string> pictures_;
    std::vector<ScriptComponent*> components_;   // scene order
    std::vector<SceneObject*> animated_;
    std::unique_ptr<Physics> physics_;
    std::vector<ContactEvent> contactBuffer_;
    SequenceScheduler sequences_;
    bool awake_ = false;
    int pendingStarts_ = 0;
};

template <class T>
T& Scene::addComponent(SceneObject& obj, bool enabled) {
    static_assert(!requires { typename T::StageTable; }, "a staged behaviour is added with its table");
    auto c = std::make_unique<T>();
    if constexpr (requires { T::kClassName; }) c->class_ = ComponentRegistry::instance().find(T::kClassName);
    c->hearsContacts_ = classHearsContacts<T>();
    return static_cast<T&>(attach(obj, std::move(c), enabled));
}

template <class T>
T& Scene::addComponent(SceneObject& obj, typename T::StageTable table, bool enabled, std::string_view className) {
    const ClassInfo* registered = ComponentRegistry::instance().find(className);
    if (!registered || registered->behaviour != T::kClassName) throw std::logic_error("not a name of this behaviour");
    auto c = std::make_unique<T>();
    c->class_ = &adoptClass(classForTable(*registered, std::make_shared<const typename T::StageTable>(std::move(table))));
    c->hearsContacts_ = classHearsContacts<T>();
    return static_cast<T&>(attach(obj, std::move(c), enabled));
}

}  // namespace vel
