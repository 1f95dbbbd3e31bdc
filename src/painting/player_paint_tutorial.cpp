/*
 * Runs the painting course as lessons that hand over through the scene. Meeting the arrow starts a
 * walking lesson, which moves the arrow on for the next row; the easel lesson hangs it by the
 * colour button; Color recolours the brush; and meeting the tree with a differing brush starts the
 * painting lesson, which shows the reward. No step counter is kept: the arrow's position and the
 * two tints decide what may start.
 */
#include "painting/player_paint_tutorial.hpp"

#include <utility>

#include "engine/runtime.hpp"

namespace {

constexpr float kHintTime = 1.0f;

}  // namespace

void tutorial::startAnnounced(vel::ScriptComponent& self, vel::TimedSequence seq) {
    vel::Runtime& rt = self.runtime();
    rt.log("bilemedim");
    // The sequence runs up to its first wait inside this call, so that part falls between the two
    // log lines.
    self.startSequence(std::move(seq));
    rt.log("aciyorum");
}

void TutorialCourse::onCreate() { walker_ = vel::componentOf(object(), stage().walker); }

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
    rt.log("aciyorum mu caba");
    const CourseTable& names = stage();
    if (other.named(names.easel)) tutorial::startAnnounced(*this, Open());
    // A tree that already has the brush's colour starts nothing, so after the painting lesson
    // further contacts are ignored until the brush changes.
    if (other.named(names.tree) && vel::coloursDiffer(course[kTree]->sprite()->tint, brush->sprite()->tint))
        tutorial::startAnnounced(*this, Open1());
    if (other.named(names.arrow)) {
        // Every test reads the same position: no lesson moves the arrow before its wait.
        const vel::Vec3 p = course[kArrow]->position();
        // The comparison is exact and looks at one axis: a row with axis y and `at` 2 matches an
        // arrow at (7, 2). So a lesson's arrowTo must hit the next row's `at` exactly, and a spot
        // that matches two rows starts both.
        for (const WalkingLesson& lesson : names.lessons)
            if ((lesson.axis == WalkingLesson::Axis::X ? p.x : p.y) == lesson.at) startSequence(walkingLesson(lesson));
    }
}

// The last row is recognised by its address, so `lesson` must refer into the stage table itself; a
// copy with equal values would be treated as an ordinary row.
vel::TimedSequence TutorialCourse::walkingLesson(const WalkingLesson& lesson) {
    // The table lives as long as the scene, longer than the lesson.
    const bool last = &lesson == &stage().lessons.back();
    vel::SceneObject* arrow = course[kArrow];
    vel::SceneObject* hint = course[kHint];
    paint::Hold held(rig());
    // Declared after `held`, so it is destroyed first, while the captured reference is still good.
    vel::EndGuard guard([&held] { held.giveBack(); });
    held.takeWalker();
    hint->setActive(true);
    arrow->setActive(false);
    co_await vel::waitSeconds(kHintTime);

    arrow->setPosition({lesson.arrowTo.x, lesson.arrowTo.y, 0.0f});
    hint->setPosition({lesson.hintTo.x, lesson.hintTo.y, 0.0f});
    if (!last) {
        arrow->setActive(true);
        hint->setActive(false);
        held.freeWalker();
    } else {
        // The easel and colour lessons show the arrow again; with its collider off it no longer
        // starts a walking lesson.
        if (vel::Collider* c = arrow->collider()) c->setEnabled(false);   // an arrow without one never starts a lesson
        arrow->setActive(false);
        hint->setActive(false);
        held.freeWalker();
        friendAnimal->setActive(true);
        sheep->setActive(true);
    }
}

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
        // The offset counts from where the button is now: a button at (5, 1) and an offset of (0,
        // 2) put the arrow at (5, 3). It stays the button's child until Open6 detaches it.
        const vel::Vec3 c = colourButton->position();
        const vel::Vec2 over = stage().arrowOverColour;
        arrow->setPosition({c.x + over.x, c.y + over.y, 0.0f});
        arrow->setParent(colourButton, true);
        arrow->setActive(true);
    } else {
        course[kReward]->setActive(true);
    }
}

vel::TimedSequence TutorialCourse::Open() { return paintLesson(true); }
vel::TimedSequence TutorialCourse::Open1() { return paintLesson(false); }

