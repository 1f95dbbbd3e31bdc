/*
 * Lets the player paint a stage that is described wholly by a table. The table is checked first,
 * and the fields the scene must supply are worked out from its rows. In play, a contact looks up
 * the row of the touched object and starts its tint or uncover sequence, which marks the row's
 * slot in progress_ at its end. onFrame hands those slots to the completion check, together with
 * the gate object that onStart looked up.
 */
#include "painting/player_painter.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/runtime.hpp"

namespace {

using P = PlayerPainter;

// How many leading entries of `list` the rows read: one past the highest index they name.
std::size_t entriesRead(const PaintTable& t, vel::ObjectList P::*list) {
    // A second cover shares its row's index, so rows with `secondCover` count for that list
    // although they name another. Rows at 0 and 2 give 3; a result of 0 means no row reads the
    // list.
    std::size_t n = 0;
    for (const PaintRow& r : t.rows)
        if (r.list == list || (r.secondCover && list == &P::secondCovers)) n = std::max(n, r.index + 1);
    return n;
}

// How many leading entries of `list` have their tint read (tint rows test and paint it).
std::size_t tintsRead(const PaintTable& t, vel::ObjectList P::*list) {
    // Uncover rows do not count: they only switch their object off and need no picture.
    std::size_t n = 0;
    for (const PaintRow& r : t.rows)
        if (r.kind == PaintKind::Tint && r.list == list) n = std::max(n, r.index + 1);
    return n;
}

// Null when no row matches. onStart dereferences the gate's row and relies on the check in
// describeTable that the gate names one.
const PaintRow* rowNamed(const PaintTable& t, vel::ObjectName name) {
    for (const PaintRow& r : t.rows)
        if (r.target == name) return &r;
    return nullptr;
}

void describeRow(vel::TableBuilder<PaintRow>& r) {
    r.field("target", &PaintRow::target);
    r.choice("list", &PaintRow::list, {{"trees", &P::trees}, {"GardenTools", &P::gardenTools}, {"Flowers", &P::flowers},
                                       {"HouseParts", &P::houseParts}, {"Backg", &P::easelCovers}});
    r.field("index", &PaintRow::index).within(0, 1000);
    r.choice("kind", &PaintRow::kind, {{"tint", PaintKind::Tint}, {"uncover", PaintKind::Uncover}});
    // The upper limit depends on the table's slot count, so it is checked in describeTable.
    r.field("slot", &PaintRow::slot);
    r.field("secondCover", &PaintRow::secondCover).optional();
    r.check([](const PaintRow& row, const vel::TableCheck& c) {
        // Catches both mismatches: an uncover row outside `Backg` and a tint row inside it.
        if ((row.kind == PaintKind::Uncover) != (row.list == &P::easelCovers))
            c.fail("kind", "easels uncover their cover in \"Backg\", and only they: list and kind disagree");
        if (row.secondCover && row.kind != PaintKind::Uncover) c.fail("secondCover", "only an easel has a second cover");
        if (!c.sceneHasObjectNamed(row.target.text()))
            c.fail("target", "no object of the scene is named \"" + row.target.text() + "\"");
    });
}

}  // namespace

void PlayerPainter::describeTable(vel::TableBuilder<PaintTable>& t) {
    t.field("walker", &PaintTable::walker);
    t.field("slots", &PaintTable::slots).within(1, kMaxSlots);
    t.rows("rows", &PaintTable::rows, describeRow).within(1, kMaxSlots);
    t.field("gate", &PaintTable::gate);
    // A finished row marks 1 and the sum must match exactly: 47 rows spread over 48 slots are done
    // at 47.
    t.field("doneAt", &PaintTable::doneAt).within(0, kMaxSlots);
    t.field("clearsSlot", &PaintTable::clearsSlot);
    t.field("logsTotal", &PaintTable::logsTotal).optional();
    t.field("cleanBrushRule", &PaintTable::cleanBrushRule).optional();
    t.field("recordsStartColour", &PaintTable::recordsStartColour).optional();
    // Names, slots and acted-on entries each used once, slots inside the progress array.
    t.check([](const PaintTable& table, const vel::TableCheck& c) {
        std::set<int> names;
        std::set<std::size_t> slots;
        // Pointers to members have no ordering, so a std::set cannot hold these pairs and they are
        // searched one by one.
        std::vector<std::pair<vel::ObjectList P::*, std::size_t>> entries;
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            const PaintRow& r = table.rows[i];
            const std::string at = "rows[" + std::to_string(i) + "]";
            if (r.slot >= table.slots)
                c.fail(at + ".slot", "slot " + std::to_string(r.slot) + " is past the progress array (\"slots\": " +
                                         std::to_string(table.slots) + ")");
            if (!names.insert(r.target.index()).second) c.fail(at + ".target", "a second row for \"" + r.target.text() + "\"");
            if (!slots.insert(r.slot).second) c.fail(at + ".slot", "slot " + std::to_string(r.slot) + " is marked by two rows");
            if (std::find(entries.begin(), entries.end(), std::pair(r.list, r.index)) != entries.end())
                c.fail(at + ".index", "a second row for entry " + std::to_string(r.index) + " of its list");
            entries.emplace_back(r.list, r.index);
        }
        if (table.clearsSlot >= table.slots) c.fail("clearsSlot", "slot " + std::to_string(table.clearsSlot) + " is past the progress array");
        const PaintRow* gate = rowNamed(table, table.gate);
        if (!gate) c.fail("gate", "no row has the target \"" + table.gate.text() + "\"");
        // Uncovering hides its object, and the completion check does nothing while the gate is
        // inactive, so an easel's cover as gate would block the check once uncovered.
        if (gate->kind != PaintKind::Tint) c.fail("gate", "the gate is a tint row's target, not an easel");
        if (table.cleanBrushRule && !table.recordsStartColour)
            c.fail("cleanBrushRule", "the rule compares the brush with the colour it started with: set \"recordsStartColour\"");
    });
}

