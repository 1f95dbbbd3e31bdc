#include "painting/player_paint_tutorial.hpp"

#include "engine/runtime.hpp"

// One walking lesson: started when the arrow stands on a line, it moves the arrow to where the
// next lesson's line is. The last one switches the arrow off and brings the friends out.
struct PlayerPaintTutorial::Walk {
    vel::Vec3 arrowTo;
    vel::Vec3 hintTo;
    bool last;
};

namespace {

constexpr float kLine = 3.0f;   // the arrow's lines: x = 3, x = -3, y = 3, y = -3
constexpr float kHintTime = 1.0f;
constexpr std::string_view kEasel = "sövale00";
constexpr std::string_view kTreeName = "Tree00";
constexpr std::string_view kArrowName = "arrow";
const vel::ObjectName easelTarget{kEasel};
const vel::ObjectName treeTarget{kTreeName};
const vel::ObjectName arrowTarget{kArrowName};   // may lack a collider: then no lesson starts

}  // namespace

void tutorial::startAnnounced(vel::ScriptComponent& self, vel::TimedSequence seq) {
    vel::Runtime& rt = self.runtime();
    rt.log("bilemedim");
    self.startSequence(std::move(seq));
    rt.log("aciyorum");
}

void PlayerPaintTutorial::onStart() {
    anim_ = player->animator();
    b1->setActive(false);
    b2->setActive(false);
    trees[kHint]->setActive(false);
}

paint::Rig PlayerPaintTutorial::rig() {
    vel::Animator* anim = anim_ ? anim_ : player->animator();
    return {vel::componentOf(object(), walkerClass_), anim, b1, b2, sight};
}

void PlayerPaintTutorial::onContactBegin(vel::SceneObject& other) {
    vel::Runtime& rt = runtime();
    rt.log("aciyorum mu caba");
    if (other.named(easelTarget)) tutorial::startAnnounced(*this, Open());
    if (other.named(treeTarget) && vel::coloursDiffer(trees[kTree]->sprite()->tint, sight->sprite()->tint))
        tutorial::startAnnounced(*this, Open1());
    if (other.named(arrowTarget)) {
        // All four tests read the same position: no lesson moves the arrow before its wait.
        const vel::Vec3 p = trees[kArrow]->position();
        if (p.x == kLine) startSequence(Open2());
        if (p.x == -kLine) startSequence(Open3());
        if (p.y == kLine) startSequence(Open4());
        if (p.y == -kLine) startSequence(Open5());
    }
}

vel::TimedSequence PlayerPaintTutorial::walkingLesson(Walk lesson) {
    vel::SceneObject* arrow = trees[kArrow];
    vel::SceneObject* hint = trees[kHint];
    paint::Hold held(rig());
    vel::EndGuard guard([&held] { held.giveBack(); });
    held.takeWalker();
    hint->setActive(true);
    arrow->setActive(false);
    co_await vel::waitSeconds(kHintTime);

    arrow->setPosition(lesson.arrowTo);
    hint->setPosition(lesson.hintTo);
    if (!lesson.last) {
        arrow->setActive(true);
        hint->setActive(false);
        held.freeWalker();
    } else {
        if (vel::Collider* c = arrow->collider()) c->setEnabled(false);   // an arrow without one never starts a lesson
        arrow->setActive(false);
        hint->setActive(false);
        held.freeWalker();
        Npc->setActive(true);
        sheep->setActive(true);
    }
}

vel::TimedSequence PlayerPaintTutorial::Open2() { return walkingLesson({{-3.0f, 0.0f, 0.0f}, {-5.0f, 0.0f, 0.0f}, false}); }
vel::TimedSequence PlayerPaintTutorial::Open3() { return walkingLesson({{0.0f, 3.0f, 0.0f}, {2.0f, 3.0f, 0.0f}, false}); }
vel::TimedSequence PlayerPaintTutorial::Open4() { return walkingLesson({{0.0f, -3.0f, 0.0f}, {2.0f, -3.0f, 0.0f}, false}); }
vel::TimedSequence PlayerPaintTutorial::Open5() { return walkingLesson({{-5.0f, 1.09f, 0.0f}, {-7.0f, 1.98f, 0.0f}, true}); }

