// The painting of stages 2 and 3, the player's and the rival's, on scenes built from each stage's
// own tables: stage 2's starting-colour rule, the gates, the "aT = " line and the slot-10 reset,
// the rivals' set-up, the buttons that come after the house, stage 2's tree 9 that no row names,
// and stage 3's easels of two covers and easels tested on their background piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "game_rig.hpp"
#include "game_rival_rig.hpp"
#include "painting/player_painter.hpp"
#include "rival/painting/rival_painter.hpp"
#include "rival/walker/rival_walker.hpp"
#include "shipped_tables.hpp"

using namespace game_test;

namespace {

constexpr int kDoneAt = 294;   // frames from the contact to the end of a paint sequence
constexpr vel::Rgba kGreen{0.0f, 1.0f, 0.0f, 1.0f};

// A stage's character with one target per row of the stage's table (as shipped), each parked far
// away and put in its list at the row's index; easels get their covers.
struct StagePlayer : World {
    vel::SceneObject* hero = nullptr;
    vel::SceneObject* sight = nullptr;
    vel::SceneObject* white = nullptr;
    vel::SceneObject* endButton = nullptr;
    std::map<std::string, vel::SceneObject*> byName;   // the contact's object of each row
    std::map<std::string, vel::SceneObject*> acted;    // the object each row tints or hides
    std::map<std::string, vel::SceneObject*> second;   // an easel's second cover
    TapWalker* walker = nullptr;
    PlayerPainter* paint = nullptr;
    // A reference, so the shipped table must outlive the rig. It is bound in the initialiser list
    // because the constructor's body builds the scene from its rows.
    const PaintTable& table;

