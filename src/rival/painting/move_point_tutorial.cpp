#include "rival/painting/move_point_tutorial.hpp"

#include "engine/runtime.hpp"
#include "character/pose.hpp"
#include "rival/painting/reveal_sequence.hpp"

namespace {
constexpr std::string_view kEasel = "sövale0";
constexpr std::string_view kTree = "Tree0";
}  // namespace

void MovePointTutorial::onStart() {
    anim_ = player->animator();
    b1->setActive(false);
    b2->setActive(false);
}

void MovePointTutorial::onContactBegin(vel::SceneObject& other) {
    vel::Runtime& rt = runtime();
    const std::string& n = other.name();
    rt.log("aciyorum mu caba");
    if (n == kEasel) tutorial::startAnnounced(*this, Open());
    if (n == kTree) tutorial::startAnnounced(*this, Open1());
}

vel::TimedSequence MovePointTutorial::reveal(vel::SceneObject* copy, vel::SceneObject* also) {
    vel::Animator* anim = anim_ ? anim_ : player->animator();
    const paint::Rig rig{vel::componentNamed(object(), "ChMoveTutorial"), anim, b1, b2, sight};
    return reveal::revealSequence(rig, {copy, also, nullptr, reveal::ButtonsAt::None});
}

vel::TimedSequence MovePointTutorial::Open() { return reveal(trees[0], PP->trees[PlayerPaintTutorial::kArrow]); }
vel::TimedSequence MovePointTutorial::Open1() { return reveal(trees[1], nullptr); }

void OnTriger::onContactEnd(vel::SceneObject& other) {
    if (other.name() != "aaa") return;
    runtime().log("Ok! This is working");
    Lor1();
}

void OnTriger::Lor() {
    player->sprite()->drawOrder = paint::kFrontOrder;
    runtime().log("Yes it is");
}

void OnTriger::Lor1() {
    player->sprite()->drawOrder = paint::kBackOrder;
    runtime().log("Yes it is");
}

void MovePointTutorial::describe(vel::ClassBuilder<MovePointTutorial>& b) {
    b.field("b1", &MovePointTutorial::b1);
    b.field("b2", &MovePointTutorial::b2);
    b.field("player", &MovePointTutorial::player).needs(vel::kAnimator);
    b.field("trees", &MovePointTutorial::trees).atLeast(2);
    b.field("sight", &MovePointTutorial::sight).optional();
    b.field("PP", &MovePointTutorial::PP);
    b.field("Ch", &MovePointTutorial::Ch).optional().carries("ChMoveTutorial");
    b.looksUp("ChMoveTutorial");
}

void OnTriger::describe(vel::ClassBuilder<OnTriger>& b) {
    b.field("Mp", &OnTriger::Mp).optional();
    b.field("trees", &OnTriger::trees).optional();
    b.field("sight", &OnTriger::sight).optional();
    b.field("player", &OnTriger::player).needs(vel::kSprite);
    b.handler("Lor", &OnTriger::Lor);
    b.handler("Lor1", &OnTriger::Lor1);
}

VEL_REGISTER_COMPONENT(MovePointTutorial)
VEL_REGISTER_COMPONENT(OnTriger)