// The easel and the painting lesson: the paint timing, then a second of hint.
vel::TimedSequence PlayerPaintTutorial::paintLesson(bool easel) {
    vel::SceneObject* arrow = trees[kArrow];
    vel::SceneObject* hint = trees[kHint];
    paint::Hold held(rig());
    vel::EndGuard guard([&held] { held.giveBack(); });
    held.takeWalker();
    arrow->setActive(false);
    co_await vel::waitSeconds(paint::kLeadIn);

    held.pose();
    co_await vel::waitSeconds(paint::kPose);

    if (easel) {
        trees[kCover]->setActive(false);
        trees[kCover2]->setActive(false);
    } else {
        trees[kTree]->sprite()->tint = sight->sprite()->tint;   // the brush colour of this moment
    }
    held.putAwayProps();
    co_await vel::waitSeconds(paint::kSettle);

    held.freeWalker();
    hint->setActive(true);
    co_await vel::waitSeconds(kHintTime);

    hint->setActive(false);
    if (easel) {
        color->setActive(true);
        const vel::Vec3 c = color->position();
        arrow->setPosition({c.x + 0.16f, c.y + 0.8f, 0.0f});
        arrow->setParent(color, true);
        arrow->setActive(true);
    } else {
        trees[kReward]->setActive(true);
    }
}

vel::TimedSequence PlayerPaintTutorial::Open() { return paintLesson(true); }
vel::TimedSequence PlayerPaintTutorial::Open1() { return paintLesson(false); }

vel::TimedSequence PlayerPaintTutorial::Open6() {
    if (!vel::coloursDiffer(trees[kTree]->sprite()->tint, sight->sprite()->tint)) co_return;
    vel::SceneObject* arrow = trees[kArrow];
    vel::SceneObject* hint = trees[kHint];
    paint::Hold held(rig());
    vel::EndGuard guard([&held] { held.giveBack(); });
    held.takeWalker();
    sight->sprite()->tint = color->sprite()->tint;
    arrow->setActive(false);
    const vel::Vec3 c = color->position();
    hint->setPosition({c.x + 2.16f, c.y + 0.8f, 0.0f});
    hint->setActive(true);
    co_await vel::waitSeconds(kHintTime);

    arrow->setParent(nullptr, true);
    arrow->setPosition({0.82f, 0.05f, 0.0f});
    held.freeWalker();
    hint->setActive(false);
    hint->setPosition({2.82f, 0.05f, 0.0f});
    arrow->setActive(true);
}

void PlayerPaintTutorial::Color() { startSequence(Open6()); }

void PlayerPaintTutorial::NextStage() { runtime().loadScene(runtime().activeSceneIndex() + 1); }
void PlayerPaintTutorial::Replay() { runtime().loadScene(runtime().activeSceneIndex()); }
void PlayerPaintTutorial::Exit() { runtime().loadScene(runtime().activeSceneIndex() - 1); }

void PlayerPaintTutorial::describe(vel::ClassBuilder<PlayerPaintTutorial>& b) {
    b.field("b1", &PlayerPaintTutorial::b1);
    b.field("b2", &PlayerPaintTutorial::b2);
    b.field("player", &PlayerPaintTutorial::player).needs(vel::kAnimator).usesParams(paint::poseParams);
    b.field("Npc", &PlayerPaintTutorial::Npc);
    b.field("sheep", &PlayerPaintTutorial::sheep);
    b.field("color", &PlayerPaintTutorial::color).needs(vel::kSprite);
    // The easel's first cover and the tree are pictures; the tree's tint is read and painted.
    b.field("trees", &PlayerPaintTutorial::trees).atLeast(kEntries).eachNeeds(vel::kSprite, kTree + 1);
    b.field("sight", &PlayerPaintTutorial::sight).needs(vel::kSprite);
    b.looksUp("PlayerMoveTutorial");
    b.needsZone(easelTarget);
    b.needsZone(treeTarget);
    b.handler("Color", &PlayerPaintTutorial::Color);
    b.handler("NextStage", &PlayerPaintTutorial::NextStage);
    b.handler("Replay", &PlayerPaintTutorial::Replay);
    b.handler("Exit", &PlayerPaintTutorial::Exit);
}

VEL_REGISTER_COMPONENT(PlayerPaintTutorial)
