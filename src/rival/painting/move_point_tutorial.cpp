/*
 * Runs the tutorial rival's two reveals and, separately, switches a character's draw order at a
 * zone's edge. Contact with a stand point named in the table starts a sequence, for which a rig is
 * put together from the walker, animator, props and brush. The walker is looked up in onCreate and
 * the animator in onStart; OnTriger shares no state with any of this.
 */
#include "rival/painting/move_point_tutorial.hpp"

#include "engine/runtime.hpp"
#include "character/pose.hpp"
#include "rival/painting/reveal_sequence.hpp"

namespace {
const vel::ObjectName drawOrderZone{paint::kDrawOrderZone};
}  // namespace

void TutorialRival::onCreate() { walker_ = vel::componentOf(object(), stage().walker); }

void TutorialRival::onStart() {
    anim_ = player->animator();
    bucket->setActive(false);
    palette->setActive(false);
}

void TutorialRival::onContactBegin(vel::SceneObject& other) {
    vel::Runtime& rt = runtime();
    rt.log("aciyorum mu caba");
    // The two tests are independent: a table giving both stand points the same name would start
    // both reveals on one contact.
    if (other.named(stage().easel)) tutorial::startAnnounced(*this, Open());
    if (other.named(stage().tree)) tutorial::startAnnounced(*this, Open1());
}

vel::TimedSequence TutorialRival::reveal(vel::SceneObject* copy, vel::SceneObject* also) {
    // Falls back to the player's own animator when a reveal is asked for before onStart has stored
    // it.
    vel::Animator* anim = anim_ ? anim_ : player->animator();
    const paint::Rig rig{walker_, anim, bucket, palette, brush};
    return reveal::revealSequence(rig, {copy, also, nullptr, reveal::ButtonsAt::None});
}

vel::TimedSequence TutorialRival::Open() { return reveal(copies[0], course->course[TutorialCourse::kArrow]); }
vel::TimedSequence TutorialRival::Open1() { return reveal(copies[1], nullptr); }

void OnTriger::onContactEnd(vel::SceneObject& other) {
    if (!other.named(drawOrderZone)) return;
    runtime().log("Ok! This is working");
    Lor1();
}

// No code here calls this directly; it is reached through the handler "Lor", while Lor1 also runs
// when the zone is left.
void OnTriger::Lor() {
    player->sprite()->drawOrder = paint::kFrontOrder;
    runtime().log("Yes it is");
}

void OnTriger::Lor1() {
    player->sprite()->drawOrder = paint::kBackOrder;
    runtime().log("Yes it is");
}

void TutorialRival::describeTable(vel::TableBuilder<TutorialRivalTable>& t) {
    t.field("walker", &TutorialRivalTable::walker);
    t.field("easel", &TutorialRivalTable::easel);
    t.field("tree", &TutorialRivalTable::tree);
    // A stand point name that no scene object carries would never match in onContactBegin, so the
    // check reports it by field.
    t.check([](const TutorialRivalTable& table, const vel::TableCheck& c) {
        if (!c.sceneHasObjectNamed(table.easel.text()))
            c.fail("easel", "no object of the scene is named \"" + table.easel.text() + "\"");
        if (!c.sceneHasObjectNamed(table.tree.text()))
            c.fail("tree", "no object of the scene is named \"" + table.tree.text() + "\"");
    });
}

void TutorialRival::describe(vel::ClassBuilder<TutorialRival>& b, const TutorialRivalTable& table) {
    b.field("b1", &TutorialRival::bucket);
    b.field("b2", &TutorialRival::palette);
    b.field("player", &TutorialRival::player).needs(vel::kAnimator).usesParams(paint::poseParams);
    // Open and Open1 index entries 0 and 1, hence the minimum of two.
    b.field("trees", &TutorialRival::copies).atLeast(2);
    b.field("sight", &TutorialRival::brush).optional();
    b.field("PP", &TutorialRival::course);
    b.field("Ch", &TutorialRival::walkerObject).optional().carries(table.walker.name());
    b.needsZone(table.easel);
    b.needsZone(table.tree);
}

void OnTriger::describe(vel::ClassBuilder<OnTriger>& b) {
    b.field("Mp", &OnTriger::rivalPainter).optional();
    b.field("trees", &OnTriger::unusedList).optional();
    b.field("sight", &OnTriger::brush).optional();
    b.field("player", &OnTriger::player).needs(vel::kSprite);
    b.needsZone(drawOrderZone);
    b.handler("Lor", &OnTriger::Lor);
    b.handler("Lor1", &OnTriger::Lor1);
}

VEL_REGISTER_BEHAVIOUR(TutorialRival, "MovePointTutorial")
VEL_REGISTER_COMPONENT(OnTriger)
