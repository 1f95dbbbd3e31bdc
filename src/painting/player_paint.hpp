#pragma once
// The player's painting component of each stage, with its trigger table as data.
//
// The paint sequences are the stage's `Open`, `Open1`, ... methods (stage 3: `Tree`, `Tree1`,
// ...), generated from the table (character/stage_sequences.hpp).

#include <array>
#include <cstddef>

#include "character/stage_sequences.hpp"
#include "painting/player_painter.hpp"

namespace paint::tables {

using enum Kind;
using P = PlayerPainter;

// name, list, index, kind, progress slot (also the number of the sequence method)
inline constexpr PaintRow kStage1[] = {
    {"Tree00", &P::trees, 0, Tint, 0},         {"Tree01", &P::trees, 1, Tint, 1},
    {"Tree02", &P::trees, 2, Tint, 2},         {"Tree03", &P::trees, 3, Tint, 3},
    {"Tree04", &P::trees, 4, Tint, 4},         {"Tree05", &P::trees, 5, Tint, 5},
    {"Tree06", &P::trees, 6, Tint, 6},         {"Tree07", &P::trees, 7, Tint, 7},
    {"Tree08", &P::trees, 8, Tint, 8},         {"Tree09", &P::trees, 9, Tint, 9},
    {"flower00", &P::Flowers, 0, Tint, 10},    {"flower01", &P::Flowers, 1, Tint, 11},
    {"flower02", &P::Flowers, 2, Tint, 12},    {"flower03", &P::Flowers, 3, Tint, 13},
    {"flower04", &P::Flowers, 4, Tint, 14},    {"flower05", &P::Flowers, 5, Tint, 15},
    {"flower06", &P::Flowers, 6, Tint, 16},    {"flower07", &P::Flowers, 7, Tint, 17},
    {"flower08", &P::Flowers, 8, Tint, 18},    {"house00", &P::HouseParts, 0, Tint, 19},
    {"house01", &P::HouseParts, 1, Tint, 20},  {"sövale00", &P::Backg, 0, Uncover, 21},
    {"sövale01", &P::Backg, 1, Uncover, 22},   {"sövale02", &P::Backg, 2, Uncover, 23},
    {"sövale03", &P::Backg, 3, Uncover, 24},   {"sövale04", &P::Backg, 4, Uncover, 25},
    {"sövale05", &P::Backg, 5, Uncover, 26},   {"sövale06", &P::Backg, 6, Uncover, 27},
    {"sövale07", &P::Backg, 7, Uncover, 28},
};

// Slot 9 belongs to no row: no name leads to `trees`[9], so the stage is done at 47 of 48.
inline constexpr PaintRow kStage2[] = {
    {"Tree00", &P::trees, 0, Tint, 0},            {"Tree01", &P::trees, 1, Tint, 1},
    {"Tree02", &P::trees, 2, Tint, 2},            {"Tree03", &P::trees, 3, Tint, 3},
    {"Tree04", &P::trees, 4, Tint, 4},            {"Tree05", &P::trees, 5, Tint, 5},
    {"Tree06", &P::trees, 6, Tint, 6},            {"Tree07", &P::trees, 7, Tint, 7},
    {"Tree08", &P::trees, 8, Tint, 8},            {"flower00", &P::Flowers, 0, Tint, 10},
    {"flower01", &P::Flowers, 1, Tint, 11},       {"flower02", &P::Flowers, 2, Tint, 12},
    {"flower03", &P::Flowers, 3, Tint, 13},       {"flower04", &P::Flowers, 4, Tint, 14},
    {"flower05", &P::Flowers, 5, Tint, 15},       {"flower06", &P::Flowers, 6, Tint, 16},
    {"flower07", &P::Flowers, 7, Tint, 17},       {"flower08", &P::Flowers, 8, Tint, 18},
    {"flower09", &P::Flowers, 9, Tint, 29},       {"flower010", &P::Flowers, 10, Tint, 30},
    {"house00", &P::HouseParts, 0, Tint, 19},     {"house01", &P::HouseParts, 1, Tint, 20},
    {"house02", &P::HouseParts, 2, Tint, 31},     {"house03", &P::HouseParts, 3, Tint, 32},
    {"house04", &P::HouseParts, 4, Tint, 33},     {"house05", &P::HouseParts, 5, Tint, 34},
    {"house06", &P::HouseParts, 6, Tint, 35},     {"sövale00", &P::Backg, 0, Uncover, 21},
    {"sövale01", &P::Backg, 1, Uncover, 22},      {"sövale02", &P::Backg, 2, Uncover, 23},
    {"sövale03", &P::Backg, 3, Uncover, 24},      {"sövale04", &P::Backg, 4, Uncover, 25},
    {"sövale05", &P::Backg, 5, Uncover, 26},      {"sövale06", &P::Backg, 6, Uncover, 27},
    {"sövale07", &P::Backg, 7, Uncover, 28},      {"sövale08", &P::Backg, 8, Uncover, 36},
    {"sövale09", &P::Backg, 9, Uncover, 37},      {"housepart00", &P::GardenTools, 0, Tint, 38},
    {"housepart01", &P::GardenTools, 1, Tint, 39}, {"housepart02", &P::GardenTools, 2, Tint, 40},
    {"housepart03", &P::GardenTools, 3, Tint, 41}, {"housepart04", &P::GardenTools, 4, Tint, 42},
    {"housepart05", &P::GardenTools, 5, Tint, 43}, {"housepart06", &P::GardenTools, 6, Tint, 44},
    {"housepart07", &P::GardenTools, 7, Tint, 45}, {"housepart08", &P::GardenTools, 8, Tint, 46},
    {"housepart09", &P::GardenTools, 9, Tint, 47},
};

// Easels hide two covers, `Backg`[j] then `Söv`[j].
inline constexpr PaintRow kStage3[] = {
    {"LongTree00", &P::trees, 0, Tint, 0},         {"LongTree01", &P::trees, 1, Tint, 1},
    {"LongTree02", &P::trees, 2, Tint, 2},         {"LongTree03", &P::trees, 3, Tint, 3},
    {"LongTree04", &P::trees, 4, Tint, 4},         {"LongTree05", &P::trees, 5, Tint, 5},
    {"LongTree06", &P::trees, 6, Tint, 6},         {"cherry00", &P::trees, 7, Tint, 7},
    {"cherry01", &P::trees, 8, Tint, 8},           {"cherry02", &P::trees, 9, Tint, 9},
    {"cherry03", &P::trees, 10, Tint, 10},         {"fence00", &P::GardenTools, 0, Tint, 11},
    {"fence01", &P::GardenTools, 1, Tint, 12},     {"fence02", &P::GardenTools, 2, Tint, 13},
    {"fence03", &P::GardenTools, 3, Tint, 14},     {"fence04", &P::GardenTools, 4, Tint, 15},
    {"fence05", &P::GardenTools, 5, Tint, 16},     {"lamb00", &P::GardenTools, 6, Tint, 17},
    {"lamb01", &P::GardenTools, 7, Tint, 18},      {"corn00", &P::Flowers, 0, Tint, 19},
    {"corn01", &P::Flowers, 1, Tint, 20},          {"corn02", &P::Flowers, 2, Tint, 21},
    {"corn03", &P::Flowers, 3, Tint, 22},          {"Barn00", &P::Flowers, 4, Tint, 23},
    {"Barn01", &P::Flowers, 5, Tint, 24},          {"Barn02", &P::Flowers, 6, Tint, 25},
    {"Barn03", &P::Flowers, 7, Tint, 26},          {"Barn04", &P::Flowers, 8, Tint, 27},
    {"Wheat00", &P::Flowers, 9, Tint, 28},         {"Wheat01", &P::Flowers, 10, Tint, 29},
    {"Wheat02", &P::Flowers, 11, Tint, 30},        {"Wheat03", &P::Flowers, 12, Tint, 31},
    {"Wheat04", &P::Flowers, 13, Tint, 32},        {"House00", &P::HouseParts, 0, Tint, 33},
    {"House01", &P::HouseParts, 1, Tint, 34},      {"House02", &P::HouseParts, 2, Tint, 35},
    {"sövale00", &P::Backg, 0, Uncover, 36, &P::Söv}, {"sövale01", &P::Backg, 1, Uncover, 37, &P::Söv},
    {"sövale02", &P::Backg, 2, Uncover, 38, &P::Söv}, {"sövale03", &P::Backg, 3, Uncover, 39, &P::Söv},
    {"sövale04", &P::Backg, 4, Uncover, 40, &P::Söv}, {"sövale05", &P::Backg, 5, Uncover, 41, &P::Söv},
    {"sövale06", &P::Backg, 6, Uncover, 42, &P::Söv}, {"sövale07", &P::Backg, 7, Uncover, 43, &P::Söv},
};

inline constexpr std::size_t kSlotsStage1 = 29;
inline constexpr std::size_t kSlotsStage2 = 48;
inline constexpr std::size_t kSlotsStage3 = 44;
static_assert(std::size(kStage1) == 29 && wellFormed(kStage1, kSlotsStage1));
static_assert(std::size(kStage2) == 47 && wellFormed(kStage2, kSlotsStage2));
static_assert(std::size(kStage3) == 44 && wellFormed(kStage3, kSlotsStage3));

}  // namespace paint::tables