vel::TimedSequence TutorialCourse::Open6() {
    // Color starts this sequence on each call, so the test is made here. It comes before the Hold,
    // so leaving early has taken nothing.
    if (!vel::coloursDiffer(course[kTree]->sprite()->tint, brush->sprite()->tint)) co_return;
    vel::SceneObject* arrow = course[kArrow];
    vel::SceneObject* hint = course[kHint];
    paint::Hold held(rig());
    vel::EndGuard guard([&held] { held.giveBack(); });
    held.takeWalker();
    // Done before the first wait, so the brush has its new colour by the time Color returns.
    brush->sprite()->tint = colourButton->sprite()->tint;
    arrow->setActive(false);
    const vel::Vec3 c = colourButton->position();
    const CourseTable& spots = stage();
    hint->setPosition({c.x + spots.hintBesideColour.x, c.y + spots.hintBesideColour.y, 0.0f});
    hint->setActive(true);
    co_await vel::waitSeconds(kHintTime);

    arrow->setParent(nullptr, true);
    arrow->setPosition({spots.arrowOnTree.x, spots.arrowOnTree.y, 0.0f});
    held.freeWalker();
    hint->setActive(false);
    // Placed while hidden, ready for the painting lesson, which shows the hint without moving it.
    hint->setPosition({spots.hintBesideTree.x, spots.hintBesideTree.y, 0.0f});
    arrow->setActive(true);
}

void TutorialCourse::Color() { startSequence(Open6()); }

// Targets are counted from the active scene: from index 4, NextStage loads 5, Replay 4 and Exit 3.
void TutorialCourse::NextStage() { runtime().loadScene(runtime().activeSceneIndex() + 1); }
void TutorialCourse::Replay() { runtime().loadScene(runtime().activeSceneIndex()); }
void TutorialCourse::Exit() { runtime().loadScene(runtime().activeSceneIndex() - 1); }

namespace {

void describeLesson(vel::TableBuilder<WalkingLesson>& r) {
    r.choice("axis", &WalkingLesson::axis, {{"x", WalkingLesson::Axis::X}, {"y", WalkingLesson::Axis::Y}});
    r.field("at", &WalkingLesson::at);
    r.field("arrowTo", &WalkingLesson::arrowTo);
    r.field("hintTo", &WalkingLesson::hintTo);
}

}  // namespace

void TutorialCourse::describeTable(vel::TableBuilder<CourseTable>& t) {
    t.field("walker", &CourseTable::walker);
    t.field("easel", &CourseTable::easel);
    t.field("tree", &CourseTable::tree);
    t.field("arrow", &CourseTable::arrow);
    t.rows("walkingLessons", &CourseTable::lessons, describeLesson).within(1, 16);
    t.field("arrowOverColour", &CourseTable::arrowOverColour);
    t.field("hintBesideColour", &CourseTable::hintBesideColour);
    t.field("arrowOnTree", &CourseTable::arrowOnTree);
    t.field("hintBesideTree", &CourseTable::hintBesideTree);
    // Contacts are matched by name, so a misspelt name would quietly leave its lesson unreachable;
    // comparing the table with the scene reports it instead.
    t.check([](const CourseTable& table, const vel::TableCheck& c) {
        for (const auto& [field, name] : {std::pair("easel", &table.easel), std::pair("tree", &table.tree), std::pair("arrow", &table.arrow)})
            if (!c.sceneHasObjectNamed(name->text())) c.fail(field, "no object of the scene is named \"" + name->text() + "\"");
    });
}

// Binds the members to the scene's field names, such as `trees` for `course`. Of that list's six
// entries the first kTree + 1 = 2, the cover and the tree, must have a sprite.
void TutorialCourse::describe(vel::ClassBuilder<TutorialCourse>& b, const CourseTable& table) {
    b.field("b1", &TutorialCourse::bucket);
    b.field("b2", &TutorialCourse::palette);
    b.field("player", &TutorialCourse::player).needs(vel::kAnimator).usesParams(paint::poseParams);
    b.field("Npc", &TutorialCourse::friendAnimal);
    b.field("sheep", &TutorialCourse::sheep);
    b.field("color", &TutorialCourse::colourButton).needs(vel::kSprite);
    // The easel's first cover and the tree are pictures; the tree's tint is read and painted.
    b.field("trees", &TutorialCourse::course).atLeast(kEntries).eachNeeds(vel::kSprite, kTree + 1);
    b.field("sight", &TutorialCourse::brush).needs(vel::kSprite);
    b.needsZone(table.easel);
    b.needsZone(table.tree);   // the arrow may lack a collider: then no walking lesson starts
    b.handler("Color", &TutorialCourse::Color);
    b.handler("NextStage", &TutorialCourse::NextStage);
    b.handler("Replay", &TutorialCourse::Replay);
    b.handler("Exit", &TutorialCourse::Exit);
}

VEL_REGISTER_BEHAVIOUR(TutorialCourse, "PlayerPaintTutorial")
