#include "painting/player_painter.hpp"

#include "engine/runtime.hpp"

void PlayerPainter::onStart() {
    anim_ = player->animator();
    b1->setActive(false);
    b2->setActive(false);
    if (stage_.recordsWhite) White->sprite()->tint = sight->sprite()->tint;
}

void PlayerPainter::onFrame() {
    const vel::SceneObject& gate = *(this->*stage_.gateList)[stage_.gateIndex];
    paint::completionCheck(*this, gate, {a_.data(), stage_.slots}, stage_.completion, *EndButton, aT_);
}

bool PlayerPainter::tintAllowed() const {
    return !stage_.startingColourRule || paint::brushDiffers(*White, *sight);
}

void PlayerPainter::onContactBegin(vel::SceneObject& other) {
    paint::startMatchingRows<PlayerPainter>(*this, stage_.rows, other.name(), *sight, tintAllowed());
    if (other.named(drawOrderZone)) Lor();
}

void PlayerPainter::onContactEnd(vel::SceneObject& other) {
    if (other.named(drawOrderZone)) Lor1();
}

void PlayerPainter::Lor() { paint::setDrawOrder(*player, paint::kFrontOrder); }
void PlayerPainter::Lor1() { paint::setDrawOrder(*player, paint::kBackOrder); }

vel::TimedSequence PlayerPainter::sequenceOf(const PaintRow& row) {
    // A component first enabled late may be touched before its start; take the controller then.
    vel::Animator* anim = anim_ ? anim_ : player->animator();
    const paint::Rig rig{vel::componentOf(object(), walkerClass_), anim, b1, b2, sight};
    return paint::makeSequence(*this, row, rig, std::span<std::int32_t>(a_.data(), stage_.slots));
}
