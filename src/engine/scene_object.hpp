#pragma once
// A scene object: name, tag, active flag, hierarchy, transform and its optional parts.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.hpp"
#include "engine/interned.hpp"
#include "engine/math.hpp"

namespace vel {

class Scene;
class SceneObject;
class ScriptComponent;
class AnimatorController;
struct HandlerInfo;
struct RenderTexture;
void resetAnimator(SceneObject& obj);
void advanceAnimator(SceneObject& obj, float dt);
bool bindAnimationEvents(SceneObject& obj, std::size_t* unbound);

struct Sprite {
    std::string image;          // asset path of the image shown (the animator may change it)
    Vec2 size{1.0f, 1.0f};      // world units at scale 1
    Rgba tint{};
    int drawOrder = 0;
    bool visible = true;
    Vec2 pivot{0.5f, 0.5f};     // the point of the image at the object's position: (0.5, 0) is bottom centre
};

enum class ColliderShape { Box, Circle };

class Collider {
public:
    ColliderShape shape = ColliderShape::Box;
    Vec2 offset{};              // local, before scale
    Vec2 size{1.0f, 1.0f};      // box
    float radius = 0.5f;        // circle

    bool enabled() const { return enabled_; }
    // Switching the flag to the value it has is free and fires nothing.
    void setEnabled(bool on);
    SceneObject* owner() const { return owner_; }

private:
    friend class SceneObject;
    friend class Physics;
    friend class Scene;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    int body_ = -1;             // index of the physics body, -1 when none
};

class Animator {
public:
    // Parameters are handles, never names: the loader refuses a scene whose components use a
    // parameter that their animator's controller lacks (ClassBuilder's usesParams), so a set
    // or get is an index. A handle this animator does not have is a bug: set ignores it (and
    // asserts in debug builds), get reads false.
    void set(AnimParam param, bool value);
    bool get(AnimParam param) const;
    bool has(AnimParam param) const { return slotOf(param) >= 0; }
    // Every parameter with its value, as the dump lists them: the controller's, then the ones
    // components add (addParam), each from the first time it is set.
    std::vector<std::pair<std::string, bool>> params() const;

    const AnimatorController* controller() const { return controller_; }
    // Before the scene starts: the controller's parameters, then any added ones, all false.
    void setController(const AnimatorController* controller);
    // A parameter that the controller lacks and no transition reads, which a component sets
    // all the same (declared with addsParams); listed once it is first set.
    void addParam(AnimParam param);

    const std::string& stateName() const;
    int frameIndex() const { return frame_; }

private:
    friend void resetAnimator(SceneObject&);
    friend void advanceAnimator(SceneObject&, float);
    friend bool bindAnimationEvents(SceneObject&, std::size_t*);
    struct Slot {
        AnimParam param;
        bool value = false;
        bool listed = true;   // added parameters: once set
    };
    // An animation event's handler, found once.
    struct BoundEvent {
        ScriptComponent* component = nullptr;
        const HandlerInfo* handler = nullptr;
    };
    int slotOf(AnimParam param) const {
        const auto i = static_cast<std::size_t>(param.index());
        return param.valid() && i < slotOf_.size() ? slotOf_[i] : -1;
    }
    void placeParam(AnimParam param);
    void fireEvents(int state, int frame, bool entered) const;

