#include "colour/colour_lamps.hpp"

#include "player/player_move.hpp"

namespace {

template <class Walker>
vel::ScriptComponent* walkerOn(const vel::SceneObject& player) {
    return player.getComponent<Walker>();
}

}  // namespace

const LampStage kLampStage1{&walkerOn<PlayerMove>, true};
const LampStage kLampStage2{&walkerOn<PlayerMoveSt2>, false};
const LampStage kLampStage3{&walkerOn<PlayerMoveSt3>, false};

void LampPanel::onStart() {
    if (stage_.resetFromReferans) Sight->sprite()->tint = Referans->sprite()->tint;
}

void LampPanel::holdWalker(bool on) {
    if (vel::ScriptComponent* w = stage_.walkerOf(*player)) w->setEnabled(on);
}

void LampPanel::lamp(std::size_t source) {
    holdWalker(false);
    const vel::Rgba colour = ColorSheep[source]->sprite()->tint;
    Sight->sprite()->tint = colour;
    holdWalker(true);
}

void ColorScPrite::describe(vel::ClassBuilder<ColorScPrite>& b) { describePanel(b, kLampStage1); }
void ColorScNewCh::describe(vel::ClassBuilder<ColorScNewCh>& b) { describePanel(b, kLampStage1); }
void ColorScPriteSt2::describe(vel::ClassBuilder<ColorScPriteSt2>& b) { describePanel(b, kLampStage2); }
void ColorScNewChSt2::describe(vel::ClassBuilder<ColorScNewChSt2>& b) { describePanel(b, kLampStage2); }
void ColorScPriteSt3::describe(vel::ClassBuilder<ColorScPriteSt3>& b) { describePanel(b, kLampStage3); }
void ColorScNewChSt3::describe(vel::ClassBuilder<ColorScNewChSt3>& b) { describePanel(b, kLampStage3); }

VEL_REGISTER_COMPONENT(ColorScPrite)
VEL_REGISTER_COMPONENT(ColorScNewCh)
VEL_REGISTER_COMPONENT(ColorScPriteSt2)
VEL_REGISTER_COMPONENT(ColorScNewChSt2)
VEL_REGISTER_COMPONENT(ColorScPriteSt3)
VEL_REGISTER_COMPONENT(ColorScNewChSt3)
