#pragma once
// The rival's walker: walks the rival along a fixed route of stand points, one stop per object
// it paints, and on to a final point once every stop is done. A sequence makes each route
// choice, a delay after start and after each contact with the route trigger "ccc". One behaviour
// under each stage's name (ChMove, ChMoveSt2, ...), each with its table.

#include <cstddef>
#include <string>
#include <vector>

#include "character/depth_zones.hpp"
#include "character/walking.hpp"
#include "engine/math.hpp"
#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "engine/timed_sequence.hpp"
#include "rival/rival_lookup.hpp"

// What sets one stage's rival walker apart.
struct RivalTable {
    // The authored fields it declares, in the order the stage's scenes know them.
    std::vector<std::string> fields;
    rival::AnimFrom animation = rival::AnimFrom::Player;
    bool brushFromColour = false;   // on start the brush takes the tint of the start colour
    bool depthZones = false;        // the depth zones steer a scale goal, stepped every frame

    // The route: position k stands at stand point k. Its rival copy is copy k, except that
    // positions repeatAt+1 .. repeatAt+repeats share copy repeatAt and later ones shift down.
    std::size_t positions = 0;
    std::size_t leading = 0;        // leading positions whose done flag is their own entry
    std::size_t repeatAt = 0;
    std::size_t repeats = 0;
    // With: a choice goes ahead only while the last done flag chosen is active and scans from
    // position 0. Without (tutorial): it goes ahead while the current copy is active and scans
    // from position 1.
    bool tracksDoneFlag = true;
    std::size_t firstPosition = 0;

    bool finalIsPoint = false;      // the final point is the finish point, else stand point finalIndex
    std::size_t finalIndex = 0;
    bool finishSlows = false;       // finishing also sets speed 0.5 and stops the painting
    vel::ClassRef painting;         // the rival painting class on the walker's object

    std::size_t switched = 0;       // leading stand points switched together with the route trigger
    std::string openHandler;        // the names of the handlers that switch them
    std::string closeHandler;
};

// Position k's index in the copies.
std::size_t routeCopyIndex(const RivalTable& t, std::size_t k);
// The shortest lists of stand points, copies and done flags that the route reads.
std::size_t minStandPoints(const RivalTable& t);
std::size_t minCopies(const RivalTable& t);
std::size_t minDoneFlags(const RivalTable& t);

class RivalWalker final : public vel::Staged<RivalTable, walk::Walker>, public walk::DepthScaled {
    VEL_BEHAVIOUR(RivalWalker, RivalTable)
public:
    static constexpr float kSpeed = 1.4f;
    static constexpr float kFinishedSpeed = 0.5f;
    static constexpr std::size_t kStartZone = 1;   // the depth zone whose pair is the first goal

    RivalWalker() : Staged(kSpeed) {}

    // Authored fields. A stage declares only those its table lists.
    float choiceDelay = 1.0f;                 // seconds from start, or a route trigger, to a choice
    vel::SceneObject* bucket = nullptr;       // the paint props, hidden on start
    vel::SceneObject* palette = nullptr;
    vel::SceneObject* brush = nullptr;        // hidden when the route is done
    vel::SceneObject* finishPoint = nullptr;
    vel::SceneObject* startColour = nullptr;  // its tint is the brush's first
    vel::SceneObject* routeTrigger = nullptr;
    vel::SceneObject* character = nullptr;    // carries the walk animation (most stages)
    vel::ObjectList standPoints;              // where the rival stands for each stop, then the final point
    vel::ObjectList copies;                   // the rival's copy of each stop: shown when it is done
    vel::ObjectList doneFlags;                // the leading stops' done flags
    vel::SceneObject* nameTag = nullptr;      // kept unmirrored when the rival turns

    // A new instance: waits the choice delay, then makes the route choice.
    vel::TimedSequence waitAndChoose();

    void openStandPoints() { switchColliders(true); }
    void closeStandPoints() { switchColliders(false); }

    void onStart() override;
    void onFrame() override;
    void onContactBegin(vel::SceneObject& other) override;

    vel::SceneObject* standPoint() const { return standPoint_; }
    vel::SceneObject* currentCopy() const { return copy_; }
    vel::SceneObject* currentDoneFlag() const { return doneFlag_; }   // always null on the tutorial
    vel::SceneObject* finalPoint() const;

private:
    void switchColliders(bool on);
    void startRoute();
    void chooseStop();
    bool everyStopDone();
    void finish();

    vel::Animator* anim_ = nullptr;
    vel::SceneObject* standPoint_ = nullptr;   // the walk target
    vel::SceneObject* copy_ = nullptr;         // rival copy of the current stop
    vel::SceneObject* doneFlag_ = nullptr;     // done flag of the last leading stop chosen
};
