/*
 * Plays one reveal as a coroutine, its waits separating the steps, while `held` manages the walker
 * and props throughout.
 */
#include "rival/painting/reveal_sequence.hpp"

namespace reveal {

namespace {

void showButtons(const vel::ObjectList& buttons) {
    for (std::size_t i = 0; i < kButtons; ++i) buttons[i]->setActive(true);
}

}  // namespace

vel::TimedSequence revealSequence(paint::Rig rig, Shown shown) {
    paint::Hold held(rig);
    // Declared after `held`, so it is destroyed first and its lambda still finds `held` alive,
    // even if the sequence is destroyed during a wait.
    vel::EndGuard guard([&held] { held.giveBack(); });
    held.takeWalker();
    co_await vel::waitSeconds(paint::kLeadIn);

    held.pose();
    co_await vel::waitSeconds(paint::kPose);

    shown.first->setActive(true);
    if (shown.second) shown.second->setActive(true);
    if (shown.when == ButtonsAt::WithReveal) showButtons(*shown.buttons);
    held.putAwayProps();
    co_await vel::waitSeconds(paint::kSettle);

    held.freeWalker();
    if (shown.when == ButtonsAt::AfterRelease) showButtons(*shown.buttons);
}

}  // namespace reveal
