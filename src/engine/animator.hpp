#pragma once
// Authored animation state machines driven by named booleans.

#include <string>
#include <vector>

namespace vel {

class SceneObject;
struct HandlerInfo;
class ScriptComponent;

struct AnimState {
    std::string name;
    std::vector<std::string> frames;   // image asset paths
    float fps = 8.0f;
    bool loop = true;
};

struct AnimCondition {
    int param;     // index into AnimatorController::params
    bool value;
};

struct AnimTransition {
    int from = -1;   // -1: from any state
    int to = 0;
    std::vector<AnimCondition> when;
};

struct AnimEventDef {
    int state = 0;
    int frame = 0;
    bool enterOnly = false;   // only when the state is entered, not each time its frames come round
    std::string className;
    std::string handler;
};

class AnimatorController {
public:
    std::string file;
    std::vector<std::string> params;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    std::vector<AnimEventDef> events;
    int initial = 0;

    int paramIndex(const std::string& name) const;
    // A parameter listed twice (the second time), or null.
    const std::string* repeatedParam() const;
    int stateIndex(const std::string& name) const;
};

// Initialises an object's animator from its controller (params, initial state, sprite frame).
void resetAnimator(SceneObject& obj);
// Finds each animation event's handler on the object's components, once, so that an event calls
// it without a name being looked up. False when one calls a handler that no component has; its
// index goes to `unbound`.
bool bindAnimationEvents(SceneObject& obj, std::size_t* unbound);
// One frame: take the first transition whose conditions hold, then move the frame on.
void advanceAnimator(SceneObject& obj, float dt);

}  // namespace vel
