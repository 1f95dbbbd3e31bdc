#pragma once
// The rival's walker: walks the rival along a fixed route of stand points, one stop per object
// it paints, and on to a final point once every stop is done. A `Wait` sequence makes each route
// choice, a delay after start and after each contact with the route trigger "ccc".
// The per-stage walkers in ch_move.hpp are thin variants of this one class.

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

#include "character/depth_zones.hpp"
#include "engine/math.hpp"
#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "engine/timed_sequence.hpp"
#include "rival/rival_lookup.hpp"

// The authored fields, for registering each stage's own set in its own order.
enum class RivalField {
    choiceDelay, bucket, palette, brush, finishPoint, startColour, routeTrigger, character, standPoints,
    copies, doneFlags, scalePairs, walkSpeed, scaleRate, nameTag
};

// What sets one stage's rival walker apart.
struct RivalStage {
    rival::AnimFrom animFrom;
    bool brushFromColor;          // on start the brush takes the tint of the start colour
    bool depthZones;              // the depth zones steer a scale goal, stepped every frame

    // The route: position k stands at stand point k. Its rival copy is copy k, except that
    // positions repeatAt+1 .. repeatAt+repeats share copy repeatAt and later ones shift down.
    std::size_t positions;
    std::size_t leading;          // leading positions whose done flag is their own entry
    std::size_t repeatAt;
    std::size_t repeats;
    // With: a choice goes ahead only while the last done flag chosen is active and scans from
    // position 0. Without (tutorial): it goes ahead while the current copy is active and scans
    // from position 1.
    bool tracksDoneFlag;
    std::size_t firstPosition;

    bool finalIsPoint;            // the final point is the finish point, else stand point finalIndex
    std::size_t finalIndex;
    bool finishSlows;             // finishing also sets speed 0.5 and stops the painting
    std::string_view paintingClass;   // the rival painting component on the walker's object

    std::size_t switched;         // leading stand points switched together with the route trigger
    std::size_t minStandPoints = 0, minCopies = 0, minDoneFlags = 0;   // filled in by withListLengths
    std::span<const RivalField> fields;
};

// Position k's index in the copies.
constexpr std::size_t routeCopyIndex(const RivalStage& s, std::size_t k) {
    if (k <= s.repeatAt) return k;
    if (k <= s.repeatAt + s.repeats) return s.repeatAt;
    return k - s.repeats;
}

// The stage with the shortest lists of stand points, copies and done flags that its route reads.
constexpr RivalStage withListLengths(RivalStage s) {
    s.minStandPoints = std::max<std::size_t>({1, s.positions, s.switched, s.finalIsPoint ? 0 : s.finalIndex + 1});
    s.minCopies = 1;   // the route starts at the first copy
    for (std::size_t k = s.firstPosition; k < s.positions; ++k)
        s.minCopies = std::max(s.minCopies, routeCopyIndex(s, k) + 1);
    s.minDoneFlags = s.tracksDoneFlag ? std::max<std::size_t>(1, std::min(s.leading, s.positions)) : 0;
    return s;
}

extern const RivalStage kRivalStage1;
extern const RivalStage kRivalStage2;
extern const RivalStage kRivalStage3;
extern const RivalStage kRivalTutorial;

class RivalWalker : public vel::ScriptComponent, public walk::DepthScaled {
public:
    // What a reference to the rival walker of any stage is called in the loader's errors.
    static constexpr const char* kClassName = "ChMove (of any stage)";

    static constexpr float kFinishedSpeed = 0.5f;
    static constexpr std::size_t kStartZone = 1;   // the depth zone whose pair is the first goal

    // Authored fields. A stage registers only those it declares (see describeRival).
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
    float walkSpeed = 1.4f;
    vel::SceneObject* nameTag = nullptr;      // kept unmirrored when the rival turns

    // A new instance: waits the choice delay, then makes the route choice.
    vel::TimedSequence waitAndChoose();

    void onStart() override;
    void onFrame() override;
    void onContactBegin(vel::SceneObject& other) override;

    const RivalStage& stage() const { return stage_; }
    vel::SceneObject* standPoint() const { return standPoint_; }
    vel::SceneObject* currentCopy() const { return copy_; }
    vel::SceneObject* currentDoneFlag() const { return doneFlag_; }   // always null on the tutorial
    vel::SceneObject* finalPoint() const;

protected:
    explicit RivalWalker(const RivalStage& stage) : stage_(stage) {}

    void switchColliders(bool on);

    template <class C>
    static void describeRival(vel::ClassBuilder<C>& builder, const RivalStage& stage);

private:
    void startRoute();
    void chooseStop();
    bool everyStopDone();
    void finish();
    std::size_t copyIndex(std::size_t position) const;

    const RivalStage& stage_;
    vel::Animator* anim_ = nullptr;
    vel::SceneObject* standPoint_ = nullptr;   // the walk target
    vel::SceneObject* copy_ = nullptr;         // rival copy of the current stop
    vel::SceneObject* doneFlag_ = nullptr;     // done flag of the last leading stop chosen
};

template <class C>
void RivalWalker::describeRival(vel::ClassBuilder<C>& b, const RivalStage& s) {
    for (const RivalField field : s.fields) {
        switch (field) {
            case RivalField::choiceDelay: b.field("time", &RivalWalker::choiceDelay); break;
            case RivalField::bucket: b.field("b1", &RivalWalker::bucket); break;
            case RivalField::palette: b.field("b2", &RivalWalker::palette); break;
            case RivalField::brush: {
                auto ref = b.field("sight", &RivalWalker::brush);
                if (s.brushFromColor) ref.needs(vel::kSprite);
                break;
            }
            case RivalField::finishPoint: {
                auto ref = b.field("point", &RivalWalker::finishPoint);
                if (!s.finalIsPoint) ref.optional();
                break;
            }
            case RivalField::startColour: {
                auto ref = b.field("color", &RivalWalker::startColour);
                if (s.brushFromColor) ref.needs(vel::kSprite);
                else ref.optional();
                break;
            }
            case RivalField::routeTrigger: b.field("coli", &RivalWalker::routeTrigger).needs(vel::kCollider); break;
            case RivalField::character: {
                auto ref = b.field("player", &RivalWalker::character);
                if (s.animFrom == rival::AnimFrom::Player) ref.needs(vel::kAnimator);
                else ref.optional();
                break;
            }
            case RivalField::standPoints:
                b.field("colls", &RivalWalker::standPoints)
                    .atLeast(s.minStandPoints)
                    .eachNeeds(vel::kCollider, s.switched);
                break;
            case RivalField::copies: b.field("Obj", &RivalWalker::copies).atLeast(s.minCopies); break;
            case RivalField::doneFlags: b.field("Ref", &RivalWalker::doneFlags).atLeast(s.minDoneFlags); break;
            case RivalField::scalePairs: describeScalePairs(b); break;
            case RivalField::walkSpeed: b.field("speed", &RivalWalker::walkSpeed); break;
            case RivalField::scaleRate: describeScaleRate(b); break;
            case RivalField::nameTag: b.field("dia", &RivalWalker::nameTag); break;
        }
    }
    if (s.animFrom == rival::AnimFrom::EnemyTag) b.needsTag(rival::kEnemyTag, vel::kAnimator);
    b.looksUp(s.paintingClass);
}
