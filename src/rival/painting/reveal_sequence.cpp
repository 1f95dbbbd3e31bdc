#include "rival/painting/reveal_sequence.hpp"

namespace reveal {

namespace {

void showButtons(const vel::ObjectList& buttons) {
    for (std::size_t i = 0; i < kButtons; ++i) buttons[i]->setActive(true);
}

}  // namespace

vel::TimedSequence revealSequence(paint::Rig rig, Shown shown) {
    paint::holdWalker(rig, true);
    co_await vel::waitSeconds(paint::kLeadIn);

    paint::setPaintPose(*rig.anim);
    paint::showProps(rig);
    co_await vel::waitSeconds(paint::kPose);

    shown.first->setActive(true);
    if (shown.second) shown.second->setActive(true);
    if (shown.when == ButtonsAt::WithReveal) showButtons(*shown.buttons);
    paint::hideProps(rig);
    co_await vel::waitSeconds(paint::kSettle);

    paint::holdWalker(rig, false);
    if (shown.when == ButtonsAt::AfterRelease) showButtons(*shown.buttons);
}

}  // namespace reveal
