/*
 * Starts a reveal sequence when the rival touches a stand point from the stage's table, after
 * tinting the pieces that the table's rows name. The same rows also drive describe, which asks for
 * lists just long enough for their indexes and for sprites where a tint is used, so the contact
 * code indexes the lists with no check of its own. onCreate finds the walker and onStart the
 * animator; sequenceFor passes both on, with the props and the brush. Apart from the rows, the
 * draw-order zone moves the rival's sprite to the front on entry and to the back on exit.
 */
#include "rival/painting/rival_painter.hpp"

#include <algorithm>
#include <set>
#include <string>

#include "character/pose.hpp"

namespace {

using R = RivalPainter;

// The shortest list the rows and the set-up can work with.
std::size_t minLength(const RivalPaintTable& t, vel::ObjectList R::*list) {
    // The result is the highest index used plus one, not the number of rows: rows for entries 0
    // and 4 give 5. Zero means that no row uses the list, and describe then makes the field
    // optional.
    std::size_t n = 0;
    for (const RevealRow& row : t.rows) {
        if (row.list == list) n = std::max(n, row.index + 1);
        // An easel row uses its index twice, in backgrounds through its own list and in doneMarks,
        // which no row can name as its list.
        if (row.kind == RevealKind::Easel && list == &R::doneMarks) n = std::max(n, row.index + 1);
        // Buttons are not indexed by row, so a single row that shows them asks for kButtons
        // entries.
        if (row.buttons != reveal::ButtonsAt::None && list == &R::buttons) n = std::max(n, reveal::kButtons);
    }
    return n;
}

// How many leading entries of a list have their tint read or set: every row's entry is tinted
// on start, and tested rows compare it with the brush.
std::size_t tintsRead(const RivalPaintTable& t, vel::ObjectList R::*list) {
    std::size_t n = 0;
    for (const RevealRow& row : t.rows)
        if (row.list == list) n = std::max(n, row.index + 1);
    return n;
}

bool any(const RivalPaintTable& t, RevealKind kind) {
    return std::any_of(t.rows.begin(), t.rows.end(), [kind](const RevealRow& r) { return r.kind == kind; });
}

void describeRow(vel::TableBuilder<RevealRow>& r) {
    r.field("standPoint", &RevealRow::standPoint);
    r.choice("list", &RevealRow::list, {{"trees", &R::trees}, {"GardenTools", &R::gardenTools}, {"Flowers", &R::flowers},
                                        {"HouseParts", &R::houseParts}, {"Backg", &R::backgrounds}});
    r.field("index", &RevealRow::index).within(0, 1000);
    r.choice("kind", &RevealRow::kind, {{"copy", RevealKind::Copy}, {"easel", RevealKind::Easel}});
    r.field("tested", &RevealRow::tested);
    r.choice("buttons", &RevealRow::buttons, {{"none", reveal::ButtonsAt::None}, {"withReveal", reveal::ButtonsAt::WithReveal},
                                              {"afterRelease", reveal::ButtonsAt::AfterRelease}})
        .optional();
    // Easel and "Backg" must go together because onStart tints backgrounds[index] for an easel row
    // whatever its list says. An easel row on "trees" would tint a background entry that minLength
    // never counted.
    r.check([](const RevealRow& row, const vel::TableCheck& c) {
        if ((row.kind == RevealKind::Easel) != (row.list == &R::backgrounds))
            c.fail("kind", "easels reveal their background piece in \"Backg\", and only they: list and kind disagree");
        // Contacts are matched by this name, so a misspelt one would leave the row without effect.
        if (!c.sceneHasObjectNamed(row.standPoint.text()))
            c.fail("standPoint", "no object of the scene is named \"" + row.standPoint.text() + "\"");
    });
}

}  // namespace

void RivalPainter::describeTable(vel::TableBuilder<RivalPaintTable>& t) {
    t.field("walker", &RivalPaintTable::walker);
    t.choice("controller", &RivalPaintTable::controllerFrom,
             {{"player", rival::AnimFrom::Player}, {"enemyTag", rival::AnimFrom::EnemyTag}});
    t.field("endButtonField", &RivalPaintTable::endButtonField).optional();
    t.rows("rows", &RivalPaintTable::rows, describeRow).within(1, 1000);
    // Each stand point and each entry acted on once.
    t.check([](const RivalPaintTable& table, const vel::TableCheck& c) {
        std::set<int> names;
        std::vector<std::pair<vel::ObjectList R::*, std::size_t>> entries;
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            const RevealRow& r = table.rows[i];
            const std::string at = "rows[" + std::to_string(i) + "]";
            // onContactBegin does not stop at its first match, so two rows for one stand point
            // could start two sequences on one contact, while rowFor would return just the first.
            if (!names.insert(r.standPoint.index()).second)
                c.fail(at + ".standPoint", "a second row for \"" + r.standPoint.text() + "\"");
            // List and index are compared as a pair: "trees" 2 and "Flowers" 2 may both stand, but
            // a second "trees" 2 fails.
            if (std::find(entries.begin(), entries.end(), std::pair(r.list, r.index)) != entries.end())
                c.fail(at + ".index", "a second row for entry " + std::to_string(r.index) + " of its list");
            entries.emplace_back(r.list, r.index);
        }
    });
}

