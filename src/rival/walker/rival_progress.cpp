#include "rival/walker/rival_progress.hpp"

void RivalProgress::onFrame() {
    // The leading stops are done by their `Ref` entry, the others by their copy.
    const std::size_t leading = ch->stage().leading;
    int n = 0;
    for (std::size_t k = 0; k < ch->Obj.size(); ++k)
        n += (k < leading ? ch->Ref[k] : ch->Obj[k])->activeSelf() ? 1 : 0;
    if (n == count_) return;
    count_ = n;
    board->label()->text = prefix + std::to_string(n) + " / " + std::to_string(ch->Obj.size());
}

void RivalProgress::describe(vel::ClassBuilder<RivalProgress>& b) {
    b.field("ch", &RivalProgress::ch);
    b.field("board", &RivalProgress::board).needs(vel::kLabel);
    b.field("prefix", &RivalProgress::prefix);
}

VEL_REGISTER_COMPONENT(RivalProgress)
