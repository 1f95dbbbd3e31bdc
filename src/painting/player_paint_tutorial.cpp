#include "painting/player_paint_tutorial.hpp"

#include <utility>

#include "engine/runtime.hpp"

// One walking lesson: started when the arrow stands on a line, it moves the arrow to where the
// next lesson's line is. The last one switches the arrow off and brings the friends out.
struct TutorialCourse::Walk {
    vel::Vec3 arrowTo;
    vel::Vec3 hintTo;
    bool last;
};

namespace {

constexpr float kLine = 3.0f;   // the arrow's lines: x = 3, x = -3, y = 3, y = -3
constexpr float kHintTime = 1.0f;

}  // namespace

void tutorial::startAnnounced(vel::ScriptComponent& self, vel::TimedSequence seq) {
    vel::Runtime& rt = self.runtime();
    rt.log("bilemedim");
    self.startSequence(std::move(seq));
    rt.log("aciyorum");
}

void TutorialCourse::onCreate() { walker_ = vel::componentNamed(object(), stage().walker); }

void TutorialCourse::onStart() {
    anim_ = player->animator();
    bucket->setActive(false);
    palette->setActive(false);
    course[kHint]->setActive(false);
}

paint::Rig TutorialCourse::rig() {
    vel::Animator* anim = anim_ ? anim_ : player->animator();
    return {walker_, anim, bucket, palette, brush};
}

void TutorialCourse::onContactBegin(vel::SceneObject& other) {
    vel::Runtime& rt = runtime();
    const std::string& n = other.name();
    rt.log("aciyorum mu caba");
    const CourseTable& names = stage();
    if (n == names.easel) tutorial::startAnnounced(*this, Open());
    if (n == names.tree && vel::coloursDiffer(course[kTree]->sprite()->tint, brush->sprite()->tint))
        tutorial::startAnnounced(*this, Open1());
    if (n == names.arrow) {
        // All four tests read the same position: no lesson moves the arrow before its wait.
        const vel::Vec3 p = course[kArrow]->position();
        if (p.x == kLine) startSequence(Open2());
        if (p.x == -kLine) startSequence(Open3());
        if (p.y == kLine) startSequence(Open4());
        if (p.y == -kLine) startSequence(Open5());
    }
}

vel::TimedSequence TutorialCourse::walkingLesson(Walk lesson) {
    vel::SceneObject* arrow = course[kArrow];
    vel::SceneObject* hint = course[kHint];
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
        friendAnimal->setActive(true);
        sheep->setActive(true);
    }
}

vel::TimedSequence TutorialCourse::Open2() { return walkingLesson({{-3.0f, 0.0f, 0.0f}, {-5.0f, 0.0f, 0.0f}, false}); }
vel::TimedSequence TutorialCourse::Open3() { return walkingLesson({{0.0f, 3.0f, 0.0f}, {2.0f, 3.0f, 0.0f}, false}); }
vel::TimedSequence TutorialCourse::Open4() { return walkingLesson({{0.0f, -3.0f, 0.0f}, {2.0f, -3.0f, 0.0f}, false}); }
vel::TimedSequence TutorialCourse::Open5() { return walkingLesson({{-5.0f, 1.09f, 0.0f}, {-7.0f, 1.98f, 0.0f}, true}); }

// The easel and the painting lesson: the paint timing, then a second of hint.
vel::TimedSequence TutorialCourse::paintLesson(bool easel) {
    vel::SceneObject* arrow = course[kArrow];
    vel::SceneObject* hint = course[kHint];
    paint::Hold held(rig());
    vel::EndGuard guard([&held] { held.giveBack(); });
    held.takeWalker();
    arrow->setActive(false);
    co_await vel::waitSeconds(paint::kLeadIn);

    held.pose();
    co_await vel::waitSeconds(paint::kPose);

    if (easel) {
        course[kCover]->setActive(false);
        course[kCover2]->setActive(false);
    } else {
        course[kTree]->sprite()->tint = brush->sprite()->tint;   // the brush colour of this moment
    }
    held.putAwayProps();
    co_await vel::waitSeconds(paint::kSettle);

    held.freeWalker();
    hint->setActive(true);
    co_await vel::waitSeconds(kHintTime);

    hint->setActive(false);
    if (easel) {
        colourButton->setActive(true);
        const vel::Vec3 c = colourButton->position();
        arrow->setPosition({c.x + 0.16f, c.y + 0.8f, 0.0f});
        arrow->setParent(colourButton, true);
        arrow->setActive(true);
    } else {
        course[kReward]->setActive(true);
    }
}

vel::TimedSequence TutorialCourse::Open() { return paintLesson(true); }
vel::TimedSequence TutorialCourse::Open1() { return paintLesson(false); }

vel::TimedSequence TutorialCourse::Open6() {
    if (!vel::coloursDiffer(course[kTree]->sprite()->tint, brush->sprite()->tint)) co_return;
    vel::SceneObject* arrow = course[kArrow];
    vel::SceneObject* hint = course[kHint];
    paint::Hold held(rig());
    vel::EndGuard guard([&held] { held.giveBack(); });
    held.takeWalker();
    brush->sprite()->tint = colourButton->sprite()->tint;
    arrow->setActive(false);
    const vel::Vec3 c = colourButton->position();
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

void TutorialCourse::Color() { startSequence(Open6()); }

void TutorialCourse::NextStage() { runtime().loadScene(runtime().activeSceneIndex() + 1); }
void TutorialCourse::Replay() { runtime().loadScene(runtime().activeSceneIndex()); }
void TutorialCourse::Exit() { runtime().loadScene(runtime().activeSceneIndex() - 1); }

void TutorialCourse::describeTable(vel::TableBuilder<CourseTable>& t) {
    t.field("walker", &CourseTable::walker);
    t.field("easel", &CourseTable::easel);
    t.field("tree", &CourseTable::tree);
    t.field("arrow", &CourseTable::arrow);
    t.check([](const CourseTable& table, const vel::TableCheck& c) {
        for (const auto& [field, name] : {std::pair("easel", &table.easel), std::pair("tree", &table.tree), std::pair("arrow", &table.arrow)})
            if (!c.sceneHasObjectNamed(*name)) c.fail(field, "no object of the scene is named \"" + *name + "\"");
    });
}

void TutorialCourse::describe(vel::ClassBuilder<TutorialCourse>& b, const CourseTable& table) {
    b.field("b1", &TutorialCourse::bucket);
    b.field("b2", &TutorialCourse::palette);
    b.field("player", &TutorialCourse::player).needs(vel::kAnimator);
    b.field("Npc", &TutorialCourse::friendAnimal);
    b.field("sheep", &TutorialCourse::sheep);
    b.field("color", &TutorialCourse::colourButton).needs(vel::kSprite);
    // The easel's first cover and the tree are pictures; the tree's tint is read and painted.
    b.field("trees", &TutorialCourse::course).atLeast(kEntries).eachNeeds(vel::kSprite, kTree + 1);
    b.field("sight", &TutorialCourse::brush).needs(vel::kSprite);
    b.looksUp(table.walker);
    b.handler("Color", &TutorialCourse::Color);
    b.handler("NextStage", &TutorialCourse::NextStage);
    b.handler("Replay", &TutorialCourse::Replay);
    b.handler("Exit", &TutorialCourse::Exit);
}

VEL_REGISTER_BEHAVIOUR(TutorialCourse, "PlayerPaintTutorial")