void RivalPainter::describe(vel::ClassBuilder<RivalPainter>& b, const RivalPaintTable& t) {
    // Length and sprites are asked for separately. "Ref" and "Buttons" can get a minimum length
    // here, yet tintsRead gives 0 for them since no row has them as its list.
    auto list = [&](const char* name, vel::ObjectList R::*member) {
        const std::size_t n = minLength(t, member);
        auto ref = b.field(name, member);
        if (n > 0) ref.atLeast(n);
        else ref.optional();
        ref.eachNeeds(vel::kSprite, tintsRead(t, member));
    };
    b.field("b1", &R::bucket);
    b.field("b2", &R::palette);
    // The draw-order zone sets the player's sprite; the pose goes to its controller or the tagged one's.
    auto player = b.field("player", &R::player);
    player.needs(vel::kSprite);
    if (t.controllerFrom == rival::AnimFrom::Player) player.needs(vel::kAnimator).usesParams(paint::poseParams);
    else b.needsTag(rival::kEnemyTag, vel::kAnimator).usesParams(paint::poseParams);
    list("trees", &R::trees);
    list("GardenTools", &R::gardenTools);
    list("Flowers", &R::flowers);
    list("HouseParts", &R::houseParts);
    list("Backg", &R::backgrounds);
    list("Ref", &R::doneMarks);
    list("Buttons", &R::buttons);
    if (t.endButtonField) b.field("EndButton", &R::endButton).optional();
    auto background = b.field("colorsövale", &R::backgroundColour);
    // onStart reads this tint only inside its loop over easel rows, so a stage without easels can
    // do without the sprite. The same holds for the copy colour and copy rows.
    if (any(t, RevealKind::Easel)) background.needs(vel::kSprite);
    auto copy = b.field("colorref", &R::copyColour);
    if (any(t, RevealKind::Copy)) copy.needs(vel::kSprite);
    b.field("sight", &R::brush).needs(vel::kSprite);
    b.field("Ch", &R::walkerObject).optional().carries(t.walker.name());
    b.handler("Lor", &R::Lor);
    b.handler("Lor1", &R::Lor1);
}

VEL_REGISTER_BEHAVIOUR(RivalPainter, "MovePoint", "MovePointSt2", "MovePointSt3")

void RivalPainter::onCreate() { walker_ = vel::componentOf(object(), stage().walker); }

const RevealRow* RivalPainter::rowFor(std::string_view name) const {
    for (const RevealRow& r : stage().rows)
        if (r.standPoint.text() == name) return &r;
    return nullptr;
}

void RivalPainter::onStart() {
    anim_ = rival::animatorOf(*this, player, stage().controllerFrom);
    bucket->setActive(false);
    palette->setActive(false);
    // Tints only, read afresh for each piece; inactive pieces keep theirs for when they show.
    for (const RevealRow& row : stage().rows)
        if (row.kind == RevealKind::Easel) backgrounds[row.index]->sprite()->tint = backgroundColour->sprite()->tint;
    for (const RevealRow& row : stage().rows)
        if (row.kind == RevealKind::Copy) (this->*row.list)[row.index]->sprite()->tint = copyColour->sprite()->tint;
}

void RivalPainter::onContactBegin(vel::SceneObject& other) {
    for (const RevealRow& row : stage().rows) {
        if (!other.named(row.standPoint)) continue;
        // An untested row starts on each contact. A tested one is skipped once its piece matches
        // the brush, so coming back to a finished piece does not paint it again.
        if (!row.tested || paint::brushDiffers(*(this->*row.list)[row.index], *brush)) startSequence(sequenceFor(row));
    }
    if (other.named(drawOrderZone)) Lor();
}

void RivalPainter::onContactEnd(vel::SceneObject& other) {
    if (other.named(drawOrderZone)) Lor1();
}

// Lor and Lor1 are also registered as handlers, so their names in describe are part of what a
// scene can call.
void RivalPainter::Lor() { paint::setDrawOrder(*player, paint::kFrontOrder); }
void RivalPainter::Lor1() { paint::setDrawOrder(*player, paint::kBackOrder); }

// The fallback lookup below is not stored, which leaves anim_ for onStart to set.
vel::TimedSequence RivalPainter::sequenceFor(const RevealRow& row) {
    // A component first enabled late may be touched before its start; take the controller then.
    vel::Animator* anim = anim_ ? anim_ : rival::animatorOf(*this, player, stage().controllerFrom);
    const paint::Rig rig{walker_, anim, bucket, palette, brush};
    vel::SceneObject* first = (this->*row.list)[row.index];
    // The done marker shares the easel's index: easel row 2 shows backgrounds[2] and then
    // doneMarks[2]. A copy row has no second object and passes null.
    vel::SceneObject* second = row.kind == RevealKind::Easel ? doneMarks[row.index] : nullptr;
    return reveal::revealSequence(rig, {first, second, &buttons, row.buttons});
}