    StagePlayer(const std::string& sceneFile, const char* className)
        : table(shippedTable<PaintTable>(sceneFile, className)) {
        hero = &object("hero", "Girl");
        hero->addCollider().size = {0.5f, 0.5f};
        hero->addSprite();
        animate(*hero, "anim/girl.json");
        sight = &object("sight", "Sight");
        sight->addSprite().tint = kWhite;   // the brush starts white
        white = &object("white", "White");
        white->addSprite();
        endButton = &object("end", "EndButton");
        endButton->setActive(false);

        // the walker the painter holds, under its name and with its table, as shipped
        const std::string walkerName(table.walker.name());
        walker = &scene->addComponent<TapWalker>(*hero, shippedTable<WalkerTable>(sceneFile, walkerName), true, walkerName);
        paint = &scene->addComponent<PlayerPainter>(*hero, table, true, className);
        std::vector<vel::SceneObject*> colls;
        // Member pointers have no order, so the lists are looked up one by one.
        std::vector<std::pair<vel::ObjectList PlayerPainter::*, std::vector<vel::SceneObject*>>> lists;
        // Finds the list for a member or adds an empty one. The returned reference points into
        // `lists`, and adding another list may move it, so use it at once and do not keep it
        // across a call for a different member.
        auto listOf = [&lists](vel::ObjectList PlayerPainter::*m) -> std::vector<vel::SceneObject*>& {
            for (auto& [member, entries] : lists)
                if (member == m) return entries;
            return lists.emplace_back(m, std::vector<vel::SceneObject*>{}).second;
        };
        int parked = 0;
        for (const PaintRow& row : table.rows) {
            // The targets stand in a row three units apart, the first at (100, 100) and the sixth
            // at (115, 100), far from the character at the origin. Each bears the name from its
            // table row, since contacts are matched by name.
            vel::SceneObject& t = trigger("t" + std::to_string(parked), row.target.text(), {100.0f + 3.0f * parked, 100.0f});
            ++parked;
            colls.push_back(&t);
            byName[row.target.text()] = &t;
            vel::SceneObject* target = &t;
            // An easel's contact object is not the one that changes: a separate cover is hidden,
            // and that goes into the list. Other targets are tinted themselves and start red, so
            // they differ from the white brush.
            if (row.kind == PaintKind::Uncover) target = &object("cover" + std::to_string(parked), "Cover");
            else t.addSprite().tint = kRed;
            auto put = [&](vel::ObjectList PlayerPainter::*m, vel::SceneObject* o) {
                auto& list = listOf(m);
                // Rows need not come in the order of their indices. An entry for index 3 in an
                // empty list makes it four long, with nulls at 0 to 2 until other rows or the
                // filling below take them.
                if (list.size() <= row.index) list.resize(row.index + 1, nullptr);
                list[row.index] = o;
            };
            put(row.list, target);
            acted[row.target.text()] = target;
            // The second cover is stored at the same index as the first, in its own list. Rows
            // without one add nothing to it.
            if (row.secondCover) {
                vel::SceneObject& c2 = object("second" + std::to_string(parked), "Cloth");
                put(&PlayerPainter::secondCovers, &c2);
                second[row.target.text()] = &c2;
            }
        }
        // Entries that no row names (stage 2's `trees`[9]) are there in the scene all the same.
        const auto& shipped = shippedComponent<PlayerPainter>(sceneFile, className);
        // Taking the larger size means that the list can grow to the shipped length but never
        // loses an entry that a row has put there.
        listOf(&PlayerPainter::trees).resize(std::max(listOf(&PlayerPainter::trees).size(), shipped.trees.size()), nullptr);
        for (auto& [member, entries] : lists)
            for (std::size_t k = 0; k < entries.size(); ++k)
                if (!entries[k]) {
                    // Gaps get a real object with a sprite, so the painter's lists hold no nulls.
                    // These objects are missing from `byName` and `acted`, as no row leads to
                    // them.
                    entries[k] = &object("unnamed" + std::to_string(k), "OldTree");
                    entries[k]->addSprite();
                }
        while (colls.size() < 49) colls.push_back(&trigger("extra" + std::to_string(colls.size()), "Extra", {-50, -50}));

        walker->bucket = &object("b1", "Bucket");
        walker->palette = &object("b2", "Brush");
        walker->startPoint = &object("point", "Start");
        walker->character = hero;
        walker->nameTag = &object("dia", "Dialogue");
        walker->paintTargets = vel::ObjectList(colls);
        walker->walkSpeed = 4.0f;
        paint->bucket = walker->bucket;
        paint->palette = walker->palette;
        paint->endButton = endButton;
        paint->player = hero;
        paint->startColour = white;
        // The lists are handed over after the gaps are filled. A member that no row used is given
        // an empty list, as listOf adds one for it on the spot.
        paint->trees = vel::ObjectList(listOf(&PlayerPainter::trees));
        paint->gardenTools = vel::ObjectList(listOf(&PlayerPainter::gardenTools));
        paint->flowers = vel::ObjectList(listOf(&PlayerPainter::flowers));
        paint->houseParts = vel::ObjectList(listOf(&PlayerPainter::houseParts));
        paint->easelCovers = vel::ObjectList(listOf(&PlayerPainter::easelCovers));
        paint->secondCovers = vel::ObjectList(listOf(&PlayerPainter::secondCovers));
        paint->brush = sight;
        // The start comes last because the components need the references set above. The frame
        // after it completes the set-up: the tests expect White to hold the brush's starting
        // colour as soon as the rig exists.
        start();
        frame();
    }

