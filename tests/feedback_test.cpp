// What answers a child's taps on the shipped stages: the hourglass for a tap that has to wait,
// the clean brush's hopping buckets and pointing hand, and the music that is on until switched
// off and stays as the player left it. Headless, a source remembers what it was asked to play.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <string>

#include "character/sleep.hpp"
#include "player/brush_hint.hpp"
#include "player/paint_sparkle.hpp"
#include "player/wait_marker.hpp"
#include "run_program.hpp"
#include "stage1_fixture.hpp"
#include "stage2_fixture.hpp"
#include "stage3_fixture.hpp"

namespace fs = std::filesystem;
using namespace velrun;

namespace {

template <class Stage>
class Answers : public Stage {
protected:
    // Picks a lamp and walks to the first tree; returns in its pose.
    void intoThePose() {
        this->click("lamp4");
        this->releaseAt(colliderCentre(this->byId("tree0")));
        ASSERT_TRUE(this->runUntil([&] { return posing(); }, 60 * 30));
    }
    vel::SoundSource& sfx() { return *this->byId("sfx").sound(); }
    const std::string& clipOf(const char* id) { return this->byId(id).sound()->clip; }
    WaitMarker& waits() { return *this->byId("playerAnswers").template getComponent<WaitMarker>(); }
    bool posing() {
        const vel::Animator& a = *this->byId("player").animator();
        return a.get(vel::AnimParam("an2")) && !a.get(vel::AnimParam("an1"));
    }
    // Walks to the target and runs until its contact has been met (standing, colliders open).
    void meet(const char* id) {
        this->releaseAt(colliderCentre(this->byId(id)));
        ASSERT_TRUE(this->runUntil([&] { return this->feet() == this->walker().walkTarget(); }, 60 * 30)) << id;
        this->frames(3);
    }
    // A touch pressed at `at` and released `held` frames later at the same point.
    void touch(vel::Vec2 at, int held) {
        const vel::Vec3 s = this->rt.worldToScreen({at.x, at.y, 0});
        vel::FrameInput in;
        in.pointer = {s.x, s.y};
        in.pressed = true;
        in.released = held == 0;
        this->frame(in);
        if (held == 0) return;
        for (int i = 1; i < held; ++i) {
            vel::FrameInput still;
            still.pointer = in.pointer;
            this->frame(still);
        }
        vel::FrameInput up;
        up.pointer = in.pointer;
        up.released = true;
        this->frame(up);
    }
};

using Stage1Answers = Answers<Stage1Play>;
using Stage2Answers = Answers<Stage2Play>;
using Stage3Answers = Answers<Stage3Play>;

constexpr vel::Vec2 kGround{-3.0f, 0.5f};   // open grass on stage 1

}  // namespace

// ---- the wait marker ---------------------------------------------------------------------------

class Stage1Waits;

struct WaitCase {
    const char* name;
    void (Stage1Waits::*before)();   // brings the character into its state
    void (Stage1Waits::*tap)();
    bool waits;
};

class Stage1Waits : public Stage1Answers, public ::testing::WithParamInterface<WaitCase> {
public:
    void posed() { intoThePose(); }
    void walking() {
        releaseAt({3.0f, -1.0f});
        frames(10);
    }
    void standing() { frames(600); }
    // What falling asleep on stage 1 does: the walker and the painter off, no speed.
    void asleep() {
        byId("player").getComponent<Sleep>()->stopForSleep();
        frame();
    }
    void tapGround() { releaseAt(kGround); }
    void holdGround() { touch(kGround, 8); }
    void tapLamp() { click("lamp2"); }
};

TEST_P(Stage1Waits, ATapTheCharacterCannotFollowShowsTheHourglassWithASound) {
    const WaitCase& c = GetParam();
    frames(2);
    (this->*c.before)();
    const int sounds = sfx().startedCount();
    const int shown = waits().shown();
    (this->*c.tap)();
    vel::SceneObject& mark = byId("waitMark");
    if (c.waits) {
        EXPECT_EQ(waits().shown(), shown + 1);
        EXPECT_TRUE(mark.activeSelf());
        EXPECT_EQ(sfx().lastStarted(), clipOf("clip_wait"));
        // Where the finger came up.
        EXPECT_NEAR(mark.position().x, kGround.x, 1e-3f);
        EXPECT_NEAR(mark.position().y, kGround.y, 1e-3f);
        frames(60);   // and gone within a second
        EXPECT_FALSE(mark.activeSelf());
    } else {
        EXPECT_EQ(waits().shown(), shown);
        EXPECT_FALSE(mark.activeSelf());
        EXPECT_GT(sfx().startedCount(), sounds) << "a tap the game takes sounds too";
        EXPECT_NE(sfx().lastStarted(), clipOf("clip_wait"));
    }
}

