#pragma once
// A sleeper is drawn lying on the bed: the walker stops a character where its contact with the
// sleep zone began, at the bed's edge, so while the sleep boolean of its animator is set its
// picture is drawn with its feet on `spot` (a point on the bed) instead of where it stands, and
// the pictures in `Hidden` (the brush it holds) are not drawn. Only pictures change (the pivot,
// the visible flag); the character's position, collider and state stay as they are.

#include <vector>

#include "engine/interned.hpp"
#include "engine/math.hpp"
#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

class BedPose final : public vel::ScriptComponent {
    VEL_COMPONENT(BedPose)
public:
    vel::SceneObject* sleeper = nullptr;   // carries the animator and the picture
    vel::SceneObject* spot = nullptr;
    vel::ObjectList Hidden;                // each with a picture
    vel::AnimParam sleepParameter{"an2tsleep"};   // a boolean of the sleeper's controller

    void onStart() override;
    void onFrame() override;

private:
    vel::Vec2 ownPivot_{};          // the pivot as the scene gave it
    std::vector<bool> ownShown_;    // whether each of `Hidden` is drawn, as the scene gave it
};
