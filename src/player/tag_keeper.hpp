#pragma once
// Keeps a character's name tag readable: above the character as authored, but inside the
// 16:9 frame while the character is in it, and clear of the other characters' tags (it moves
// above or below one it would cover). Moves the tag only; the walkers own its rotation.

#include <vector>

#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

class TagKeeper final : public vel::ScriptComponent {
    VEL_COMPONENT(TagKeeper)
public:
    vel::SceneObject* tag = nullptr;   // a child of this object with a label
    vel::ObjectList others;            // tags to keep clear of (may be empty)
    float margin = 0.06f;              // world units between two tags, and to the frame's edge

    void onStart() override;
    void onFrame() override;

private:
    struct Box {
        float x0, y0, x1, y1;
    };
    static Box boxOf(const vel::SceneObject& tag, vel::Vec2 centre);
    vel::Vec3 rest_{};   // the tag's authored local position
    std::vector<Box> near_;
};
