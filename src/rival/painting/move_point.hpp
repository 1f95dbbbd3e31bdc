#pragma once
// The rival's painting component of each stage, with its trigger table as data.
//
// The reveal sequences are the stage's `Open`, `Open1`, ... methods (stage 3: `Tree`, `Tree1`,
// ...), generated from the table (character/stage_sequences.hpp).

#include <cstddef>
#include <iterator>

#include "character/stage_sequences.hpp"
#include "rival/painting/rival_painter.hpp"
#include "rival/walker/rival_walker.hpp"

namespace reveal::tables {

using enum RevealKind;
using R = RivalPainter;
inline constexpr bool kTested = true;

// name, list, index, method number, kind, tested against the brush[, buttons]
inline constexpr RevealRow kStage1[] = {
    {"Tree0", &R::trees, 0, 0, Copy, kTested},       {"Tree1", &R::trees, 1, 1, Copy, kTested},
    {"Tree2", &R::trees, 2, 2, Copy, kTested},       {"Tree3", &R::trees, 3, 3, Copy, kTested},
    {"Tree4", &R::trees, 4, 4, Copy, kTested},       {"Tree5", &R::trees, 5, 5, Copy, kTested},
    {"Tree6", &R::trees, 6, 6, Copy, kTested},       {"Tree7", &R::trees, 7, 7, Copy, kTested},
    {"Tree8", &R::trees, 8, 8, Copy, kTested},       {"Tree9", &R::trees, 9, 9, Copy, kTested},
    {"flower0", &R::Flowers, 0, 10, Copy, kTested},  {"flower1", &R::Flowers, 1, 11, Copy, kTested},
    {"flower2", &R::Flowers, 2, 12, Copy, kTested},  {"flower3", &R::Flowers, 3, 13, Copy, kTested},
    {"flower4", &R::Flowers, 4, 14, Copy, kTested},  {"flower5", &R::Flowers, 5, 15, Copy, kTested},
    {"flower6", &R::Flowers, 6, 16, Copy, kTested},  {"flower7", &R::Flowers, 7, 17, Copy, kTested},
    {"flower8", &R::Flowers, 8, 18, Copy, kTested},
    // The six buttons come with the house, while the walker is still held.
    {"house0", &R::HouseParts, 0, 19, Copy, kTested, ButtonsAt::WithReveal},
    {"house1", &R::HouseParts, 1, 20, Copy, kTested},
    {"sövale0", &R::Backg, 0, 21, Easel, !kTested},  {"sövale1", &R::Backg, 1, 22, Easel, !kTested},
    {"sövale2", &R::Backg, 2, 23, Easel, !kTested},  {"sövale3", &R::Backg, 3, 24, Easel, !kTested},
    {"sövale4", &R::Backg, 4, 25, Easel, !kTested},  {"sövale5", &R::Backg, 5, 26, Easel, !kTested},
    {"sövale6", &R::Backg, 6, 27, Easel, !kTested},  {"sövale7", &R::Backg, 7, 28, Easel, !kTested},
};

inline constexpr RevealRow kStage2[] = {
    {"Tree0", &R::trees, 0, 0, Copy, kTested},            {"Tree1", &R::trees, 1, 1, Copy, kTested},
    {"Tree2", &R::trees, 2, 2, Copy, kTested},            {"Tree3", &R::trees, 3, 3, Copy, kTested},
    {"Tree4", &R::trees, 4, 4, Copy, kTested},            {"Tree5", &R::trees, 5, 5, Copy, kTested},
    {"Tree6", &R::trees, 6, 6, Copy, kTested},            {"Tree7", &R::trees, 7, 7, Copy, kTested},
    {"Tree8", &R::trees, 8, 8, Copy, kTested},            {"flower0", &R::Flowers, 0, 10, Copy, kTested},
    {"flower1", &R::Flowers, 1, 11, Copy, kTested},       {"flower2", &R::Flowers, 2, 12, Copy, kTested},
    {"flower3", &R::Flowers, 3, 13, Copy, kTested},       {"flower4", &R::Flowers, 4, 14, Copy, kTested},
    {"flower5", &R::Flowers, 5, 15, Copy, kTested},       {"flower6", &R::Flowers, 6, 16, Copy, kTested},
    {"flower7", &R::Flowers, 7, 17, Copy, kTested},       {"flower8", &R::Flowers, 8, 18, Copy, kTested},
    {"flower9", &R::Flowers, 9, 29, Copy, kTested},       {"flower10", &R::Flowers, 10, 30, Copy, kTested},
    // The six buttons come only after the walker is free again.
    {"house0", &R::HouseParts, 0, 19, Copy, kTested, ButtonsAt::AfterRelease},
    {"house1", &R::HouseParts, 1, 20, Copy, kTested},     {"house2", &R::HouseParts, 2, 31, Copy, kTested},
    {"house3", &R::HouseParts, 3, 32, Copy, kTested},     {"house4", &R::HouseParts, 4, 33, Copy, kTested},
    {"house5", &R::HouseParts, 5, 34, Copy, kTested},     {"house6", &R::HouseParts, 6, 35, Copy, kTested},
    {"sövale0", &R::Backg, 0, 21, Easel, !kTested},       {"sövale1", &R::Backg, 1, 22, Easel, !kTested},
    {"sövale2", &R::Backg, 2, 23, Easel, !kTested},       {"sövale3", &R::Backg, 3, 24, Easel, !kTested},
    {"sövale4", &R::Backg, 4, 25, Easel, !kTested},       {"sövale5", &R::Backg, 5, 26, Easel, !kTested},
    {"sövale6", &R::Backg, 6, 27, Easel, !kTested},       {"sövale7", &R::Backg, 7, 28, Easel, !kTested},
    {"sövale8", &R::Backg, 8, 36, Easel, !kTested},       {"sövale9", &R::Backg, 9, 37, Easel, !kTested},
    {"housepart0", &R::GardenTools, 0, 38, Copy, kTested}, {"housepart1", &R::GardenTools, 1, 39, Copy, kTested},
    {"housepart2", &R::GardenTools, 2, 40, Copy, kTested}, {"housepart3", &R::GardenTools, 3, 41, Copy, kTested},
    {"housepart4", &R::GardenTools, 4, 42, Copy, kTested}, {"housepart5", &R::GardenTools, 5, 43, Copy, kTested},
    {"housepart6", &R::GardenTools, 6, 44, Copy, kTested}, {"housepart7", &R::GardenTools, 7, 45, Copy, kTested},
    {"housepart8", &R::GardenTools, 8, 46, Copy, kTested}, {"housepart9", &R::GardenTools, 9, 47, Copy, kTested},
    // `Open9` exists, but no stand point starts it, and the set-up leaves `trees`[9] alone.
    {"Tree9", &R::trees, 9, 9, Copy, kTested, ButtonsAt::None, false},
};

// Seven of the eight easels are tested, on their background piece; "sövale0" is not.
inline constexpr RevealRow kStage3[] = {
    {"LongTree0", &R::trees, 0, 0, Copy, kTested},      {"LongTree1", &R::trees, 1, 1, Copy, kTested},
    {"LongTree2", &R::trees, 2, 2, Copy, kTested},      {"LongTree3", &R::trees, 3, 3, Copy, kTested},
    {"LongTree4", &R::trees, 4, 4, Copy, kTested},      {"LongTree5", &R::trees, 5, 5, Copy, kTested},
    {"LongTree6", &R::trees, 6, 6, Copy, kTested},      {"cherry0", &R::trees, 7, 7, Copy, kTested},
    {"cherry1", &R::trees, 8, 8, Copy, kTested},        {"cherry2", &R::trees, 9, 9, Copy, kTested},
    {"cherry3", &R::trees, 10, 10, Copy, kTested},      {"fence0", &R::GardenTools, 0, 0, Copy, kTested},
    {"fence1", &R::GardenTools, 1, 1, Copy, kTested},   {"fence2", &R::GardenTools, 2, 2, Copy, kTested},
    {"fence3", &R::GardenTools, 3, 3, Copy, kTested},   {"fence4", &R::GardenTools, 4, 4, Copy, kTested},
    {"fence5", &R::GardenTools, 5, 5, Copy, kTested},   {"lamb0", &R::GardenTools, 6, 6, Copy, kTested},
    {"lamb1", &R::GardenTools, 7, 7, Copy, kTested},    {"corn0", &R::Flowers, 0, 0, Copy, kTested},
    {"corn1", &R::Flowers, 1, 1, Copy, kTested},        {"corn2", &R::Flowers, 2, 2, Copy, kTested},
    {"corn3", &R::Flowers, 3, 3, Copy, kTested},        {"Barn0", &R::Flowers, 4, 4, Copy, kTested},
    {"Barn1", &R::Flowers, 5, 5, Copy, kTested},        {"Barn2", &R::Flowers, 6, 6, Copy, kTested},
    {"Barn3", &R::Flowers, 7, 7, Copy, kTested},        {"Barn4", &R::Flowers, 8, 8, Copy, kTested},
    {"Wheat0", &R::Flowers, 9, 9, Copy, kTested},       {"Wheat1", &R::Flowers, 10, 10, Copy, kTested},
    {"Wheat2", &R::Flowers, 11, 11, Copy, kTested},     {"Wheat3", &R::Flowers, 12, 12, Copy, kTested},
    {"Wheat4", &R::Flowers, 13, 13, Copy, kTested},
    // The six buttons come only after the walker is free again.
    {"House0", &R::HouseParts, 0, 0, Copy, kTested, ButtonsAt::AfterRelease},
    {"House1", &R::HouseParts, 1, 1, Copy, kTested},    {"House2", &R::HouseParts, 2, 2, Copy, kTested},
    {"sövale0", &R::Backg, 0, 0, Easel, !kTested},     {"sövale1", &R::Backg, 1, 1, Easel, kTested},
    {"sövale2", &R::Backg, 2, 2, Easel, kTested},      {"sövale3", &R::Backg, 3, 3, Easel, kTested},
    {"sövale4", &R::Backg, 4, 4, Easel, kTested},      {"sövale5", &R::Backg, 5, 5, Easel, kTested},
    {"sövale6", &R::Backg, 6, 6, Easel, kTested},      {"sövale7", &R::Backg, 7, 7, Easel, kTested},
};

static_assert(std::size(kStage1) == 29 && wellFormed(kStage1, Naming::Open));
static_assert(std::size(kStage2) == 48 && wellFormed(kStage2, Naming::Open));
static_assert(std::size(kStage3) == 44 && wellFormed(kStage3, Naming::ByList));

}  // namespace reveal::tables

