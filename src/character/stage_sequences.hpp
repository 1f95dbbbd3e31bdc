#pragma once
// The sequence methods of a stage's painting component, the player's or the rival's, generated
// from the stage's trigger table: `Open<19>()` is the stage's `Open19`, and stage 3's methods,
// named after their lists, are `Tree<3>()`, `gardenTools<0>()`, ..., `Bkg<7>()`. Naming a method
// that no row of the table has does not compile.

#include <cstddef>
#include <span>

#include "engine/object_list.hpp"
#include "engine/timed_sequence.hpp"

// `Base` is the painting component (PlayerPainter or RivalPainter): it has the lists, makes a
// row's sequence with sequenceOf(row), and finds rows with rowNumbered and rowAt, which give the
// row's position in the table or Base::kNoRow.
template <class Base, const auto& Rows>
class StageSequences : public Base {
public:
    template <std::size_t N>
    vel::TimedSequence Open() {
        constexpr std::size_t row = Base::rowNumbered(Rows, N);
        static_assert(row != Base::kNoRow, "this stage has no such sequence");
        return this->sequenceOf(Rows[row]);
    }
    // The sequence of the row acting on entry N of `List`.
    template <vel::ObjectList Base::*List, std::size_t N>
    vel::TimedSequence sequenceAt() {
        constexpr std::size_t row = Base::rowAt(Rows, List, N);
        static_assert(row != Base::kNoRow, "this stage has no such sequence");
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
