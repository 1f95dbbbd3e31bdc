// Stage 1 as shipped: what answers the player's taps. The brush sound comes with the paint pose,
// the music plays from the start and its button switches it, buttons pop, and the badge counts what is painted.
// Headless runs have no audio device: a source then remembers what it was asked to play, and a
// looped clip counts as playing until it is stopped.
#include <gtest/gtest.h>

#include <string>

#include "colour/lamp_marker.hpp"
#include "painting/player_painter.hpp"
#include "painting/progress_badge.hpp"
#include "player/tap_walker.hpp"
#include "shell/effect_sound.hpp"
#include "stage1_fixture.hpp"

namespace {

class Stage1Feedback : public Stage1Play {
protected:
    TapWalker& walker() { return *byId("player").getComponent<TapWalker>(); }
    vel::SoundSource& sound(const char* id) { return *byId(id).sound(); }
    const std::string& clipOf(const char* id) { return byId(id).sound()->clip; }
    vel::Vec2 centreOf(const char* id) {
        const vel::SceneObject& o = byId(id);
        return o.transformPoint2D(o.collider()->offset);
    }
    bool posing() {
        const vel::Animator& a = *byId("player").animator();
        return a.get(vel::AnimParam("an2")) && !a.get(vel::AnimParam("an1"));
    }
    // Walks to a target and paints it with the brush as it is; returns once the walker is back.
    void paint(const char* id) {
        releaseAt(centreOf(id));
        int i = 0;
        for (; i < 60 * 30 && walker().enabled(); ++i) frame();   // there, and the pose begins
        for (; i < 60 * 30 && !walker().enabled(); ++i) frame();
        ASSERT_LT(i, 60 * 30) << id << " was never painted";
    }
};

}  // namespace

TEST_F(Stage1Feedback, TheBrushSoundsOnceWhenThePaintPoseBegins) {
    vel::SoundSource& own = sound("player");
    ASSERT_NE(byId("player").getComponent<Effectsound>(), nullptr);
    click("lamp4");
    const int before = own.startedCount();
    releaseAt(centreOf("tree0"));
    for (int i = 0; i < 60 * 30 && !posing(); ++i) frame();
    ASSERT_TRUE(posing());
    frame();   // the animator enters the pose on the frame after the booleans are set
    ASSERT_EQ(own.startedCount(), before + 1);
    EXPECT_EQ(own.lastStarted(), clipOf("clip_brush"));
    // The pose's frames come round several times; the brush sounds only at its start.
    for (int i = 0; i < 60 * 5; ++i) frame();
    EXPECT_FALSE(posing());
    EXPECT_EQ(own.startedCount(), before + 1);
}

TEST_F(Stage1Feedback, TheMusicButtonSwitchesTheMusicOnAndOff) {
    // On from the start, until switched off.
    vel::SoundSource& music = sound("music");
    EXPECT_TRUE(music.isPlaying());
    ASSERT_EQ(music.startedCount(), 1);
    EXPECT_EQ(music.lastStarted(), clipOf("clip_music"));
    EXPECT_TRUE(byId("clip_music").sound()->loop);
    frames(600);   // a looped clip plays on
    EXPECT_TRUE(music.isPlaying());
    click("musicButton");
    EXPECT_FALSE(music.isPlaying());
    click("musicButton");
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(music.startedCount(), 2);
    // The button's own pop is on another source, so it never counts as music.
    EXPECT_EQ(sound("sfx").lastStarted(), clipOf("clip_pop"));
}

TEST_F(Stage1Feedback, ButtonsAndLampsPop) {
    const int before = sound("sfx").startedCount();
    click("lamp2");
    click("sleepOn");
    click("pause");
    click("resume");
    EXPECT_EQ(sound("sfx").startedCount(), before + 4);
}

