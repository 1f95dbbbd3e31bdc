/*
 * Each frame, adds the painter's non-zero progress slots to a set that only grows, and shows its
 * size against the number of table rows.
 */
#include "painting/progress_badge.hpp"

void ProgressBadge::onFrame() {
    const auto& a = painter->progress();
    int n = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        seen_[k] = seen_[k] || a[k] != 0;
        n += seen_[k] ? 1 : 0;
    }
    if (!badge->activeSelf()) badge->setActive(true);
    // count_ starts at -1, so the first frame writes "0 / n" too.
    if (n == count_) return;
    count_ = n;
    badge->label()->text = std::to_string(n) + " / " + std::to_string(painter->stage().rows.size());
}

void ProgressBadge::describe(vel::ClassBuilder<ProgressBadge>& b) {
    b.field("paint", &ProgressBadge::painter);
    b.field("badge", &ProgressBadge::badge).needs(vel::kLabel);
}

VEL_REGISTER_COMPONENT(ProgressBadge)
