/*
 * Holds a scene's objects and components and runs the stages of a frame over them, in the order
 * Runtime::frame calls them. A component passes through flags: it is created once its object is
 * active in an awake scene, started by the next start pass that finds it enabled and active, and
 * only then gets frame calls. Passes over components_ go by index, because a call may attach a
 * component and grow the list; the newcomer is then reached in the same pass.
 */
#include "engine/scene.hpp"

#include "engine/animator.hpp"
#include "engine/physics.hpp"
#include "engine/runtime.hpp"
#include "engine/script_component.hpp"

namespace vel {

namespace {
const TagName mainCameraTag{"MainCamera"};
}  // namespace

Scene::Scene(Runtime& runtime, std::string file)
    : runtime_(&runtime), file_(std::move(file)), physics_(std::make_unique<Physics>()) {
    contactBuffer_.reserve(64);
}

Scene::~Scene() {
    // Sequences first: their frames refer to components and objects.
    sequences_.clear();
}

const ClassInfo& Scene::adoptClass(std::unique_ptr<ClassInfo> info) {
    classes_.push_back(std::move(info));
    return *classes_.back();
}

// index_ is the object's place in objects_, 0 for the first. The returned reference survives later
// growth of the list, since the list holds pointers.
SceneObject& Scene::createObject(std::string id, std::string name) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(id), std::move(name)));
    objects_.back()->index_ = static_cast<int>(objects_.size()) - 1;
    return *objects_.back();
}

// The object takes ownership and components_ keeps a plain pointer. On a hidden object, or before
// awaken(), onCreate() is left to onActivated() or awaken().
ScriptComponent& Scene::attach(SceneObject& obj, std::unique_ptr<ScriptComponent> c, bool enabled) {
    c->enabled_ = enabled;
    ScriptComponent& ref = obj.addComponent(std::move(c));
    components_.push_back(&ref);
    if (ref.hearsContacts() && obj.collider()) physics_->hearingChanged(*obj.collider());
    ++pendingStarts_;
    if (awake_ && obj.activeInHierarchy() && !ref.created_) {
        ref.created_ = true;
        ref.onCreate();
    }
    return ref;
}

void Scene::awaken() {
    if (awake_) return;
    // Set before the creation calls, so a component attached by one of them is created at once in
    // attach(); created_ keeps the loop below from creating it again.
    awake_ = true;
    for (auto& o : objects_) {
        if (o->animator()) {
            resetAnimator(*o);
            animated_.push_back(o.get());
        }
    }
    // Creation calls in scene order for every component of an active object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        ScriptComponent* c = components_[i];
        if (!c->created_ && c->object().activeInHierarchy()) {
            c->created_ = true;
            c->onCreate();
        }
    }
}

SceneObject* Scene::findById(std::string_view id) const {
    for (const auto& o : objects_)
        if (o->id() == id) return o.get();
    return nullptr;
}

SceneObject* Scene::findByName(std::string_view name) const {
    for (const auto& o : objects_)
        if (o->name() == name) return o.get();
    return nullptr;
}

// Hidden objects are passed over here, unlike in the searches by id and name.
SceneObject* Scene::findWithTag(TagName tag) const {
    for (const auto& o : objects_)
        if (o->activeInHierarchy() && o->tagged(tag)) return o.get();
    return nullptr;
}

// The first active camera with the tag wins, else the first active camera, else null.
SceneObject* Scene::mainCamera() const {
    SceneObject* any = nullptr;
    for (const auto& o : objects_) {
        if (!o->camera() || !o->activeInHierarchy()) continue;
        if (o->tagged(mainCameraTag)) return o.get();
        if (!any) any = o.get();
    }
    return any;
}

void Scene::runStarts() {
    if (pendingStarts_ == 0) return;
    int left = 0;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        ScriptComponent* c = components_[i];
        if (c->started_) continue;
        if (c->created_ && c->enabled_ && c->object().activeInHierarchy()) {
            c->started_ = true;
            c->onStart();
        } else {
            ++left;
        }
    }
    // A recount, so onActivated() may count a component twice: one attached to a hidden object
    // leaves 1, showing the object makes it 2, and the pass that starts it sets 0.
    pendingStarts_ = left;
}

void Scene::stepPhysics() {
    physics_->step();
    physics_->takeEvents(contactBuffer_);
    // Delivered after the step, when the world is unlocked; handlers may switch colliders.
    for (std::size_t i = 0; i < contactBuffer_.size(); ++i) {
        const ContactEvent e = contactBuffer_[i];
        deliver(*e.a, *e.b, e.begin);
        deliver(*e.b, *e.a, e.begin);
    }
    contactBuffer_.clear();
}

void Scene::deliver(SceneObject& to, SceneObject& other, bool begin) {
    if (!to.activeInHierarchy()) return;
    const auto& comps = to.components();
    for (std::size_t i = 0; i < comps.size(); ++i) {
        // Asked again before each component, as the previous handler may have hidden the object.
        if (!to.activeInHierarchy()) return;
        if (begin) comps[i]->onContactBegin(other);
        else comps[i]->onContactEnd(other);
    }
}

void Scene::runFrameCalls() {
    const long long frame = runtime_->frameCount();
    for (std::size_t i = 0; i < components_.size(); ++i) {
        ScriptComponent* c = components_[i];
        if (!c->enabled_ || !c->started_ || !c->object().activeInHierarchy()) continue;
        // A gap restarts the run: called in frames 10 and 11, skipped in 12, a component called in
        // 13 has lastFrameCall_ 11, not 12, so runningSince_ becomes 13.
        if (c->lastFrameCall_ != frame - 1) c->runningSince_ = frame;
        c->lastFrameCall_ = frame;
        c->onFrame();
    }
}

void Scene::resumeSequences(long long frame, float dt) { sequences_.resume(frame, dt); }

void Scene::advanceAnimators(float dt) {
    for (SceneObject* o : animated_)
        if (o->activeInHierarchy()) advanceAnimator(*o, dt);
}

// Runtime::frame calls this even when nothing was drawn.
void Scene::runAfterRender() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        ScriptComponent* c = components_[i];
        if (c->enabled_ && c->started_ && c->object().activeInHierarchy()) c->onAfterRender();
    }
}

void Scene::onActivated(SceneObject& obj) {
    // Comes before the awake_ test, so the collider is refreshed in a scene not yet awake too.
    if (obj.collider()) physics_->refresh(*obj.collider());
    if (!awake_) return;
    for (const auto& c : obj.components()) {
        if (!obj.activeInHierarchy()) break;   // hidden again by a creation call
        if (!c->created_) {
            c->created_ = true;
            c->onCreate();
        }
        if (!c->started_) ++pendingStarts_;
    }
}

void Scene::onDeactivated(SceneObject& obj) {
    if (obj.collider()) physics_->refresh(*obj.collider());
    if (!obj.components().empty()) sequences_.stopInactive();
}

void Scene::colliderChanged(Collider& c) {
    // A negative body_ marks a collider not yet added to the physics; it is added once it has an
    // owner.
    if (c.owner_ && c.body_ < 0) {
        physics_->add(c);
    }
    physics_->refresh(c);
}

}  // namespace vel