    // The character meets `name` now; the contact begins in the next frame.
    void meet(const std::string& name) {
        // The target is moved to the character, which stands still at the origin. A name without a
        // row makes at() throw, so a misspelt name fails the test instead of doing nothing.
        byName.at(name)->setLocalPosition({0, 0, 0});
        frame();
    }
    void part(const std::string& name) {
        // Ends the contact by moving the target to a place away from the parked row. The tests do
        // this before the next meeting, so that one target at a time touches the character.
        byName.at(name)->setLocalPosition({-80, 80, 0});
        frame();
    }
    // The name must have a row, since the pointer from rowFor is used without a test.
    int slotOf(const std::string& name) const { return static_cast<int>(paint->rowFor(name)->slot); }
    // Counts the sequences of the whole scene, not just the painter's, so a test has to let
    // earlier ones finish before it expects 0 or 1.
    std::size_t running() { return rt.scene()->sequences().running(); }
};

struct Stage2Player : StagePlayer {
    Stage2Player() : StagePlayer("stage2.json", "PlayerPaintSt2") {}
};
struct Stage3Player : StagePlayer {
    Stage3Player() : StagePlayer("stage3.json", "PlayerPaintSt3") {}
};

// Records, when its object is first shown, whether a component was enabled at that moment.
class SeesEnabled : public vel::ScriptComponent {
public:
    // Must be set before the object is first shown, because onCreate uses it without a test.
    const vel::ScriptComponent* watched = nullptr;
    int shown = 0;
    bool wasEnabled = false;
    // Runs at the first showing and not again, so `shown` is 1 after it however often the object
    // is switched later.
    void onCreate() override {
        ++shown;
        wasEnabled = watched->enabled();
    }
};

// A stage's rival standing still with its painter, whose lists hold one copy per row of the
// stage's table (as shipped), and a probe named after each stand point.
template <Variant V>
struct StageRival : RivalRig {
    // Static because it is called to build the base class, before this object exists. A speed of 0
    // keeps the rival where it is, so contacts come from the probes alone.
    static Options still() {
        Options o;
        o.speed = 0.0f;
        return o;
    }
    RivalPainter* paint = nullptr;
    const RivalPaintTable& table;
    SeesEnabled* watcher = nullptr;
    vel::SceneObject* colorsovale = nullptr;
    vel::SceneObject* colorref = nullptr;
    // `probes` holds what the rival touches and `shown` what that reveals, both by the stand
    // point's name. Entries without a row are added to `shown` under names made from their index.
    std::map<std::string, vel::SceneObject*> probes, shown;
    std::vector<vel::SceneObject*> copies[4], backgs, marks, buttons;

    StageRival(const std::string& sceneFile, const char* className)
        : RivalRig(V, still()), table(shippedTable<RivalPaintTable>(sceneFile, className)) {
        rival->setTag("Enemy");
        colorsovale = &object("colorsovale", "BackgroundColour");
        // Three colours keep the outcomes apart: blue for the background pieces, green for the
        // copies, and the red that each copy is given below, which survives if the set-up passes
        // it over.
        colorsovale->addSprite().tint = kBlue;
        colorref = &object("colorref", "CopyColour");
        colorref->addSprite().tint = kGreen;
        paint = &scene->addComponent<RivalPainter>(*rival, table, true, className);
        // In the same order as `copies`, with the trees first; the filling of copies[0] further
        // down depends on that.
        const vel::ObjectList RivalPainter::*lists[4] = {&RivalPainter::trees, &RivalPainter::gardenTools,
                                                         &RivalPainter::flowers, &RivalPainter::houseParts};
        for (const RevealRow& row : table.rows) {
            const std::string& name = row.standPoint.text();
            vel::SceneObject& o = inactive("copy_" + name);
            o.sprite()->tint = kRed;
            shown[name] = &o;
            // Easels are appended in the order of their rows, not by row.index, so backgs[3] and
            // marks[3] belong to the fourth easel row. Other copies are put at the index their row
            // gives.
            if (row.kind == RevealKind::Easel) {
                backgs.push_back(&o);
                marks.push_back(&inactive("mark_" + name));
            } else {
                for (int l = 0; l < 4; ++l)
                    if (row.list == lists[l]) {
                        auto& v = copies[l];
                        // Grows the list up to the row's index and leaves nulls in between, which
                        // later rows or the filling below replace.
                        if (v.size() <= row.index) v.resize(row.index + 1, nullptr);
                        v[row.index] = &o;
                    }
            }
            probes[name] = &probe(name);
        }
        for (int i = 0; i < 6; ++i) buttons.push_back(&inactive("button" + std::to_string(i)));
        // Sits on the first button, which is still inactive, so it reports the state of the walker
        // at the moment the buttons appear.
        watcher = &scene->addComponent<SeesEnabled>(*buttons[0]);
        watcher->watched = walker;
        // Entries that no row names (stage 2's `trees`[9]) are there in the scene all the same.
        const auto& shipped = shippedComponent<RivalPainter>(sceneFile, className);
        // Brings the trees up to the shipped length without cutting off an entry that a row has
        // placed.
        copies[0].resize(std::max(copies[0].size(), shipped.trees.size()), nullptr);
        for (auto& v : copies)
            for (std::size_t k = 0; k < v.size(); ++k)
                if (!v[k]) {
                    // The filler is red and listed in `shown`, so the set-up test can tell whether
                    // it was tinted.
                    v[k] = &inactive("unnamed" + std::to_string(k));
                    v[k]->sprite()->tint = kRed;
                    shown["unnamed" + std::to_string(k)] = v[k];
                }
        paint->bucket = b1;
        paint->palette = b2;
        paint->player = rival;
        paint->trees = vel::ObjectList(copies[0]);
        paint->gardenTools = vel::ObjectList(copies[1]);
        paint->flowers = vel::ObjectList(copies[2]);
        paint->houseParts = vel::ObjectList(copies[3]);
        paint->backgrounds = vel::ObjectList(backgs);
        paint->doneMarks = vel::ObjectList(marks);
        paint->buttons = vel::ObjectList(buttons);
        paint->backgroundColour = colorsovale;
        paint->copyColour = colorref;
        paint->brush = sight;
        // Started once the painter has its references, as the set-up tints the copies from the two
        // colour objects. The tests look at these tints straight after construction.
        start();
        frame();
    }
    // One frame after the touch is enough for the contact to begin. There is no counterpart that
    // ends it, so the probes touched in a test are not moved away here.
    void contact(const std::string& name) {
        touch(*probes.at(name));
        frame();
    }
};

// A default constructor lets the shared house test create either stage's rig through its template
// parameter.
struct Stage2Rival : StageRival<Variant::Stage2> {
    Stage2Rival() : StageRival("stage2.json", "MovePointSt2") {}
};
struct Stage3Rival : StageRival<Variant::Stage3> {
    Stage3Rival() : StageRival("stage3.json", "MovePointSt3") {}
};

}  // namespace

