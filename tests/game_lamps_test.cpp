// Colour lamps: each lamp puts its colour on the brush; a table may start it from Referans.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "colour/colour_lamps.hpp"
#include "game_rig.hpp"
#include "player/tap_walker.hpp"

using namespace game_test;

namespace {

// The colours differ from one another, and the last two have alphas of 0.35 and 0, so a copy that
// forced the brush opaque would be noticed.
const vel::Rgba kSources[6] = {
    {1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, 0.0f, 1.0f}, {0.2f, 0.4f, 0.6f, 0.35f}, {0.5f, 0.25f, 0.125f, 0.0f},
};
const char* kLamps[6] = {"Lamp1", "Lamp2", "Lamp3", "Lamp4", "Lamp5", "Lamp6"};
// Differs from the authored colour, so the brush's first tint tells whether the panel reset it at
// the start.
constexpr vel::Rgba kReference{0.9f, 0.8f, 0.7f, 0.6f};
constexpr vel::Rgba kAuthored{0.3f, 0.3f, 0.3f, 1.0f};

// A character that carries every stage's walker, all but the table's disabled for good, so a
// panel that switched another one than its table names would show.
struct LampScene : World {
    vel::SceneObject* hero;
    vel::SceneObject* sight;
    vel::SceneObject* reference;
    std::vector<vel::SceneObject*> sources;
    LampPanel* panel;
    vel::ScriptComponent* walker;
    std::vector<vel::ScriptComponent*> others;

    // The order matters: the walkers have to be on the hero before the table's class is looked up
    // there, and the panel's references are filled in before start() runs.
    LampScene(const char* className, const LampTable& table) {
        hero = &object("hero", "Girl");
        animate(*hero, "anim/girl.json");
        sight = &object("sight", "Sight");
        sight->addSprite().tint = kAuthored;
        reference = &object("ref", "Referans");
        reference->addSprite().tint = kReference;
        for (int i = 0; i < 6; ++i) {
            sources.push_back(&object("src" + std::to_string(i), "Colour"));
            sources.back()->addSprite().tint = kSources[i];
        }
        // The explicit first pair fixes the element type for the braced entries after it. The
        // numbers are the paint target counts of the walkers.
        for (const auto& [name, colls] : {std::pair{"PlayerMove", 29}, {"PlayerMoveSt2", 49}, {"PlayerMoveSt3", 44}})
            addWalker(name, colls, table.walker.name() == name);
        walker = vel::componentOf(*hero, table.walker);
        // The walkers are added disabled, so this leaves the table's own as the only one running.
        walker->setEnabled(true);

        vel::SceneObject& ui = object("lamps", "Lamps");
        panel = &scene->addComponent<LampPanel>(ui, table, true, className);
        panel->player = hero;
        panel->lamps = vel::ObjectList(sources);
        panel->brush = sight;
        panel->reference = reference;
    }

    // Ids are prefixed with the walker's name because three walkers share one scene. The targets
    // stand in a row from (100, 100), far from the hero, so none is touched by accident.
    void addWalker(const std::string& name, std::size_t colls, bool theTables) {
        std::vector<vel::SceneObject*> list;
        for (std::size_t i = 0; i < colls; ++i)
            list.push_back(&trigger(name + std::to_string(i), "T", {100.0f + 2 * i, 100.0f}));
        // The table's count and the length of the list below come from the same number, which
        // keeps them in step.
        TapWalker& w = scene->addComponent<TapWalker>(*hero, WalkerTable{colls, true, false}, false, name);
        w.bucket = &object(name + "b1", "b1");
        w.palette = &object(name + "b2", "b2");
        w.startPoint = &object(name + "pt", "Start");
        w.character = hero;
        w.nameTag = &object(name + "dia", "dia");
        w.paintTargets = vel::ObjectList(list);
        if (!theTables) others.push_back(&w);
    }

