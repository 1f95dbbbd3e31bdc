#pragma once
// The colour lamps: six buttons that put their colour on the character's brush.
// All six panel classes are thin variants of LampPanel, told apart by a LampStage.

#include <cstddef>

#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

// What sets one stage's lamp panel apart.
struct LampStage {
    // The stage's walker on the character, held for the length of a lamp press.
    vel::ScriptComponent* (*walkerOf)(const vel::SceneObject& player);
    bool resetFromReferans;   // stage 1: the brush starts with the tint of `Referans`
};

extern const LampStage kLampStage1;
extern const LampStage kLampStage2;
extern const LampStage kLampStage3;

class LampPanel : public vel::ScriptComponent {
public:
    static constexpr std::size_t kLamps = 6;

    vel::SceneObject* player = nullptr;
    vel::ObjectList ColorSheep;         // entry k-1 is the colour of lamp k
    vel::SceneObject* Sight = nullptr;  // the brush
    vel::SceneObject* Referans = nullptr;

    void onStart() override;

    void Lamp1() { lamp(0); }
    void Lamp2() { lamp(1); }
    void Lamp3() { lamp(2); }
    void Lamp4() { lamp(3); }
    void Lamp5() { lamp(4); }
    void Lamp6() { lamp(5); }

    const LampStage& stage() const { return stage_; }

protected:
    explicit LampPanel(const LampStage& stage) : stage_(stage) {}

    template <class C>
    static void describePanel(vel::ClassBuilder<C>& builder, const LampStage& stage);

private:
    void lamp(std::size_t source);
    void holdWalker(bool on);

    const LampStage& stage_;
};

template <class C>
void LampPanel::describePanel(vel::ClassBuilder<C>& builder, const LampStage& stage) {
    builder.field("player", &LampPanel::player);
    builder.field("ColorSheep", &LampPanel::ColorSheep).atLeast(kLamps).eachNeeds(vel::kSprite, kLamps);
    builder.field("Sight", &LampPanel::Sight).needs(vel::kSprite);
    if (stage.resetFromReferans) builder.field("Referans", &LampPanel::Referans).needs(vel::kSprite);
    builder.handler("Lamp1", &LampPanel::Lamp1);
    builder.handler("Lamp2", &LampPanel::Lamp2);
    builder.handler("Lamp3", &LampPanel::Lamp3);
    builder.handler("Lamp4", &LampPanel::Lamp4);
    builder.handler("Lamp5", &LampPanel::Lamp5);
    builder.handler("Lamp6", &LampPanel::Lamp6);
}

// Two panels per stage, alike in all but their names.
class ColorScPrite final : public LampPanel {
    VEL_COMPONENT(ColorScPrite)
public:
    ColorScPrite() : LampPanel(kLampStage1) {}
};

class ColorScNewCh final : public LampPanel {
    VEL_COMPONENT(ColorScNewCh)
public:
    ColorScNewCh() : LampPanel(kLampStage1) {}
};

class ColorScPriteSt2 final : public LampPanel {
    VEL_COMPONENT(ColorScPriteSt2)
public:
    ColorScPriteSt2() : LampPanel(kLampStage2) {}
};

class ColorScNewChSt2 final : public LampPanel {
    VEL_COMPONENT(ColorScNewChSt2)
public:
    ColorScNewChSt2() : LampPanel(kLampStage2) {}
};

class ColorScPriteSt3 final : public LampPanel {
    VEL_COMPONENT(ColorScPriteSt3)
public:
    ColorScPriteSt3() : LampPanel(kLampStage3) {}
};

class ColorScNewChSt3 final : public LampPanel {
    VEL_COMPONENT(ColorScNewChSt3)
public:
    ColorScNewChSt3() : LampPanel(kLampStage3) {}
};