extern const RivalPaintStage kRivalPaintStage1;
extern const RivalPaintStage kRivalPaintStage2;
extern const RivalPaintStage kRivalPaintStage3;

template <const auto& Rows>
using StageRevealer = StageSequences<RivalPainter, Rows>;

// Stage 1: 21 copies (trees, flowers, house parts) and 8 easels; "house0" also shows `Buttons`.
class MovePoint final : public StageRevealer<reveal::tables::kStage1> {
    VEL_COMPONENT(MovePoint)
public:
    MovePoint() : StageSequences(kRivalPaintStage1) {}

    RivalWalker* Ch = nullptr;   // declared, never used: the sequences hold the walker of this object
};

// Stage 2: the controller of the "Enemy", 37 copies and 10 easels, the buttons after "house0".
class MovePointSt2 final : public StageRevealer<reveal::tables::kStage2> {
    VEL_COMPONENT(MovePointSt2)
public:
    MovePointSt2() : StageSequences(kRivalPaintStage2) {}

    RivalWalker* Ch = nullptr;   // declared, never used
};

// Stage 3: 36 copies and 8 easels, seven of them tested; the buttons after "House0". Its
// sequences are named after their lists: `Tree` to `Tree10`, `gardenTools` to `gardenTools7`,
// `flowers` to `flowers13`, `house` to `house2`, `Bkg` to `Bkg7`.
class MovePointSt3 final : public StageRevealer<reveal::tables::kStage3> {
    VEL_COMPONENT(MovePointSt3)
public:
    MovePointSt3() : StageSequences(kRivalPaintStage3) {}

    RivalWalker* Ch = nullptr;   // declared, never used
};
