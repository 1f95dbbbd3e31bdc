#pragma once
// The tutorial rival's painting: the easel, whose reveal also shows the player's guide arrow,
// and the tree; debug lines on every contact. OnTriger switches a character's draw order back
// when it leaves the zone "aaa".

#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "engine/timed_sequence.hpp"
#include "painting/player_paint_tutorial.hpp"
#include "rival/painting/move_point.hpp"
#include "rival/walker/rival_walker.hpp"

class MovePointTutorial final : public vel::ScriptComponent {
    VEL_COMPONENT(MovePointTutorial)
public:
    vel::SceneObject* b1 = nullptr;
    vel::SceneObject* b2 = nullptr;
    vel::SceneObject* player = nullptr;
    vel::ObjectList trees;   // the rival's copies: the easel's, then the tree's
    vel::SceneObject* sight = nullptr;     // declared, never used
    PlayerPaintTutorial* PP = nullptr;     // whose guide arrow the easel shows
    RivalWalker* Ch = nullptr;             // declared, never used

    void onStart() override;
    void onContactBegin(vel::SceneObject& other) override;

    vel::TimedSequence Open();    // the easel
    vel::TimedSequence Open1();   // the tree

private:
    vel::TimedSequence reveal(vel::SceneObject* copy, vel::SceneObject* also);

    vel::Animator* anim_ = nullptr;
};

class OnTriger final : public vel::ScriptComponent {
    VEL_COMPONENT(OnTriger)
public:
    MovePoint* Mp = nullptr;        // declared, never used
    vel::ObjectList trees;          // declared, never used
    vel::SceneObject* sight = nullptr;
    vel::SceneObject* player = nullptr;

    void onContactEnd(vel::SceneObject& other) override;
    void Lor();
    void Lor1();
};