extern const PaintStage kPaintStage1;
extern const PaintStage kPaintStage2;
extern const PaintStage kPaintStage3;

template <const auto& Rows>
using StagePainter = StageSequences<PlayerPainter, Rows>;

// Stage 1: 21 tint targets and 8 easels in 29 slots; the check waits for "flower08".
class PlayerPaint final : public StagePainter<paint::tables::kStage1> {
    VEL_COMPONENT(PlayerPaint)
public:
    static constexpr std::size_t kSlots = paint::tables::kSlotsStage1;
    PlayerPaint() : StageSequences(kPaintStage1) {}
};

// Stage 2: 37 tint targets and 10 easels; nothing is tinted until the brush has left the colour
// it started with, and the check waits for "flower010" and writes "aT = ".
class PlayerPaintSt2 final : public StagePainter<paint::tables::kStage2> {
    VEL_COMPONENT(PlayerPaintSt2)
public:
    static constexpr std::size_t kSlots = paint::tables::kSlotsStage2;
    PlayerPaintSt2() : StageSequences(kPaintStage2) {}
};

// Stage 3: 36 tint targets and 8 easels of two covers each; the check waits for "House02".
// Its sequences are named after their lists: `Tree` to `Tree10`, `gardenTools` to
// `gardenTools7`, `flowers` to `flowers13`, `house` to `house2`, `Bkg` to `Bkg7`.
class PlayerPaintSt3 final : public StagePainter<paint::tables::kStage3> {
    VEL_COMPONENT(PlayerPaintSt3)
public:
    static constexpr std::size_t kSlots = paint::tables::kSlotsStage3;
    PlayerPaintSt3() : StageSequences(kPaintStage3) {}
};
