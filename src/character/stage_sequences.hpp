#pragma once
// The sequence methods of a stage's painting component, the player's or the rival's, generated
// from the stage's trigger table: `Open<19>()` is the stage's `Open19`, and stage 3's methods,
// named after their lists, are `Tree<3>()`, `gardenTools<0>()`, ..., `Bkg<7>()`. Naming a method
// that no row of the table has does not compile.

#include <cstddef>
#include <span>

#include "engine/object_list.hpp"
#include "engine/timed_sequence.hpp"

namespace stage_tables {

inline constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);

// The position of the first row that `match` takes, or kNoRow. (A position, not a pointer: a
// pointer compared in a constant expression trips the sanitizers' builds.)
template <class Row, std::size_t N, class Match>
constexpr std::size_t find(const Row (&rows)[N], Match match) {
    for (std::size_t i = 0; i < N; ++i)
        if (match(rows[i])) return i;
    return kNoRow;
}

}  // namespace stage_tables

// `Base` is the painting component (PlayerPainter or RivalPainter): it has the lists, makes a
// row's sequence with sequenceOf(row) and tells a row's method number with numberOf(row).
template <class Base, const auto& Rows>
class StageSequences : public Base {
public:
    template <std::size_t N>
    vel::TimedSequence Open() {
        constexpr std::size_t row = stage_tables::find(Rows, [](const auto& r) { return Base::numberOf(r) == N; });
        static_assert(row != stage_tables::kNoRow, "this stage has no such sequence");
        return this->sequenceOf(Rows[row]);
    }
    // The sequence of the row acting on entry N of `List`.
    template <vel::ObjectList Base::*List, std::size_t N>
    vel::TimedSequence sequenceAt() {
        constexpr std::size_t row =
            stage_tables::find(Rows, [](const auto& r) { return r.list == List && r.index == N; });
        static_assert(row != stage_tables::kNoRow, "this stage has no such sequence");
        return this->sequenceOf(Rows[row]);
    }
    template <std::size_t N> vel::TimedSequence Tree() { return sequenceAt<&Base::trees, N>(); }
    template <std::size_t N> vel::TimedSequence gardenTools() { return sequenceAt<&Base::GardenTools, N>(); }
    template <std::size_t N> vel::TimedSequence flowers() { return sequenceAt<&Base::Flowers, N>(); }
    template <std::size_t N> vel::TimedSequence house() { return sequenceAt<&Base::HouseParts, N>(); }
    template <std::size_t N> vel::TimedSequence Bkg() { return sequenceAt<&Base::Backg, N>(); }

    static auto table() { return std::span(Rows); }

protected:
    using Base::Base;
};