TEST_F(Stage1Feedback, TheBadgeCountsPaintedTargetsAndTheLampMarkFollowsTheBrush) {
    frame();
    EXPECT_EQ(byId("badge").label()->text, "0 / 29");
    EXPECT_TRUE(byId("badge").activeInHierarchy());
    // The brush starts with the first lamp's colour.
    EXPECT_EQ(byId("player").getComponent<LampMarker>()->marked(), &byId("lamp1"));
    click("lamp4");
    frame();
    EXPECT_EQ(byId("player").getComponent<LampMarker>()->marked(), &byId("lamp4"));
    const vel::Vec3 lamp = byId("lamp4").position(), mark = byId("lampMark").position();
    EXPECT_NEAR(mark.x, lamp.x, 1e-4);

    paint("tree0");
    paint("flower0");
    frame();
    EXPECT_EQ(byId("badge").label()->text, "2 / 29");
    EXPECT_EQ(byId("player").getComponent<ProgressBadge>()->painted(), 2);
    // Painting one again with the same colour starts nothing and counts nothing.
    releaseAt(centreOf("tree0"));
    frames(60 * 8);
    EXPECT_EQ(byId("badge").label()->text, "2 / 29");
}

TEST_F(Stage1Feedback, TheMoonArmsTheBedTheSunWakesAndTheSwitchOfTheLampsStateIsLit) {
    const auto moon = [&] { return std::string(byId("sleepOn").sprite()->image).find("moon") != std::string::npos; };
    ASSERT_TRUE(moon()) << "the switch that arms the bed shows the moon";
    EXPECT_NE(std::string(byId("sleepOff").sprite()->image).find("sun"), std::string::npos);
    // lit: the glow behind it shown; dimmed: the veil over it shown
    const auto lit = [&](const char* id) {
        return byId((std::string(id) + "Glow").c_str()).activeInHierarchy() && !byId((std::string(id) + "Dim").c_str()).activeInHierarchy();
    };
    const auto dimmed = [&](const char* id) {
        return !byId((std::string(id) + "Glow").c_str()).activeInHierarchy() && byId((std::string(id) + "Dim").c_str()).activeInHierarchy();
    };
    frame();
    EXPECT_FALSE(byId("tired").collider()->enabled());
    EXPECT_FALSE(byId("lampLit").activeSelf());
    EXPECT_FALSE(byId("bedGlow").activeSelf());
    EXPECT_TRUE(lit("sleepOff") && dimmed("sleepOn")) << "day: the sun lit";
    click("sleepOn");
    frame();
    EXPECT_TRUE(byId("tired").collider()->enabled());
    EXPECT_TRUE(byId("lampLit").activeInHierarchy());
    EXPECT_TRUE(byId("bedGlow").activeInHierarchy());
    EXPECT_TRUE(lit("sleepOn") && dimmed("sleepOff")) << "night: the moon lit";
    click("sleepOn");   // pressed again, it stays armed
    frame();
    EXPECT_TRUE(lit("sleepOn") && dimmed("sleepOff"));
    click("sleepOff");
    frame();
    EXPECT_FALSE(byId("tired").collider()->enabled());
    EXPECT_FALSE(byId("lampLit").activeSelf());
    EXPECT_FALSE(byId("bedGlow").activeSelf());
    EXPECT_TRUE(lit("sleepOff") && dimmed("sleepOn"));
}

TEST_F(Stage1Feedback, ATapLeavesAMarkerThatFadesAndTheEndComesWithACheer) {
    frames(2);
    releaseAt({-2.0f, -1.0f});
    frame();
    const vel::SceneObject& mark = byId("tapMark");
    ASSERT_TRUE(mark.activeInHierarchy());
    EXPECT_NEAR(mark.position().x, -2.0f, 1e-3);
    EXPECT_NEAR(mark.position().y, -1.0f, 1e-3);
    const float alpha = mark.sprite()->tint.a;
    frames(20);
    EXPECT_LT(mark.sprite()->tint.a, alpha);
    frames(60);
    EXPECT_FALSE(mark.activeSelf());

    // The celebration hangs on the end button: it starts when the button is shown.
    EXPECT_EQ(sound("party").startedCount(), 0);
    byId("endButton").setActive(true);
    frames(2);
    EXPECT_EQ(sound("party").startedCount(), 1);
    EXPECT_EQ(sound("party").lastStarted(), clipOf("clip_cheer"));
    const vel::Vec3 piece = byId("confetti0").localPosition();
    frames(10);
    EXPECT_NE(byId("confetti0").localPosition(), piece);   // the confetti falls
}
