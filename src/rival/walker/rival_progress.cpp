#include "rival/walker/rival_progress.hpp"

void RivalProgress::onFrame() {
    // The leading stops are done by their done flag, the others by their copy.
    const std::size_t leading = walker->stage().leading;
    int n = 0;
    for (std::size_t k = 0; k < walker->copies.size(); ++k)
        n += (k < leading ? walker->doneFlags[k] : walker->copies[k])->activeSelf() ? 1 : 0;
    if (n == count_) return;
    count_ = n;
    board->label()->text = prefix + std::to_string(n) + " / " + std::to_string(walker->copies.size());
}

void RivalProgress::describe(vel::ClassBuilder<RivalProgress>& b) {
    b.field("ch", &RivalProgress::walker);
    b.field("board", &RivalProgress::board).needs(vel::kLabel);
    b.field("prefix", &RivalProgress::prefix);
}

VEL_REGISTER_COMPONENT(RivalProgress)