using W = Stage1Waits;
INSTANTIATE_TEST_SUITE_P(
    Taps, Stage1Waits,
    ::testing::Values(WaitCase{"DuringThePose", &W::posed, &W::tapGround, true},
                      WaitCase{"HeldDuringThePose", &W::posed, &W::holdGround, true},
                      WaitCase{"Asleep", &W::asleep, &W::tapGround, true},
                      // the walker takes these: the tap marker and its plip answer instead
                      WaitCase{"WhileWalking", &W::walking, &W::tapGround, false},
                      WaitCase{"Standing", &W::standing, &W::holdGround, false},
                      // a lamp answers by itself (and gives the walker back)
                      WaitCase{"OnALampDuringThePose", &W::posed, &W::tapLamp, false}),
    [](const ::testing::TestParamInfo<WaitCase>& i) { return std::string(i.param.name); });

TEST_F(Stage1Answers, ATouchPressedDuringThePoseAndReleasedAfterItWaitsToo) {
    // The walker loses such a release: the hourglass says why nothing moved.
    intoThePose();
    const vel::Vec3 s = rt.worldToScreen({kGround.x, kGround.y, 0});
    vel::FrameInput down;
    down.pointer = {s.x, s.y};
    down.pressed = true;
    frame(down);
    ASSERT_TRUE(runUntil([&] { return walker().enabled(); }, 60 * 10));
    const vel::Vec2 target = walker().walkTarget();
    vel::FrameInput up;
    up.pointer = down.pointer;
    up.released = true;
    frame(up);
    EXPECT_EQ(walker().walkTarget(), target);
    EXPECT_EQ(waits().shown(), 1);
    EXPECT_TRUE(byId("waitMark").activeSelf());
}

TEST_F(Stage1Answers, OnlyTheCharacterInPlayAnswersAndNothingBeforeOneIsChosen) {
    // The two characters' painters share the targets; the one not chosen stays quiet.
    intoThePose();
    releaseAt(kGround);
    ASSERT_TRUE(runUntil([&] { return walker().enabled(); }, 60 * 10));
    frames(60);
    auto& other = *byId("player2Answers").getComponent<WaitMarker>();
    EXPECT_EQ(waits().shown(), 1);
    EXPECT_EQ(other.shown(), 0);
    EXPECT_EQ(byId("playerAnswers").getComponent<PaintSparkle>()->bursts(), 1);
    EXPECT_EQ(byId("player2Answers").getComponent<PaintSparkle>()->bursts(), 0);

    // Before the choice no character is there to wait.
    rt.loadSceneNow(2);
    frames(2);
    rt.frame(kDt, {});
    releaseAt(kGround);
    EXPECT_EQ(rt.findById("playerAnswers")->getComponent<WaitMarker>()->shown(), 0);
    EXPECT_FALSE(rt.findById("waitMark")->activeSelf());
}

TEST_F(Stage1Answers, AGroundTapPlipsAndATapOnAButtonOnlyPops) {
    frames(2);
    releaseAt(kGround);
    EXPECT_EQ(sfx().lastStarted(), clipOf("clip_tap"));
    const int before = sfx().startedCount();
    click("lamp3");
    EXPECT_EQ(sfx().startedCount(), before + 1);
    EXPECT_EQ(sfx().lastStarted(), clipOf("clip_pop"));
}

// ---- the clean brush ---------------------------------------------------------------------------

TEST_F(Stage2Answers, TheCleanBrushHopsTheBucketsEveryTimeAndPointsTheHandAtThemOnce) {
    BrushHint& hint = *byId("playerAnswers").getComponent<BrushHint>();
    vel::SceneObject& hand = byId("brushHand");
    vel::SceneObject& bucket = byId("lamp1");
    const float rest = bucket.localPosition().y;
    EXPECT_FALSE(hand.activeSelf());

    meet("tree0");
    EXPECT_EQ(hint.hints(), 1);
    EXPECT_TRUE(hand.activeSelf());
    EXPECT_EQ(sfx().lastStarted(), clipOf("clip_nopaint"));
    EXPECT_TRUE(walker().enabled()) << "the painter still refuses: no pose holds the walker";
    frames(10);
    EXPECT_GT(bucket.localPosition().y, rest + 0.05f) << "the buckets hop";
    frames(60 * 4);
    EXPECT_FLOAT_EQ(bucket.localPosition().y, rest) << "and land where they stood";
    EXPECT_FALSE(hand.activeSelf());

    // Again: the buckets and the sound, never the hand.
    meet("tree1");
    EXPECT_EQ(hint.hints(), 2);
    EXPECT_EQ(sfx().lastStarted(), clipOf("clip_nopaint"));
    EXPECT_FALSE(hand.activeSelf());
    frames(10);
    EXPECT_GT(bucket.localPosition().y, rest + 0.05f);
    EXPECT_EQ(byId("tree0").sprite()->tint, (vel::Rgba{1, 1, 1, 1})) << "nothing was painted";
}

TEST_F(Stage2Answers, APaintedBrushGivesNoHintEvenWhereItPaintsNothing) {
    BrushHint& hint = *byId("playerAnswers").getComponent<BrushHint>();
    click("lamp2");
    meet("tree0");
    ASSERT_TRUE(runUntil([&] { return walker().enabled(); }, 60 * 10));   // painted
    EXPECT_EQ(byId("tree0").sprite()->tint, byId("lamp2").sprite()->tint);
    // Met again in the same colour: the painter refuses, but the brush is not clean.
    releaseAt({byId("point").position().x, byId("point").position().y});   // clear of targets
    ASSERT_TRUE(runUntil([&] { return feet() == walker().walkTarget(); }, 60 * 20));
    meet("tree0");
    EXPECT_EQ(hint.hints(), 0);
    EXPECT_FALSE(byId("brushHand").activeSelf());
}

