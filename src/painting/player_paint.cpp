#include "painting/player_paint.hpp"

#include "player/player_move.hpp"

namespace {

using Row = paint::Row<PlayerPaint>;

// name, list, index, sequence, kind, progress slot, method
constexpr std::array<Row, PlayerPaint::kSlots> kRows{{
    {"Tree00", &PlayerPaint::trees, 0, "Open", paint::Kind::Tint, 0, &PlayerPaint::Open},
    {"Tree01", &PlayerPaint::trees, 1, "Open1", paint::Kind::Tint, 1, &PlayerPaint::Open1},
    {"Tree02", &PlayerPaint::trees, 2, "Open2", paint::Kind::Tint, 2, &PlayerPaint::Open2},
    {"Tree03", &PlayerPaint::trees, 3, "Open3", paint::Kind::Tint, 3, &PlayerPaint::Open3},
    {"Tree04", &PlayerPaint::trees, 4, "Open4", paint::Kind::Tint, 4, &PlayerPaint::Open4},
    {"Tree05", &PlayerPaint::trees, 5, "Open5", paint::Kind::Tint, 5, &PlayerPaint::Open5},
    {"Tree06", &PlayerPaint::trees, 6, "Open6", paint::Kind::Tint, 6, &PlayerPaint::Open6},
    {"Tree07", &PlayerPaint::trees, 7, "Open7", paint::Kind::Tint, 7, &PlayerPaint::Open7},
    {"Tree08", &PlayerPaint::trees, 8, "Open8", paint::Kind::Tint, 8, &PlayerPaint::Open8},
    {"Tree09", &PlayerPaint::trees, 9, "Open9", paint::Kind::Tint, 9, &PlayerPaint::Open9},
    {"flower00", &PlayerPaint::Flowers, 0, "Open10", paint::Kind::Tint, 10, &PlayerPaint::Open10},
    {"flower01", &PlayerPaint::Flowers, 1, "Open11", paint::Kind::Tint, 11, &PlayerPaint::Open11},
    {"flower02", &PlayerPaint::Flowers, 2, "Open12", paint::Kind::Tint, 12, &PlayerPaint::Open12},
    {"flower03", &PlayerPaint::Flowers, 3, "Open13", paint::Kind::Tint, 13, &PlayerPaint::Open13},
    {"flower04", &PlayerPaint::Flowers, 4, "Open14", paint::Kind::Tint, 14, &PlayerPaint::Open14},
    {"flower05", &PlayerPaint::Flowers, 5, "Open15", paint::Kind::Tint, 15, &PlayerPaint::Open15},
    {"flower06", &PlayerPaint::Flowers, 6, "Open16", paint::Kind::Tint, 16, &PlayerPaint::Open16},
    {"flower07", &PlayerPaint::Flowers, 7, "Open17", paint::Kind::Tint, 17, &PlayerPaint::Open17},
    {"flower08", &PlayerPaint::Flowers, 8, "Open18", paint::Kind::Tint, 18, &PlayerPaint::Open18},
    {"house00", &PlayerPaint::HouseParts, 0, "Open19", paint::Kind::Tint, 19, &PlayerPaint::Open19},
    {"house01", &PlayerPaint::HouseParts, 1, "Open20", paint::Kind::Tint, 20, &PlayerPaint::Open20},
    {"sövale00", &PlayerPaint::Backg, 0, "Open21", paint::Kind::Uncover, 21, &PlayerPaint::Open21},
    {"sövale01", &PlayerPaint::Backg, 1, "Open22", paint::Kind::Uncover, 22, &PlayerPaint::Open22},
    {"sövale02", &PlayerPaint::Backg, 2, "Open23", paint::Kind::Uncover, 23, &PlayerPaint::Open23},
    {"sövale03", &PlayerPaint::Backg, 3, "Open24", paint::Kind::Uncover, 24, &PlayerPaint::Open24},
    {"sövale04", &PlayerPaint::Backg, 4, "Open25", paint::Kind::Uncover, 25, &PlayerPaint::Open25},
    {"sövale05", &PlayerPaint::Backg, 5, "Open26", paint::Kind::Uncover, 26, &PlayerPaint::Open26},
    {"sövale06", &PlayerPaint::Backg, 6, "Open27", paint::Kind::Uncover, 27, &PlayerPaint::Open27},
    {"sövale07", &PlayerPaint::Backg, 7, "Open28", paint::Kind::Uncover, 28, &PlayerPaint::Open28},
}};

constexpr paint::Completion kCompletion{29, 10, false};
constexpr std::size_t kGateFlower = 8;   // "flower08"

}  // namespace

std::span<const Row> PlayerPaint::table() { return kRows; }

void PlayerPaint::onStart() {
    anim_ = player->animator();
    b1->setActive(false);
    b2->setActive(false);
}

void PlayerPaint::onFrame() {
    paint::completionCheck(*this, *Flowers[kGateFlower], a_, kCompletion, *EndButton, aT_);
}

