#pragma once
// The player's painting component: the trigger table, the paint sequences, the progress array
// and the completion check. The per-stage components (player_paint.hpp) are thin variants told
// apart by a PaintStage.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/object_list.hpp"
#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"
#include "engine/timed_sequence.hpp"
#include "painting/paint_sequence.hpp"

class PlayerPainter;
using PaintRow = paint::Row<PlayerPainter>;

// What sets one stage's painting component apart from the others.
struct PaintStage {
    std::span<const PaintRow> rows;       // in the order the contact handler tests them
    std::size_t slots;                    // size of the progress array
    paint::Completion completion;
    vel::ObjectList PlayerPainter::*gateList;   // the entry that must be active for the check
    std::size_t gateIndex;
    bool startingColourRule;              // tint rows wait until the brush leaves the colour of `White`
    bool recordsWhite;                    // `White` takes the brush colour on start
    std::string_view walkerClass;         // the walker the sequences hold
};

class PlayerPainter : public vel::ScriptComponent {
public:
    // What a reference to the painting component of any stage is called in the loader's errors.
    static constexpr const char* kClassName = "PlayerPaint (of any stage)";
    static constexpr std::size_t kMaxSlots = 64;

    vel::SceneObject* b1 = nullptr;         // painting props
    vel::SceneObject* b2 = nullptr;
    vel::SceneObject* EndButton = nullptr;
    vel::SceneObject* player = nullptr;     // carries the controller and the sprite
    vel::SceneObject* White = nullptr;      // stages 2 and 3: the starting brush colour
    vel::ObjectList trees;
    vel::ObjectList GardenTools;
    vel::ObjectList Flowers;
    vel::ObjectList HouseParts;
    vel::ObjectList Backg;                  // easel covers
    vel::ObjectList Söv;                    // stage 3: each easel's second cover
    vel::SceneObject* sight = nullptr;      // the brush
    vel::ObjectName drawOrderZone{paint::kDrawOrderZone};   // stages 2 and 3 have none

    void onStart() override;
    void onFrame() override;
    void onContactBegin(vel::SceneObject& other) override;
    void onContactEnd(vel::SceneObject& other) override;

    void Lor();
    void Lor1();

    const PaintStage& stage() const { return stage_; }
    std::span<const PaintRow> table() const { return stage_.rows; }
    std::span<const std::int32_t> progress() const { return {a_.data(), stage_.slots}; }
    std::int32_t lastTotal() const { return aT_; }

    // A new instance of the paint sequence of `row`, one of this stage's rows.
    vel::TimedSequence sequenceOf(const PaintRow& row);
    // Stages 1 and 2 number a row's sequence method by its slot (character/stage_sequences.hpp).
    static constexpr std::size_t numberOf(const PaintRow& row) { return row.slot; }

protected:
    explicit PlayerPainter(const PaintStage& stage) : stage_(stage) {}

    template <class C>
    static void describePainter(vel::ClassBuilder<C>& builder, const PaintStage& stage);

private:
    bool tintAllowed() const;

    const PaintStage& stage_;
    vel::ClassRef walkerClass_{stage_.walkerClass};
    vel::Animator* anim_ = nullptr;
    std::array<std::int32_t, kMaxSlots> a_{};
    std::int32_t aT_ = 0;
};

namespace paint {

// A table the game can trust: names, slots and acted-on entries each used once, slots inside the
// progress array, easels uncovering `Backg` (and `Söv`). Checked when the table is compiled.
consteval bool wellFormed(std::span<const PaintRow> rows, std::size_t slots) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].slot >= slots || rows[i].name.empty() || !rows[i].list) return false;
        if ((rows[i].kind == Kind::Uncover) != (rows[i].list == &PlayerPainter::Backg)) return false;
        if (rows[i].list2 && rows[i].list2 != &PlayerPainter::Söv) return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (rows[i].name == rows[j].name || rows[i].slot == rows[j].slot) return false;
            if (rows[i].list == rows[j].list && rows[i].index == rows[j].index) return false;
        }
    }
    return slots <= PlayerPainter::kMaxSlots;
}

}  // namespace paint

template <class C>
void PlayerPainter::describePainter(vel::ClassBuilder<C>& b, const PaintStage& s) {
    // Only the lists that the stage's rows use are fields of its class.
    auto list = [&](const char* name, vel::ObjectList PlayerPainter::*member, std::size_t more = 0) {
        const std::size_t gate = s.gateList == member ? s.gateIndex + 1 : 0;
        if (paint::entriesRead(s.rows, member) == 0 && gate == 0) return;
        b.field(name, member)
            .atLeast(std::max({paint::entriesRead(s.rows, member), more, gate}))
            .eachNeeds(vel::kSprite, paint::tintsRead(s.rows, member));
    };
    b.field("b1", &PlayerPainter::b1);
    b.field("b2", &PlayerPainter::b2);
    b.field("EndButton", &PlayerPainter::EndButton);
    b.field("player", &PlayerPainter::player)
        .needs(vel::kAnimator | vel::kSprite)   // the pose and the draw order
        .usesParams(paint::poseParams);
    if (s.recordsWhite) b.field("White", &PlayerPainter::White).needs(vel::kSprite);
    list("trees", &PlayerPainter::trees);
    list("GardenTools", &PlayerPainter::GardenTools);
    list("Flowers", &PlayerPainter::Flowers);
    list("HouseParts", &PlayerPainter::HouseParts);
    list("Backg", &PlayerPainter::Backg);
    list("Söv", &PlayerPainter::Söv);
    b.field("sight", &PlayerPainter::sight).needs(vel::kSprite);
    b.looksUp(s.walkerClass);
    b.handler("Lor", &PlayerPainter::Lor);
    b.handler("Lor1", &PlayerPainter::Lor1);
}