TEST(GameStage2Paint, NothingIsTintedWhileTheBrushHasItsStartingColourButEaselsUncover) {
    Stage2Player s;
    EXPECT_EQ(s.white->sprite()->tint, kWhite) << "White records the starting brush colour";

    s.meet("Tree03");
    // Two rules are told apart here. The target is red and the brush white, so the difference in
    // colour would allow painting; the unchanged starting colour is what blocks it.
    EXPECT_EQ(s.running(), 0u) << "the target's red differs from the brush, but the brush has not changed yet";
    s.part("Tree03");
    s.meet("sövale04");
    // The easel goes ahead with the same white brush, so the starting-colour rule applies to
    // tinting and not to uncovering.
    EXPECT_EQ(s.running(), 1u);
    s.frames(kDoneAt);
    s.part("sövale04");
    EXPECT_FALSE(s.acted.at("sövale04")->activeSelf());
    EXPECT_EQ(s.paint->progress()[static_cast<std::size_t>(s.slotOf("sövale04"))], 1);

    s.sight->sprite()->tint = kRed;   // a lamp gives the brush the target's own colour
    s.meet("Tree03");
    // The brush has now left its starting colour, so the first rule no longer applies and the
    // equal colour is the reason that nothing starts.
    EXPECT_EQ(s.running(), 0u) << "a target that has the brush colour is left alone";
    s.part("Tree03");
    s.sight->sprite()->tint = kGreen;
    s.meet("housepart07");
    // Green differs both from the starting white and from the target's red, so both conditions are
    // met and the part is painted into slot 45.
    EXPECT_EQ(s.running(), 1u);
    s.frames(kDoneAt);
    EXPECT_EQ(s.acted.at("housepart07")->sprite()->tint, kGreen);
    EXPECT_EQ(s.paint->progress()[45], 1);
}