void PlayerPainter::describe(vel::ClassBuilder<PlayerPainter>& b, const PaintTable& t) {
    const PaintRow* gate = rowNamed(t, t.gate);
    // Only the lists that the rows use are fields of the class.
    auto list = [&](const char* name, vel::ObjectList P::*member) {
        const std::size_t gated = gate && gate->list == member ? gate->index + 1 : 0;
        const std::size_t read = std::max(entriesRead(t, member), gated);
        // A list that is not read is not declared, so the scene need not supply it. A highest
        // index of 10 asks for at least 11 entries.
        if (read == 0) return;
        b.field(name, member).atLeast(read).eachNeeds(vel::kSprite, tintsRead(t, member));
    };
    b.field("b1", &P::bucket);
    b.field("b2", &P::palette);
    b.field("EndButton", &P::endButton);
    b.field("player", &P::player)
        .needs(vel::kAnimator | vel::kSprite)   // the pose and the draw order
        .usesParams(paint::poseParams);
    // onStart writes to startColour only under this flag, and cleanBrushRule, which reads it,
    // requires the flag too.
    if (t.recordsStartColour) b.field("White", &P::startColour).needs(vel::kSprite);
    list("trees", &P::trees);
    list("GardenTools", &P::gardenTools);
    list("Flowers", &P::flowers);
    list("HouseParts", &P::houseParts);
    list("Backg", &P::easelCovers);
    list("Söv", &P::secondCovers);
    b.field("sight", &P::brush).needs(vel::kSprite);
    b.handler("Lor", &P::Lor);
    b.handler("Lor1", &P::Lor1);
}

// The three stage names lead to one class; what differs between the stages comes from their
// tables.
VEL_REGISTER_BEHAVIOUR(PlayerPainter, "PlayerPaint", "PlayerPaintSt2", "PlayerPaintSt3")

void PlayerPainter::onCreate() { walker_ = vel::componentOf(object(), stage().walker); }

const PaintRow* PlayerPainter::rowFor(std::string_view name) const {
    for (const PaintRow& r : stage().rows)
        if (r.target.text() == name) return &r;
    return nullptr;
}

void PlayerPainter::onStart() {
    anim_ = player->animator();
    bucket->setActive(false);
    palette->setActive(false);
    if (stage().recordsStartColour) startColour->sprite()->tint = brush->sprite()->tint;
    const PaintRow& gate = *rowNamed(stage(), stage().gate);
    gate_ = (this->*gate.list)[gate.index];
}

void PlayerPainter::onFrame() {
    const PaintTable& t = stage();
    // Only the first t.slots entries of progress_ are summed. gate_ is set in onStart, which must
    // have run before this.
    paint::completionCheck(*this, *gate_, {progress_.data(), t.slots}, {t.doneAt, t.clearsSlot, t.logsTotal}, *endButton,
                           lastTotal_);
}

bool PlayerPainter::tintAllowed() const {
    // Without the rule the answer is true before startColour is touched, since it may then be
    // unbound.
    return !stage().cleanBrushRule || paint::brushDiffers(*startColour, *brush);
}

void PlayerPainter::onContactBegin(vel::SceneObject& other) {
    // One verdict serves the whole contact, and uncover rows ignore it. A tint row also needs a
    // target whose colour differs from the brush; otherwise refusal_ is told, if it is set.
    const bool tint = tintAllowed();
    for (const PaintRow& r : stage().rows) {
        if (!other.named(r.target)) continue;
        if (r.kind == PaintKind::Uncover) startSequence(sequenceFor(r));
        else if (tint && paint::brushDiffers(*(this->*r.list)[r.index], *brush)) startSequence(sequenceFor(r));
        else if (refusal_) refusal_->paintRefused(r);
    }
    if (other.named(drawOrderZone)) Lor();
}

void PlayerPainter::onContactEnd(vel::SceneObject& other) {
    if (other.named(drawOrderZone)) Lor1();
}

void PlayerPainter::Lor() { paint::setDrawOrder(*player, paint::kFrontOrder); }
void PlayerPainter::Lor1() { paint::setDrawOrder(*player, paint::kBackOrder); }

vel::TimedSequence PlayerPainter::sequenceFor(const PaintRow& row) {
    // A component first enabled late may be touched before its start; take the controller then.
    vel::Animator* anim = anim_ ? anim_ : player->animator();
    const paint::Rig rig{walker_, anim, bucket, palette, brush};
    // The sequence writes through this pointer at its end, after its waits, so progress_ must stay
    // in place until then.
    std::int32_t* slot = &progress_[row.slot];
    vel::SceneObject* first = (this->*row.list)[row.index];
    if (row.kind == PaintKind::Tint) return paint::tintSequence(rig, first, slot);
    // The second cover is found by the same index: a row at 3 with the flag hides easelCovers[3]
    // and secondCovers[3].
    return paint::uncoverSequence(rig, first, row.secondCover ? secondCovers[row.index] : nullptr, slot);
}