    std::vector<std::int32_t> slotOf_;   // by AnimParam index: the place in slots_, -1 for none
    std::vector<Slot> slots_;            // the controller's parameters in its order, then the added
    std::size_t ownSlots_ = 0;           // how many are the controller's
    std::vector<AnimParam> added_;
    std::vector<std::int32_t> listed_;   // added slots, in the order first set
    std::vector<BoundEvent> events_;     // by the controller's events
    bool eventsBound_ = false;
    const AnimatorController* controller_ = nullptr;
    int state_ = 0;
    int frame_ = 0;
    double stateTime_ = 0.0;
};

struct Camera {
    float orthoHalfHeight = 5.0f;   // half the visible height in world units
    Vec2 logicalSize{1280.0f, 720.0f};
    Rgba clearColour{0.55f, 0.78f, 0.93f, 1.0f};
    RenderTexture* targetTexture = nullptr;   // set: the next rendering goes there, not to the screen
};

class SoundSource {
public:
    std::string clip;       // default clip
    float volume = 1.0f;
    bool loop = false;      // this clip plays over and over until stopped
    // Plays a clip once (or, with `looped`, until stopped) at volume * scale over whatever is playing.
    void playOneShot(std::string_view clipPath, float volumeScale, bool looped = false);
    bool isPlaying() const;
    void stop();
    // Stops only what it plays over and over (a scene being left keeps no music going).
    void stopLoops();
    // Decodes a clip now, so that its first play does not wait for it (no device: nothing).
    void preload(std::string_view clipPath) const;
    // How many clips this source was asked to play, and the last one (also with no device open).
    int startedCount() const { return startedCount_; }
    const std::string& lastStarted() const { return lastStarted_; }

private:
    friend class SceneObject;
    AudioOutput& output() const;   // the runtime's
    SceneObject* owner_ = nullptr;
    std::vector<AudioOutput::Voice> voices_;   // the sounds it started that may still play
    std::vector<AudioOutput::Voice> loops_;    // those of them that repeat
    int startedCount_ = 0;
    std::string lastStarted_;
    // Without a device (headless) a looped clip counts as playing until stopped, and a one-shot
    // as over at once, so runs stay silent and the same every time.
    bool silentLoop_ = false;
};

struct ButtonBinding {
    std::string targetId;       // object that carries the component
    std::string className;
    std::string handler;
    ScriptComponent* component = nullptr;
    const HandlerInfo* handlerInfo = nullptr;
};

struct Button {
    Vec2 size{1.0f, 1.0f};      // hit box in world units at scale 1
    std::vector<ButtonBinding> onPress;
    std::vector<std::string> keys;   // keys (SDL names) that press it too, while it is active
};

struct Label {
    std::string text;
    float height = 0.4f;        // text height in world units
    float maxWidth = 0.0f;      // world units at scale 1; longer text is drawn smaller (0: no limit)
    Rgba colour{0.18f, 0.13f, 0.1f, 1.0f};
    int drawOrder = 0;
    Vec2 offset{};
};

class SceneObject {
public:
    SceneObject(Scene& scene, std::string id, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& id() const { return id_; }
    const std::string& name() const { return name_; }
    // Whether the object bears this name: what contact handlers compare, as a number.
    bool named(ObjectName name) const { return nameKey_ == name; }
    ObjectName nameKey() const { return nameKey_; }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) {
        tag_ = std::move(tag);
        tagKey_ = TagName(tag_);
    }
    bool tagged(TagName tag) const { return tagKey_ == tag; }
    int index() const { return index_; }       // position in scene order
    Scene& scene() const { return *scene_; }

    // Own flag, and whether this object and all its parents are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    // With keepWorld the object keeps its world position, rotation and scale.
    void setParent(SceneObject* parent, bool keepWorld = true);

    // Local transform; rotation is Euler angles in degrees.
    Vec3 localPosition() const { return localPos_; }
    Vec3 localEulerAngles() const { return localRot_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalEulerAngles(Vec3 e);
    void setLocalScale(Vec3 s);

    // World transform.
    Vec3 position() const;
    Vec3 eulerAngles() const;
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setEulerAngles(Vec3 e);

    // World-space 2D placement used for drawing and contacts.
    struct Placement2D {
        Vec2 centre;
        Vec2 scale;        // absolute
        float angleDeg;    // rotation about z
        bool mirrored;     // drawn flipped horizontally
    };
    Placement2D placement2D() const;
    Vec2 transformPoint2D(Vec2 local) const;
    unsigned transformVersion() const { return version_; }

    Sprite* sprite() { return sprite_.get(); }
    const Sprite* sprite() const { return sprite_.get(); }
    Collider* collider() { return collider_.get(); }
    const Collider* collider() const { return collider_.get(); }
    Animator* animator() { return animator_.get(); }
    const Animator* animator() const { return animator_.get(); }
    Camera* camera() { return camera_.get(); }
    const Camera* camera() const { return camera_.get(); }
    SoundSource* sound() { return sound_.get(); }
    Button* button() { return button_.get(); }
    const Button* button() const { return button_.get(); }
    Label* label() { return label_.get(); }
    const Label* label() const { return label_.get(); }

    Sprite& addSprite();
    Collider& addCollider();
    Animator& addAnimator();
    Camera& addCamera();
    SoundSource& addSound();
    Button& addButton();
    Label& addLabel();

    const std::vector<std::unique_ptr<ScriptComponent>>& components() const { return components_; }
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    ScriptComponent& addComponent(std::unique_ptr<ScriptComponent> c);

private:
    friend class Scene;
    void markDirty();
    void refreshActive(bool parentActive);
    void updateWorld() const;

    Scene* scene_;
    std::string id_, name_, tag_;
    ObjectName nameKey_;
    TagName tagKey_{""};
    int index_ = -1;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;

    Vec3 localPos_{}, localRot_{}, localScale_{1.0f, 1.0f, 1.0f};
    unsigned version_ = 1;
    mutable bool worldDirty_ = true;
    mutable float world_[16]{};        // column-major 4x4
    mutable float worldRotQ_[4]{0, 0, 0, 1};
    mutable bool worldRotIsLocal_ = true;
    mutable bool worldRotIdentity_ = true;

    std::unique_ptr<Sprite> sprite_;
    std::unique_ptr<Collider> collider_;
    std::unique_ptr<Animator> animator_;
    std::unique_ptr<Camera> camera_;
    std::unique_ptr<SoundSource> sound_;
    std::unique_ptr<Button> button_;
    std::unique_ptr<Label> label_;
    std::vector<std::unique_ptr<ScriptComponent>> components_;
};

}  // namespace vel
