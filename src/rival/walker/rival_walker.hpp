#pragma once
// The rival's walker: walks the rival along a fixed route of stand points, one stop per object
// it paints, and on to a final point once every stop is done. A `Wait` sequence makes each route
// choice, `time` seconds after start and after each contact with the route trigger "ccc".
// The per-stage walkers in ch_move.hpp are thin variants of this one class.

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

#include "character/walking.hpp"
#include "engine/math.hpp"
#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "engine/timed_sequence.hpp"
#include "rival/rival_lookup.hpp"

// The authored fields, for registering each stage's own set in its own order.
enum class RivalField { time, b1, b2, sight, point, color, coli, player, colls, Obj, Ref, a, b, c, d, e, f, speed, Speed, dia };

// What sets one stage's rival walker apart.
struct RivalStage {
    rival::AnimFrom animFrom;
    bool brushFromColor;          // on start `sight` takes the tint of `color`
    bool depthZones;              // "Scale0/1/2" steer a scale goal, stepped every frame

    // The route: position k stands at `colls`[k]. Its rival copy is `Obj`[k], except that
    // positions repeatAt+1 .. repeatAt+repeats share `Obj`[repeatAt] and later ones shift down.
    std::size_t positions;
    std::size_t leading;          // leading positions whose done flag is their `Ref` entry
    std::size_t repeatAt;
    std::size_t repeats;
    // With `Re`: a choice goes ahead only while `Re` is active and scans from position 0.
    // Without (tutorial): it goes ahead while `Ob` is active and scans from position 1.
    bool tracksRe;
    std::size_t firstPosition;

    bool finalIsPoint;            // the final point is `point`, else `colls`[finalIndex]
    std::size_t finalIndex;
    bool finishSlows;             // finishing also sets speed 0.5 and stops the painting
    std::string_view paintingClass;   // the rival painting component on the walker's object

    std::size_t switched;         // leading `colls` entries switched together with `coli`
    std::size_t minColls = 0, minObj = 0, minRef = 0;   // filled in by withListLengths
    std::span<const RivalField> fields;
};

// Position k's index in `Obj`.
constexpr std::size_t routeCopyIndex(const RivalStage& s, std::size_t k) {
    if (k <= s.repeatAt) return k;
    if (k <= s.repeatAt + s.repeats) return s.repeatAt;
    return k - s.repeats;
}

// The stage with the shortest `colls`, `Obj` and `Ref` that its route reads.
constexpr RivalStage withListLengths(RivalStage s) {
    s.minColls = std::max<std::size_t>({1, s.positions, s.switched, s.finalIsPoint ? 0 : s.finalIndex + 1});
    s.minObj = 1;   // the route starts at Obj[0]
    for (std::size_t k = s.firstPosition; k < s.positions; ++k) s.minObj = std::max(s.minObj, routeCopyIndex(s, k) + 1);
    s.minRef = s.tracksRe ? std::max<std::size_t>(1, std::min(s.leading, s.positions)) : 0;
    return s;
}

extern const RivalStage kRivalStage1;
extern const RivalStage kRivalStage2;
extern const RivalStage kRivalStage3;
extern const RivalStage kRivalTutorial;

class RivalWalker : public vel::ScriptComponent {
public:
    // What a reference to the rival walker of any stage is called in the loader's errors.
    static constexpr const char* kClassName = "ChMove (of any stage)";

    static constexpr float kFinishedSpeed = 0.5f;

    // Authored fields. A stage registers only those it declares (see describeRival).
    float time = 1.0f;
    vel::SceneObject* b1 = nullptr;
    vel::SceneObject* b2 = nullptr;
    vel::SceneObject* sight = nullptr;
    vel::SceneObject* point = nullptr;
    vel::SceneObject* color = nullptr;
    vel::SceneObject* coli = nullptr;
    vel::SceneObject* player = nullptr;
    vel::ObjectList colls;
    vel::ObjectList Obj;
    vel::ObjectList Ref;
    float a = 1.0f, b = 1.0f, c = 1.0f, d = 1.0f, e = 1.0f, f = 1.0f;
    vel::ObjectName scale0Zone{"Scale0"}, scale1Zone{"Scale1"}, scale2Zone{"Scale2"};   // pick the pairs
    static const vel::ObjectName routeTrigger;   // "ccc"
    float speed = 1.4f;
    float Speed = 1.0f;
    vel::SceneObject* dia = nullptr;

