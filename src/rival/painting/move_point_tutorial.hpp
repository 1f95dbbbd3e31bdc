#pragma once
// The tutorial rival's painting: the easel, whose reveal also shows the player's guide arrow,
// and the tree; debug lines on every contact. Registered as MovePointTutorial too; its table
// names the rival's two stand points. OnTriger switches a character's draw order back when it
// leaves the zone "aaa".

#include "engine/interned.hpp"
#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "engine/timed_sequence.hpp"
#include "painting/player_paint_tutorial.hpp"
#include "rival/painting/rival_painter.hpp"

struct TutorialRivalTable {
    vel::ClassRef walker;    // the class of the rival walker the reveals hold
    vel::ObjectName easel;   // the stand point of the easel
    vel::ObjectName tree;    // the stand point of the tree
};

class TutorialRival final : public vel::Staged<TutorialRivalTable> {
    VEL_BEHAVIOUR(TutorialRival, TutorialRivalTable)
public:
    vel::SceneObject* bucket = nullptr;        // painting props
    vel::SceneObject* palette = nullptr;
    vel::SceneObject* player = nullptr;
    vel::ObjectList copies;                    // the rival's copies: the easel's, then the tree's
    vel::SceneObject* brush = nullptr;         // declared, never used
    TutorialCourse* course = nullptr;          // whose guide arrow the easel shows
    vel::SceneObject* walkerObject = nullptr;  // declared, never used

    void onCreate() override;
    void onStart() override;
    void onContactBegin(vel::SceneObject& other) override;

    vel::TimedSequence Open();    // the easel
    vel::TimedSequence Open1();   // the tree

private:
    vel::TimedSequence reveal(vel::SceneObject* copy, vel::SceneObject* also);

    vel::ScriptComponent* walker_ = nullptr;
    vel::Animator* anim_ = nullptr;
};

class OnTriger final : public vel::ScriptComponent {
    VEL_COMPONENT(OnTriger)
public:
    RivalPainter* rivalPainter = nullptr;   // declared, never used
    vel::ObjectList unusedList;             // declared, never used
    vel::SceneObject* brush = nullptr;      // declared, never used
    vel::SceneObject* player = nullptr;

    void onContactEnd(vel::SceneObject& other) override;
    void Lor();
    void Lor1();
};
