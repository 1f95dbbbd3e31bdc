/*
 * Copies the tint of a pressed lamp to the character's brush. The six handlers all lead to lamp(),
 * which disables the walker, copies the colour and enables the walker again. The walker is looked
 * up once on the player, at creation or at the first press, whichever comes first.
 */
#include "colour/colour_lamps.hpp"

void LampPanel::describeTable(vel::TableBuilder<LampTable>& t) {
    t.field("walker", &LampTable::walker);
    t.field("startsFromReference", &LampTable::startsFromReference).optional();
}

void LampPanel::describe(vel::ClassBuilder<LampPanel>& b, const LampTable& table) {
    b.field("player", &LampPanel::player);
    b.field("ColorSheep", &LampPanel::lamps).atLeast(kLamps).eachNeeds(vel::kSprite, kLamps);
    b.field("Sight", &LampPanel::brush).needs(vel::kSprite);
    if (table.startsFromReference) b.field("Referans", &LampPanel::reference).needs(vel::kSprite);
    b.handler("Lamp1", &LampPanel::Lamp1);
    b.handler("Lamp2", &LampPanel::Lamp2);
    b.handler("Lamp3", &LampPanel::Lamp3);
    b.handler("Lamp4", &LampPanel::Lamp4);
    b.handler("Lamp5", &LampPanel::Lamp5);
    b.handler("Lamp6", &LampPanel::Lamp6);
}

VEL_REGISTER_BEHAVIOUR(LampPanel, "ColorScPrite", "ColorScNewCh", "ColorScPriteSt2", "ColorScNewChSt2",
                       "ColorScPriteSt3", "ColorScNewChSt3")

void LampPanel::onCreate() {
    if (!player) return;
    walker_ = vel::componentOf(*player, stage().walker);
    // Set even when the player has no such component, so a failed lookup is not repeated;
    // holdWalker then skips the null.
    walkerFound_ = true;
}

void LampPanel::onStart() {
    // `reference` is declared as a field only under this same flag, so it must not be read without
    // it.
    if (stage().startsFromReference) brush->sprite()->tint = reference->sprite()->tint;
}

void LampPanel::holdWalker(bool on) {
    if (!walkerFound_) onCreate();   // pressed before its object was first active
    if (walker_) walker_->setEnabled(on);
}

void LampPanel::lamp(std::size_t source) {
    holdWalker(false);
    const vel::Rgba colour = lamps[source]->sprite()->tint;
    brush->sprite()->tint = colour;
    holdWalker(true);
}