TEST(GameStage2Paint, TheCheckWaitsForFlower010LogsTheTotalAndClearsSlotTenAtFortySeven) {
    Stage2Player s;
    s.sight->sprite()->tint = kGreen;
    // Every row's sequence at once: they run side by side and mark their slots.
    for (const PaintRow& row : s.table.rows) s.paint->startSequence(s.paint->sequenceFor(row));
    // The sequences are started directly, without contacts or gates, so the whole table is done in
    // the time of a single painting.
    s.frames(kDoneAt + 1);
    ASSERT_EQ(s.table.slots, 48u);
    // Slot 9 stays 0 because it belongs to the tree that no row names. That leaves 47 marks in 48
    // slots, the total at which the end button comes.
    for (std::size_t k = 0; k < s.table.slots; ++k) EXPECT_EQ(s.paint->progress()[k], k == 9 ? 0 : 1) << k;

    s.acted.at("flower010")->setActive(false);
    while (s.rt.frameCount() % 500 != 0) s.frame();
    // The check is made on frames whose count is a multiple of 500. The loop stops at such a
    // count, and this frame then carries the check out.
    s.frame();
    EXPECT_FALSE(s.endButton->activeSelf()) << "no check while flower010 is hidden";
    EXPECT_FALSE(s.logged("aT = 47"));

    // The frame just run has moved the count past the multiple, so the next loop waits for the
    // following check instead of stopping at once.
    s.acted.at("flower010")->setActive(true);
    while (s.rt.frameCount() % 500 != 0) s.frame();
    s.frame();
    EXPECT_TRUE(s.endButton->activeSelf());
    EXPECT_TRUE(s.logged("aT = 47"));
    // The total is logged first and the slot cleared afterwards, so this check still counts 47 and
    // the next one finds 46.
    EXPECT_EQ(s.paint->progress()[10], 0) << "slot 10 is cleared";
    // From one frame past a multiple, 500 frames take in exactly one more check.
    s.frames(500);
    EXPECT_TRUE(s.logged("aT = 46"));
}

TEST(GameStage2Paint, TheRivalsSetUpTintsEveryCopyButTreeNine) {
    Stage2Rival r;
    for (vel::SceneObject* b : r.backgs) EXPECT_EQ(b->sprite()->tint, kBlue) << b->id();
    for (const auto& [name, o] : r.shown) {
        // `shown` also holds the easels' pieces, which were compared with blue above and would
        // fail the test for green.
        if (std::find(r.backgs.begin(), r.backgs.end(), o) != r.backgs.end()) continue;
        EXPECT_EQ(o->sprite()->tint, name == "unnamed9" ? kRed : kGreen) << name;
    }
}

// Checks the order of three events at the end of a house's reveal: the copy appears, the walker is
// freed, the buttons come. The house's name is a parameter because the stages spell it with a
// different first letter.
template <class Rig>
void houseZeroShowsTheButtonsAfterTheWalkerIsFree(const std::string& house) {
    Rig r;
    r.contact(house);
    ASSERT_FALSE(r.walker->enabled());
    // Stops two frames short of the end, when the copy is already visible but the buttons must
    // still be hidden.
    r.frames(kDoneAt - 2);
    EXPECT_TRUE(r.shown.at(house)->activeSelf());
    for (auto* b : r.buttons) EXPECT_FALSE(b->activeSelf()) << "not with the copy";
    // The walker is freed and the buttons come within these three frames, so looking afterwards
    // could not tell which was first. The watcher on the first button settles it, since it noted
    // the walker's state when it was shown.
    r.frames(3);
    for (auto* b : r.buttons) EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(r.watcher->shown, 1);
    EXPECT_TRUE(r.watcher->wasEnabled) << "the walker is freed first, then the buttons come";
}

TEST(GameStage2Paint, HouseZeroShowsTheButtonsOnlyAfterTheRivalWalkerIsFree) {
    houseZeroShowsTheButtonsAfterTheWalkerIsFree<Stage2Rival>("house0");
}

TEST(GameStage3Paint, HouseZeroShowsTheButtonsOnlyAfterTheRivalWalkerIsFree) {
    houseZeroShowsTheButtonsAfterTheWalkerIsFree<Stage3Rival>("House0");
}

TEST(GameStage2Paint, NoRowNamesTreeNineAndItsCopyIsLeftAlone) {
    Stage2Rival r;
    // A null row means that a contact named Tree9 has nothing to start. The entry still counts in
    // the list, which has ten trees, and stays hidden and red.
    EXPECT_EQ(r.paint->rowFor("Tree9"), nullptr);
    EXPECT_EQ(r.paint->trees.size(), 10u);
    EXPECT_FALSE(r.paint->trees[9]->activeSelf());
    EXPECT_EQ(r.paint->trees[9]->sprite()->tint, kRed);
}