    // Goes through the class's handler table, so the bound names are tested along with the
    // methods. The index counts from 0: lamp(4) presses "Lamp5".
    void lamp(int k) { panel->classInfo()->findHandler(kLamps[k])->invoke(*panel); }
};

// Builds a fresh scene for one table and checks the starting tint, the declared fields and then
// the six lamps in turn.
void checkPanel(const char* className, const char* walker, bool resetsFromReferans) {
    SCOPED_TRACE(className);
    LampScene s(className, LampTable{vel::ClassRef(walker), resetsFromReferans});
    s.start();
    s.frame();
    EXPECT_EQ(s.sight->sprite()->tint, resetsFromReferans ? kReference : kAuthored);
    const vel::ClassInfo* info = s.panel->classInfo();
    // The field is declared only for a table that resets from it, so a panel without the reset
    // must not offer it.
    EXPECT_EQ(info->findField("Referans") != nullptr, resetsFromReferans);
    EXPECT_EQ(info->findField("ColorSheep")->minLength, 6u);

    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(kLamps[k]);
        // Even lamps find the walker enabled and odd ones find it disabled, so both cases have to
        // end the same way.
        s.walker->setEnabled(k % 2 == 0);   // held by a paint sequence, or not
        s.lamp(k);
        EXPECT_EQ(s.sight->sprite()->tint, kSources[k]) << "copied whole, alpha included";
        EXPECT_TRUE(s.walker->enabled()) << "the walker always ends enabled";
        for (auto* o : s.others) EXPECT_FALSE(o->enabled()) << o->classInfo()->name;
        // The copy goes one way: pressing a lamp must leave the colours of the sources as they
        // were.
        for (int j = 0; j < 6; ++j) EXPECT_EQ(s.sources[j]->sprite()->tint, kSources[j]);
    }
    s.lamp(5);   // the colour the brush already has
    EXPECT_EQ(s.sight->sprite()->tint, kSources[5]);
    EXPECT_EQ(s.rt.scene()->sequences().running(), 0u) << "nothing waits";
}

}  // namespace

// Each class is paired with the walker it has to free; only the first resets the brush at the
// start.
TEST(GameLamps, EveryPanelCopiesItsLampsColourAndFreesItsOwnStagesWalker) {
    checkPanel("ColorScPrite", "PlayerMove", true);
    checkPanel("ColorScNewChSt2", "PlayerMoveSt2", false);
    checkPanel("ColorScPriteSt3", "PlayerMoveSt3", false);
    checkPanel("LampPanel", "PlayerMove", false);
}

// A lamp pressed during a paint pose frees the walker at once and decides the colour that
// the target takes; the sequence runs on to its end.
TEST(GameLamps, LampDuringThePoseDecidesTheColourAndFreesTheWalker) {
    Stage1 s;
    std::vector<vel::SceneObject*> sources;
    for (int i = 0; i < 6; ++i) {
        sources.push_back(&s.object("src" + std::to_string(i), "Colour"));
        sources.back()->addSprite().tint = kSources[i];
    }
    vel::SceneObject& ref = s.object("ref", "Referans");
    // The panel resets the brush from this at the start, so the brush is red when the flower is
    // touched and a red flower at the end would mean the lamp was ignored.
    ref.addSprite().tint = kRed;
    auto& panel = s.scene->addComponent<LampPanel>(s.object("lamps", "Lamps"), LampTable{vel::ClassRef("PlayerMove"), true}, true, "ColorScPrite");
    panel.player = s.hero;
    panel.lamps = vel::ObjectList(sources);
    panel.brush = s.sight;
    panel.reference = &ref;
    vel::SceneObject& lamp5 = s.button("lamp5", {-6.0f, -4.0f}, panel, "Lamp5");
    s.start();
    s.frame();

    // Moving the flower to the hero's place makes the contact without a walk, and the next frame
    // has the walker held.
    Stage1::placeAt(*s.flowers[6], {0.0f, 0.0f});
    s.frame();
    ASSERT_FALSE(s.walker->enabled());
    // Puts the press between the contact and the moment the flower takes its colour.
    s.frames(60);
    s.press(lamp5);
    EXPECT_TRUE(s.walker->enabled());
    EXPECT_EQ(s.walker->walkTarget(), (vel::Vec2{0.0f, 0.0f}))
        << "the release came while the walker was held, so it is lost although the lamp frees the walker";
    // Progress entry 16 belongs to flowers[6]; waiting for it shows that the sequence finished
    // although its walker was freed early.
    ASSERT_NE(s.runUntil([&] { return s.paint->progress()[16] == 1; }, 300), -1);
    // Index 4 is Lamp5's colour, so the flower takes the brush's tint as it is when the paint
    // lands, not as it was at the contact.
    EXPECT_EQ(s.flowers[6]->sprite()->tint, kSources[4]);
}
