#include "rival/painting/rival_painter.hpp"

#include <algorithm>
#include <string>

#include "character/pose.hpp"

void RivalPainter::onStart() {
    anim_ = rival::animatorOf(*this, player, stage_.animFrom);
    b1->setActive(false);
    b2->setActive(false);
    // Tints only, read afresh for each piece; inactive pieces keep theirs for when they show.
    for (std::size_t j = 0; j < stage_.backgrounds; ++j) Backg[j]->sprite()->tint = colorsövale->sprite()->tint;
    for (const TintRun& run : stage_.copies)
        for (std::size_t k = 0; k < run.count; ++k) (this->*run.list)[k]->sprite()->tint = colorref->sprite()->tint;
}

void RivalPainter::onContactBegin(vel::SceneObject& other) {
    const std::string& n = other.name();
    for (const RevealRow& row : stage_.rows) {
        if (!row.onContact || row.name != n) continue;
        if (row.tested && !paint::brushDiffers(*(this->*row.list)[row.index], *sight)) continue;
        startSequence(sequenceOf(row));
    }
    if (other.named(drawOrderZone)) Lor();
}

void RivalPainter::onContactEnd(vel::SceneObject& other) {
    if (other.named(drawOrderZone)) Lor1();
}

void RivalPainter::Lor() { paint::setDrawOrder(*player, paint::kFrontOrder); }
void RivalPainter::Lor1() { paint::setDrawOrder(*player, paint::kBackOrder); }

vel::TimedSequence RivalPainter::sequenceOf(const RevealRow& row) {
    // A component first enabled late may be touched before its start; take the controller then.
    vel::Animator* anim = anim_ ? anim_ : rival::animatorOf(*this, player, stage_.animFrom);
    const paint::Rig rig{vel::componentOf(object(), walkerClass_), anim, b1, b2, sight};
    vel::SceneObject* first = (this->*row.list)[row.index];
    vel::SceneObject* second = row.kind == RevealKind::Easel ? Ref[row.index] : nullptr;
    return reveal::revealSequence(rig, {first, second, &Buttons, row.buttons});
}

// The shortest list the stage's rows and set-up can work with.
std::size_t RivalPainter::minLength(const RivalPaintStage& stage, vel::ObjectList RivalPainter::*list) {
    std::size_t n = 0;
    auto atLeast = [&n](std::size_t m) { n = std::max(n, m); };
    if (list == &RivalPainter::Backg) atLeast(stage.backgrounds);
    for (const TintRun& run : stage.copies)
        if (run.list == list) atLeast(run.count);
    for (const RevealRow& row : stage.rows) {
        if (row.list == list) atLeast(row.index + 1);
        if (row.kind == RevealKind::Easel && list == &RivalPainter::Ref) atLeast(row.index + 1);
        if (row.buttons != reveal::ButtonsAt::None && list == &RivalPainter::Buttons) atLeast(reveal::kButtons);
    }
    return n;
}

// How many leading entries of a list have their tint read or set: on start, and by tested rows.
std::size_t RivalPainter::tintsRead(const RivalPaintStage& stage, vel::ObjectList RivalPainter::*list) {
    std::size_t n = 0;
    if (list == &RivalPainter::Backg) n = std::max(n, stage.backgrounds);
    for (const TintRun& run : stage.copies)
        if (run.list == list) n = std::max(n, run.count);
    for (const RevealRow& row : stage.rows)
        if (row.tested && row.onContact && row.list == list) n = std::max(n, row.index + 1);
    return n;
}