TEST(GameStage2Paint, TheRivalsEaselsShowTheirPieceAndMarkWithoutATest) {
    Stage2Rival r;
    // Blue is also the colour of the background pieces, so a comparison of colours would stop the
    // easel here, as it does for the later easels on stage 3.
    r.sight->sprite()->tint = kBlue;   // the brush has the pieces' colour: easels do not care
    r.contact("sövale9");
    r.frames(kDoneAt);
    EXPECT_TRUE(r.shown.at("sövale9")->activeSelf());
    // The marks follow the easel rows, so back() belongs to sövale9 as long as that is the last
    // easel in the table.
    EXPECT_TRUE(r.marks.back()->activeSelf());
}

TEST(GameStage3Paint, TheStartingBrushColourPaintsAndEaselsHideBothCovers) {
    Stage3Player s;
    s.meet("cherry02");
    // The same white brush and red target start nothing on stage 2. Here the difference in colour
    // is enough, and the target turns white.
    EXPECT_EQ(s.running(), 1u) << "no starting-colour rule on stage 3";
    s.frames(kDoneAt);
    s.part("cherry02");
    EXPECT_EQ(s.acted.at("cherry02")->sprite()->tint, kWhite);
    EXPECT_EQ(s.white->sprite()->tint, kWhite);

    s.meet("sövale05");
    s.frames(kDoneAt);
    // One contact hides both covers but marks a single slot, 41.
    EXPECT_FALSE(s.acted.at("sövale05")->activeSelf());
    EXPECT_FALSE(s.second.at("sövale05")->activeSelf());
    EXPECT_EQ(s.paint->progress()[41], 1);
}

TEST(GameStage3Paint, TheCheckWaitsForHouse02AndShowsTheEndAtFortyFour) {
    Stage3Player s;
    s.sight->sprite()->tint = kGreen;
    // Two rows are run alone first, to tie cherry03 to slot 10 and the easel to slot 43.
    s.paint->startSequence(s.paint->sequenceFor(*s.paint->rowFor("cherry03")));
    s.paint->startSequence(s.paint->sequenceFor(*s.paint->rowFor("s\xC3\xB6vale07")));
    s.frames(kDoneAt + 1);
    EXPECT_EQ(s.paint->progress()[10], 1);
    EXPECT_EQ(s.paint->progress()[43], 1);
    // The two rows run before are started again here. The total still comes to 44, so a slot holds
    // a mark and not a count.
    for (const PaintRow& row : s.table.rows) s.paint->startSequence(s.paint->sequenceFor(row));
    s.frames(kDoneAt + 1);
    s.acted.at("House02")->setActive(false);
    while (s.rt.frameCount() % 500 != 0) s.frame();
    s.frame();
    EXPECT_FALSE(s.logged("aT = 44"));
    s.acted.at("House02")->setActive(true);
    // The frame before has already passed a multiple of 500, so these 500 frames contain one
    // check, the first with House02 visible.
    s.frames(500);
    EXPECT_TRUE(s.logged("aT = 44"));
    EXPECT_TRUE(s.endButton->activeSelf());
    // The total of 44 included slot 10, so it was cleared after the sum was taken, as on stage 2.
    EXPECT_EQ(s.paint->progress()[10], 0);
}

TEST(GameStage3Paint, TheRivalsEaselsAfterTheFirstWaitForABrushThatDiffersFromTheirPiece) {
    Stage3Rival r;
    ASSERT_EQ(r.backgs[3]->sprite()->tint, kBlue);
    r.sight->sprite()->tint = kBlue;   // the brush has the pieces' colour
    // The number is taken before the contacts and compared relatively, so sequences that already
    // run in the rig do not matter.
    const std::size_t before = r.rt.scene()->sequences().running();
    r.contact("sövale3");
    // Brush and piece are both blue, so the reveal does not begin. On stage 2 the same situation
    // does start one.
    EXPECT_EQ(r.rt.scene()->sequences().running(), before) << "tested on its background piece";
    r.contact("sövale0");
    // The first easel meets the same blue brush and starts all the same, which shows that the
    // refusal before came from the comparison and not from the set-up.
    EXPECT_EQ(r.rt.scene()->sequences().running(), before + 1) << "the first easel is not tested";
    r.frames(kDoneAt);
    EXPECT_TRUE(r.shown.at("sövale0")->activeSelf());
    // Still hidden after a full sequence's time: the refused contact is not made up for later
    // while the brush keeps its colour.
    EXPECT_FALSE(r.shown.at("sövale3")->activeSelf());
}