    // A new instance: waits `time` seconds, then makes the route choice.
    vel::TimedSequence Wait();

    void onStart() override;
    void onFrame() override;
    void onContactBegin(vel::SceneObject& other) override;

    const RivalStage& stage() const { return stage_; }
    vel::SceneObject* standPoint() const { return col_; }
    vel::SceneObject* currentCopy() const { return Ob_; }
    vel::SceneObject* currentRef() const { return Re_; }   // always null on the tutorial
    vel::Vec3 scaleGoal() const { return scale_; }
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
    vel::ClassRef paintingClass_{stage_.paintingClass};
    vel::Animator* anim_ = nullptr;
    vel::SceneObject* col_ = nullptr;   // current stand point: the walk target
    vel::SceneObject* Ob_ = nullptr;    // rival copy of the current stop
    vel::SceneObject* Re_ = nullptr;    // `Ref` entry of the last leading stop chosen
    vel::Vec3 scale_{};                 // stage 3: scale goal
};

template <class C>
void RivalWalker::describeRival(vel::ClassBuilder<C>& b, const RivalStage& s) {
    for (const RivalField field : s.fields) {
        switch (field) {
            case RivalField::time: b.field("time", &RivalWalker::time); break;
            case RivalField::b1: b.field("b1", &RivalWalker::b1); break;
            case RivalField::b2: b.field("b2", &RivalWalker::b2); break;
            case RivalField::sight: {
                auto ref = b.field("sight", &RivalWalker::sight);
                if (s.brushFromColor) ref.needs(vel::kSprite);
                break;
            }
            case RivalField::point: {
                auto ref = b.field("point", &RivalWalker::point);
                if (!s.finalIsPoint) ref.optional();
                break;
            }
            case RivalField::color: {
                auto ref = b.field("color", &RivalWalker::color);
                if (s.brushFromColor) ref.needs(vel::kSprite);
                else ref.optional();
                break;
            }
            case RivalField::coli: b.field("coli", &RivalWalker::coli).needs(vel::kCollider); break;
            case RivalField::player: {
                auto ref = b.field("player", &RivalWalker::player);
                if (s.animFrom == rival::AnimFrom::Player) ref.needs(vel::kAnimator).usesParams(walk::gaitParams);
                else ref.optional();
                break;
            }
            case RivalField::colls:
                b.field("colls", &RivalWalker::colls).atLeast(s.minColls).eachNeeds(vel::kCollider, s.switched);
                break;
            case RivalField::Obj: b.field("Obj", &RivalWalker::Obj).atLeast(s.minObj); break;
            case RivalField::Ref: b.field("Ref", &RivalWalker::Ref).atLeast(s.minRef); break;
            case RivalField::a: b.field("a", &RivalWalker::a); break;
            case RivalField::b: b.field("b", &RivalWalker::b); break;
            case RivalField::c: b.field("c", &RivalWalker::c); break;
            case RivalField::d: b.field("d", &RivalWalker::d); break;
            case RivalField::e: b.field("e", &RivalWalker::e); break;
            case RivalField::f: b.field("f", &RivalWalker::f); break;
            case RivalField::speed: b.field("speed", &RivalWalker::speed); break;
            case RivalField::Speed: b.field("Speed", &RivalWalker::Speed); break;
            case RivalField::dia: b.field("dia", &RivalWalker::dia); break;
        }
    }
    if (s.animFrom == rival::AnimFrom::EnemyTag) b.needsTag(rival::kEnemyTag, vel::kAnimator).usesParams(walk::gaitParams);
    b.looksUp(s.paintingClass);
    b.needsZone(routeTrigger);
    if (s.depthZones) {
        b.needsZone(&RivalWalker::scale0Zone);
        b.needsZone(&RivalWalker::scale1Zone);
        b.needsZone(&RivalWalker::scale2Zone);
    }
}
