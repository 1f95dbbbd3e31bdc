#pragma once
// The rival's painting component: tints the rival's copy of the stage on start and, when the
// rival stands at a stand point, starts the reveal sequence of that stand point's row. The
// per-stage components (move_point.hpp) are thin variants told apart by a RivalPaintStage.

#include <cstddef>
#include <span>
#include <string_view>

#include "character/pose.hpp"
#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "engine/timed_sequence.hpp"
#include "rival/painting/reveal_sequence.hpp"
#include "rival/rival_lookup.hpp"

struct RivalPaintStage;
struct RevealRow;

class RivalPainter : public vel::ScriptComponent {
public:
    vel::SceneObject* b1 = nullptr;         // painting props
    vel::SceneObject* b2 = nullptr;
    vel::SceneObject* player = nullptr;     // the rival character: controller and sprite
    vel::ObjectList trees;                  // rival copies...
    vel::ObjectList GardenTools;
    vel::ObjectList Flowers;
    vel::ObjectList HouseParts;
    vel::ObjectList Backg;                  // background pieces, one per easel
    vel::ObjectList Ref;                    // easel done markers
    vel::ObjectList Buttons;
    vel::SceneObject* EndButton = nullptr;  // declared, never used
    vel::SceneObject* colorsövale = nullptr;   // tint of every background piece
    vel::SceneObject* colorref = nullptr;      // tint of every rival copy
    vel::SceneObject* sight = nullptr;         // the rival's brush
    vel::ObjectName drawOrderZone{paint::kDrawOrderZone};   // stages 2 and 3 have none

    void onStart() override;
    void onContactBegin(vel::SceneObject& other) override;
    void onContactEnd(vel::SceneObject& other) override;

    void Lor();
    void Lor1();

    const RivalPaintStage& stage() const { return stage_; }

    // A row's sequence method number (character/stage_sequences.hpp).
    static constexpr std::size_t numberOf(const RevealRow& row);

protected:
    explicit RivalPainter(const RivalPaintStage& stage);

    // A new instance of the reveal sequence of `row`, one of this stage's rows.
    vel::TimedSequence sequenceOf(const RevealRow& row);

    template <class C>
    static void describePainter(vel::ClassBuilder<C>& builder, const RivalPaintStage& stage);

private:
    static std::size_t minLength(const RivalPaintStage& stage, vel::ObjectList RivalPainter::*list);
    static std::size_t tintsRead(const RivalPaintStage& stage, vel::ObjectList RivalPainter::*list);

    const RivalPaintStage& stage_;
    vel::ClassRef walkerClass_;   // the stage's walker
    vel::Animator* anim_ = nullptr;
};

enum class RevealKind {
    Copy,    // shows list[index]
    Easel,   // shows list[index] (the background piece), then Ref[index]
};

// One row of a rival painting component's trigger table.
struct RevealRow {
    std::string_view name;                  // exact name of the stand point
    vel::ObjectList RivalPainter::*list;
    std::size_t index;
    std::size_t number;                     // of the method that makes the sequence (`Open<19>`, `Tree<3>`)
    RevealKind kind;
    bool tested;                            // starts only while list[index] differs from the brush
    reveal::ButtonsAt buttons = reveal::ButtonsAt::None;
    bool onContact = true;                  // false: the method exists, but no stand point starts it
};

namespace reveal {

// How a stage names its sequence methods: all `Open` with a number (stages 1 and 2), or after
// the list with the entry's index (stage 3: `Tree`, `Tree1`, ..., `Bkg7`).
enum class Naming { Open, ByList };

// A table the game can trust: each stand point name and method used once, easels revealing
// background pieces. Checked when the table is compiled.
consteval bool wellFormed(std::span<const RevealRow> rows, Naming naming) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].name.empty() || !rows[i].list) return false;
        if ((rows[i].kind == RevealKind::Easel) != (rows[i].list == &RivalPainter::Backg)) return false;
        if (naming == Naming::ByList && rows[i].number != rows[i].index) return false;
        for (std::size_t j = 0; j < i; ++j) {
            const bool sameMethod =
                rows[i].number == rows[j].number && (naming == Naming::Open || rows[i].list == rows[j].list);
            if (rows[i].name == rows[j].name || sameMethod) return false;
        }
    }
    return true;
}

}  // namespace reveal

constexpr std::size_t RivalPainter::numberOf(const RevealRow& row) { return row.number; }

// A run of rival copies that the scene set-up tints from `colorref`.
struct TintRun {
    vel::ObjectList RivalPainter::*list;
    std::size_t count;
};

struct RivalPaintStage {
    rival::AnimFrom animFrom;
    std::size_t backgrounds;                // leading `Backg` entries tinted from `colorsövale`
    std::span<const TintRun> copies;        // in set-up order
    std::span<const RevealRow> rows;        // in the order the contact handler tests them
    std::string_view walkerClass;           // the rival walker that the sequences hold
    bool hasEndButton;
};

inline RivalPainter::RivalPainter(const RivalPaintStage& stage) : stage_(stage), walkerClass_(stage.walkerClass) {}

template <class C>
void RivalPainter::describePainter(vel::ClassBuilder<C>& b, const RivalPaintStage& s) {
    auto list = [&](const char* name, vel::ObjectList RivalPainter::*member) {
        const std::size_t n = minLength(s, member);
        auto ref = b.field(name, member);
        if (n > 0) ref.atLeast(n);
        else ref.optional();
        ref.eachNeeds(vel::kSprite, tintsRead(s, member));
    };
    const bool copies = [&] {
        for (const TintRun& run : s.copies)
            if (run.count > 0) return true;
        return false;
    }();
    b.field("b1", &RivalPainter::b1);
    b.field("b2", &RivalPainter::b2);
    // The draw-order zone sets the player's sprite; the pose goes to its controller or the tagged one's.
    auto player = b.field("player", &RivalPainter::player);
    player.needs(vel::kSprite);
    if (s.animFrom == rival::AnimFrom::Player) player.needs(vel::kAnimator).usesParams(paint::poseParams);
    else b.needsTag(rival::kEnemyTag, vel::kAnimator).usesParams(paint::poseParams);
    list("trees", &RivalPainter::trees);
    list("GardenTools", &RivalPainter::GardenTools);
    list("Flowers", &RivalPainter::Flowers);
    list("HouseParts", &RivalPainter::HouseParts);
    list("Backg", &RivalPainter::Backg);
    list("Ref", &RivalPainter::Ref);
    list("Buttons", &RivalPainter::Buttons);
    if (s.hasEndButton) b.field("EndButton", &RivalPainter::EndButton).optional();
    auto background = b.field("colorsövale", &RivalPainter::colorsövale);
    if (s.backgrounds > 0) background.needs(vel::kSprite);
    auto copy = b.field("colorref", &RivalPainter::colorref);
    if (copies) copy.needs(vel::kSprite);
    b.field("sight", &RivalPainter::sight).needs(vel::kSprite);
    b.looksUp(s.walkerClass);
    b.handler("Lor", &RivalPainter::Lor);
    b.handler("Lor1", &RivalPainter::Lor1);
}