TEST_F(Stage3Answers, StageThreesCleanBrushHintsToo) {
    // Its brush starts as white as the targets, so the painter finds nothing to change.
    meet("corn0");
    EXPECT_EQ(byId("playerAnswers").getComponent<BrushHint>()->hints(), 1);
    EXPECT_TRUE(byId("brushHand").activeSelf());
}

TEST_F(Stage1Answers, StageOneHasNoCleanBrush) {
    // Its brush starts in a lamp's colour.
    EXPECT_EQ(byId("playerAnswers").getComponent<BrushHint>(), nullptr);
}

// ---- the music ---------------------------------------------------------------------------------

TEST_F(Stage1Answers, TheMusicIsOnUntilSwitchedOffAndStaysOffInTheNextScene) {
    vel::SoundSource* music = byId("music").sound();
    EXPECT_TRUE(music->isPlaying());
    click("musicButton");
    frame();
    EXPECT_FALSE(rt.settings().flag("music", true));
    rt.loadSceneNow(3);   // on to stage 2, in the same run
    frames(2);
    music = rt.findById("music")->sound();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(music->startedCount(), 0);
}

struct MusicCase {
    const char* name;
    std::string file;   // empty: no file
    bool playing;
};

// The settings file is in place before the stage loads.
class MusicFiles : public Stage1Answers, public ::testing::WithParamInterface<MusicCase> {
protected:
    void load() override {
        fs::create_directories(dir);
        if (!GetParam().file.empty()) spill(dir / "settings.txt", GetParam().file);
        rt.settings().useFile((dir / "settings.txt").string());
        Stage1Answers::load();
    }
    void TearDown() override { fs::remove_all(dir); }
    const fs::path dir = fs::temp_directory_path() / ("velmora-music-" + std::to_string(::getpid()));
};

TEST_P(MusicFiles, TheStageStartsTheMusicAsTheFileSays) {
    EXPECT_EQ(byId("music").sound()->isPlaying(), GetParam().playing);
}

INSTANTIATE_TEST_SUITE_P(Settings, MusicFiles,
                         ::testing::Values(MusicCase{"Missing", "", true}, MusicCase{"Off", "music=off\n", false},
                                           MusicCase{"On", "music=on\n", true},
                                           MusicCase{"OffAmongOthers", "speed=fast\r\nmusic=off\r\n", false},
                                           MusicCase{"Damaged", std::string("mu\0sic=of\xff\n", 12), true},
                                           MusicCase{"UnknownValue", "music=loud\n", true},
                                           MusicCase{"TooBig", "music=off\n" + std::string(5000, '#'), true}),
                         [](const ::testing::TestParamInfo<MusicCase>& i) { return std::string(i.param.name); });

TEST(MusicSetting, IsRememberedInTheFileAtEachSwitch) {
    const fs::path dir = fs::temp_directory_path() / ("velmora-music-w-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "settings.txt").string();
    {
        vel::Settings s;
        s.useFile(file);
        std::string why;
        ASSERT_TRUE(s.setFlag("music", false, why)) << why;
    }
    EXPECT_EQ(slurp(file), "music=off\n");
    vel::Settings again;
    again.useFile(file);
    EXPECT_FALSE(again.flag("music", true));
    // Without a file nothing is written anywhere.
    vel::Settings memory;
    std::string why;
    EXPECT_TRUE(memory.setFlag("music", true, why));
    EXPECT_TRUE(memory.flag("music", false));
    fs::remove_all(dir);
}

// A headless run takes the choices of earlier runs only from a data folder it is given, so the
// same script gives the same run; given one, it keeps the switch there.
TEST(MusicSetting, AHeadlessRunReadsAndWritesTheSettingOnlyInTheDataFolderItIsGiven) {
    const fs::path dir = fs::temp_directory_path() / ("velmora-music-r-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    spill(dir / "script.json", R"([{"frame": 5, "click_id": "chooseGirl"}, {"frame": 40, "click_id": "musicButton"}])");
    const std::string args = "--headless --scene 2 --frames 60 --input " + (dir / "script.json").string();

    const RunResult given = runVelmora(args + " --data-dir " + (dir / "data").string());
    ASSERT_EQ(given.status, 0) << given.output;
    EXPECT_EQ(slurp(dir / "data" / "settings.txt"), "music=off\n");

    // Without one, SDL's own folder for the user is left alone.
    const RunResult bare = runVelmora(args, "env HOME=" + (dir / "home").string() + " XDG_DATA_HOME=" + (dir / "home").string());
    ASSERT_EQ(bare.status, 0) << bare.output;
    bool written = false;
    for (const auto& e : fs::recursive_directory_iterator(dir / "home")) written = written || e.path().filename() == "settings.txt";
    EXPECT_FALSE(written);
    fs::remove_all(dir);
}
