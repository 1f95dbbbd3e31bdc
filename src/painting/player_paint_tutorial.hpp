#pragma once
// The tutorial's scripted course: four walking lessons after the guide arrow, the easel lesson,
// the colour lesson and the painting lesson, each a sequence that prepares the next one; and
// the tutorial's navigation buttons. Registered as PlayerPaintTutorial too; its table names the
// objects the course reacts to.

#include <cstddef>
#include <vector>

#include "engine/interned.hpp"
#include "engine/math.hpp"
#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "engine/timed_sequence.hpp"
#include "painting/paint_sequence.hpp"

namespace tutorial {
// The tutorial's debug lines around a start: "bilemedim", the start, "aciyorum". Both the
// player's course and the tutorial rival write them.
void startAnnounced(vel::ScriptComponent& self, vel::TimedSequence seq);
}  // namespace tutorial

// One walking lesson: it starts when the character meets the arrow standing on its line (x or y
// at `at`), then moves the arrow and the hint on; the last one brings the friends out instead.
struct WalkingLesson {
    enum class Axis { X, Y };
    Axis axis = Axis::X;
    float at = 0.0f;
    vel::Vec2 arrowTo{};
    vel::Vec2 hintTo{};
};

struct CourseTable {
    vel::ClassRef walker;                 // the class of the walker the lessons hold
    vel::ObjectName easel;                // the easel met for the easel lesson
    vel::ObjectName tree;                 // the tree met for the painting lesson
    vel::ObjectName arrow;                // the guide arrow met for the walking lessons
    std::vector<WalkingLesson> lessons;   // tested in this order
    vel::Vec2 arrowOverColour{};          // from the colour button, once the easel is uncovered
    vel::Vec2 hintBesideColour{};         // from the colour button, during the colour lesson
    vel::Vec2 arrowOnTree{};              // after the colour lesson
    vel::Vec2 hintBesideTree{};
};

class TutorialCourse final : public vel::Staged<CourseTable> {
    VEL_BEHAVIOUR(TutorialCourse, CourseTable)
public:
    // `course` holds the objects of the course.
    static constexpr std::size_t kCover = 0;     // first cover of the easel "sövale00"
    static constexpr std::size_t kTree = 1;      // the painting lesson's target
    static constexpr std::size_t kArrow = 2;     // the guide arrow
    static constexpr std::size_t kHint = 3;      // the hint marker
    static constexpr std::size_t kCover2 = 4;    // second cover of the easel
    static constexpr std::size_t kReward = 5;    // shown when the course is done
    static constexpr std::size_t kEntries = 6;

    vel::SceneObject* bucket = nullptr;        // painting props
    vel::SceneObject* palette = nullptr;
    vel::SceneObject* player = nullptr;
    vel::SceneObject* friendAnimal = nullptr;  // shown with the sheep when the walking lessons are done
    vel::SceneObject* sheep = nullptr;
    vel::SceneObject* colourButton = nullptr;  // its tint is the lesson's colour
    vel::ObjectList course;
    vel::SceneObject* brush = nullptr;

    void onCreate() override;
    void onStart() override;
    void onContactBegin(vel::SceneObject& other) override;

    void Color();
    void NextStage();
    void Replay();
    void Exit();

    vel::TimedSequence Open();    // easel lesson
    vel::TimedSequence Open1();   // painting lesson
    vel::TimedSequence Open6();   // colour lesson
    // The walking lesson of one of the table's rows.
    vel::TimedSequence walkingLesson(const WalkingLesson& lesson);

private:
    vel::TimedSequence paintLesson(bool easel);
    paint::Rig rig();

    vel::ScriptComponent* walker_ = nullptr;
    vel::Animator* anim_ = nullptr;
};