void PlayerPaint::onContactBegin(vel::SceneObject& other) {
    paint::startMatchingRows<PlayerPaint>(*this, kRows, other.name(), *sight);
    if (other.name() == paint::kDrawOrderZone) Lor();
}

void PlayerPaint::onContactEnd(vel::SceneObject& other) {
    if (other.name() == paint::kDrawOrderZone) Lor1();
}

void PlayerPaint::Lor() { paint::setDrawOrder(*player, paint::kFrontOrder); }
void PlayerPaint::Lor1() { paint::setDrawOrder(*player, paint::kBackOrder); }

vel::TimedSequence PlayerPaint::sequenceNamed(std::string_view name) {
    // A component first enabled late may be touched before its start; take the controller then.
    vel::Animator* anim = anim_ ? anim_ : player->animator();
    const paint::Rig rig{object().getComponent<PlayerMove>(), anim, b1, b2, sight};
    return paint::sequenceOf(*this, paint::rowOf<PlayerPaint>(kRows, name), rig, a_);
}

vel::TimedSequence PlayerPaint::Open() { return sequenceNamed("Open"); }
vel::TimedSequence PlayerPaint::Open1() { return sequenceNamed("Open1"); }
vel::TimedSequence PlayerPaint::Open2() { return sequenceNamed("Open2"); }
vel::TimedSequence PlayerPaint::Open3() { return sequenceNamed("Open3"); }
vel::TimedSequence PlayerPaint::Open4() { return sequenceNamed("Open4"); }
vel::TimedSequence PlayerPaint::Open5() { return sequenceNamed("Open5"); }
vel::TimedSequence PlayerPaint::Open6() { return sequenceNamed("Open6"); }
vel::TimedSequence PlayerPaint::Open7() { return sequenceNamed("Open7"); }
vel::TimedSequence PlayerPaint::Open8() { return sequenceNamed("Open8"); }
vel::TimedSequence PlayerPaint::Open9() { return sequenceNamed("Open9"); }
vel::TimedSequence PlayerPaint::Open10() { return sequenceNamed("Open10"); }
vel::TimedSequence PlayerPaint::Open11() { return sequenceNamed("Open11"); }
vel::TimedSequence PlayerPaint::Open12() { return sequenceNamed("Open12"); }
vel::TimedSequence PlayerPaint::Open13() { return sequenceNamed("Open13"); }
vel::TimedSequence PlayerPaint::Open14() { return sequenceNamed("Open14"); }
vel::TimedSequence PlayerPaint::Open15() { return sequenceNamed("Open15"); }
vel::TimedSequence PlayerPaint::Open16() { return sequenceNamed("Open16"); }
vel::TimedSequence PlayerPaint::Open17() { return sequenceNamed("Open17"); }
vel::TimedSequence PlayerPaint::Open18() { return sequenceNamed("Open18"); }
vel::TimedSequence PlayerPaint::Open19() { return sequenceNamed("Open19"); }
vel::TimedSequence PlayerPaint::Open20() { return sequenceNamed("Open20"); }
vel::TimedSequence PlayerPaint::Open21() { return sequenceNamed("Open21"); }
vel::TimedSequence PlayerPaint::Open22() { return sequenceNamed("Open22"); }
vel::TimedSequence PlayerPaint::Open23() { return sequenceNamed("Open23"); }
vel::TimedSequence PlayerPaint::Open24() { return sequenceNamed("Open24"); }
vel::TimedSequence PlayerPaint::Open25() { return sequenceNamed("Open25"); }
vel::TimedSequence PlayerPaint::Open26() { return sequenceNamed("Open26"); }
vel::TimedSequence PlayerPaint::Open27() { return sequenceNamed("Open27"); }
vel::TimedSequence PlayerPaint::Open28() { return sequenceNamed("Open28"); }

void PlayerPaint::describe(vel::ClassBuilder<PlayerPaint>& b) {
    const std::span<const Row> rows = kRows;
    auto list = [&](const char* name, vel::ObjectList PlayerPaint::*member, std::size_t more = 0) {
        b.field(name, member)
            .atLeast(std::max(paint::entriesRead(rows, member), more))
            .eachNeeds(vel::kSprite, paint::tintsRead(rows, member));
    };
    b.field("b1", &PlayerPaint::b1);
    b.field("b2", &PlayerPaint::b2);
    b.field("EndButton", &PlayerPaint::EndButton);
    b.field("player", &PlayerPaint::player).needs(vel::kAnimator | vel::kSprite);   // the pose and the draw order
    list("trees", &PlayerPaint::trees);
    list("Flowers", &PlayerPaint::Flowers, kGateFlower + 1);
    list("HouseParts", &PlayerPaint::HouseParts);
    list("Backg", &PlayerPaint::Backg);
    b.field("sight", &PlayerPaint::sight).needs(vel::kSprite);
    b.handler("Lor", &PlayerPaint::Lor);
    b.handler("Lor1", &PlayerPaint::Lor1);
}

VEL_REGISTER_COMPONENT(PlayerPaint)
