/*
 * Puts a character to sleep while it touches the tired zone and wakes it when the contact ends.
 * The stage's table decides which fields the class declares, whether buttons are hidden, which
 * components are held and what speed returns on waking. Both contact events go through sleep(),
 * which switches the animation and the buttons and then stops or resumes the walker. The handlers
 * "Act" and "DeAct" enter at that last step, so they leave the animation and the buttons as they
 * are.
 */
#include "character/sleep.hpp"

#include <algorithm>

#include "character/field_list.hpp"

namespace {

const vel::AnimParam an2tsleepParam{"an2tsleep"};
const vel::AnimParam ansleept2Param{"ansleept2"};
const vel::AnimParam an3tsleepParam{"an3tsleep"};
const vel::AnimParam ansleept3Param{"ansleept3"};
const vel::AnimParam an1tsleepParam{"an1tsleep"};
const vel::AnimParam ansleept1Param{"ansleept1"};

// The scene's names for the walker's field.
bool namesWalker(std::string_view field) { return field == "Pm" || field == "Pmst2" || field == "ch"; }

constexpr std::string_view kButtonsField = "Button";

}  // namespace

const vel::AnimParams Sleep::sleepParams{an2tsleepParam, ansleept2Param, an3tsleepParam,
                                         ansleept3Param, an1tsleepParam, ansleept1Param};

void Sleep::describeTable(vel::TableBuilder<SleepTable>& t) {
    t.field("fields", &SleepTable::fields);
    t.field("walker", &SleepTable::walker);
    t.field("hidesButtons", &SleepTable::hidesButtons).optional();
    t.field("holds", &SleepTable::holds).optional();
    t.field("wakeSpeed", &SleepTable::wakeSpeed).within(0.0, 100.0);
    t.check([](const SleepTable& table, const vel::TableCheck& c) {
        const auto known = [](std::string_view f) { return f == kButtonsField || namesWalker(f); };
        fields::checkEach(table.fields, known, "Button, Pm, Pmst2, ch", c);
        // The walker names all bind to the one member `walker`, so exactly one may be listed:
        // "Button", "Pm" counts 1 and passes, while "Pm", "ch" counts 2 and is refused.
        const auto walkers =
            std::count_if(table.fields.begin(), table.fields.end(), [](const std::string& f) { return namesWalker(f); });
        if (walkers != 1) c.fail("fields", "declares " + std::to_string(walkers) + " walker fields; expected one of Pm, Pmst2, ch");
        if (table.hidesButtons) fields::need(table.fields, kButtonsField, "it hides (hidesButtons)", c);
    });
}

void Sleep::describe(vel::ClassBuilder<Sleep>& b, const SleepTable& table) {
    for (const std::string& f : table.fields) {
        if (f == kButtonsField) {
            auto list = b.field("Button", &Sleep::buttons);
            // sleep() indexes the first six entries without a bounds check, so a stage that hides
            // buttons must supply them all.
            if (table.hidesButtons) list.atLeast(kButtons);
            else list.optional();
        } else {
            b.field(f.c_str(), &Sleep::walker).carries(table.walker.name());
        }
    }
    b.needsOwn(vel::kAnimator);   // the sleep booleans' controller
    b.usesOwnParams(sleepParams);
    b.needsZone(&Sleep::tiredZone);
    b.handler("Act", &Sleep::stopForSleep);
    b.handler("DeAct", &Sleep::resumeOnWaking);
}

VEL_REGISTER_BEHAVIOUR(Sleep, "TiredSt1", "Tired", "TiredSt3", "TiredAiSt1", "TiredAi", "TiredAiSt3")

void Sleep::onContactBegin(vel::SceneObject& other) {
    if (other.named(tiredZone)) sleep(true);
}

void Sleep::onContactEnd(vel::SceneObject& other) {
    if (other.named(tiredZone)) sleep(false);
}

void Sleep::sleep(bool asleep) {
    vel::Animator& anim = *object().animator();
    anim.set(an2tsleepParam, asleep);
    // Each pair holds opposite values, so falling asleep and waking are the same six writes with
    // the flag turned round.
    anim.set(ansleept2Param, !asleep);
    anim.set(an3tsleepParam, asleep);
    anim.set(ansleept3Param, !asleep);
    anim.set(an1tsleepParam, asleep);
    anim.set(ansleept1Param, !asleep);
    if (stage().hidesButtons)
        for (std::size_t i = 0; i < kButtons; ++i) buttons[i]->setActive(!asleep);
    if (asleep) stopForSleep();
    else resumeOnWaking();
}

void Sleep::stopForSleep() {
    hold(true);
    walker->walkSpeed = 0.0f;
}

void Sleep::resumeOnWaking() {
    hold(false);
    // The speed comes from the table, not from what it was before sleep; a speed changed in the
    // meantime is not restored.
    walker->walkSpeed = stage().wakeSpeed;
}

void Sleep::hold(bool held) {
    // The lookup runs once, and the flag keeps later calls from appending the same components
    // again. A class the object lacks leaves a null entry, which the loop below skips.
    if (!heldFound_) {
        for (const vel::ClassRef cls : stage().holds) held_.push_back(vel::componentOf(object(), cls));
        heldFound_ = true;
    }
    for (vel::ScriptComponent* c : held_)
        if (c) c->setEnabled(!held);
}
