// Sound: what sources and the frame loop ask of the runtime's audio (a recording stand-in),
// and the SDL device itself: each source answers for the sounds it started, never for a
// channel's next sound.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads.hpp"
#include "engine/frame_loop.hpp"
#include "engine/sdl_audio.hpp"
#include "engine_support.hpp"

namespace {

namespace fs = std::filesystem;

// A mono 8-bit WAV of `ms` milliseconds of a quiet square wave.
void writeWav(const fs::path& path, int ms) {
    const std::uint32_t rate = 22050, n = static_cast<std::uint32_t>(std::uint64_t{rate} * static_cast<std::uint64_t>(ms) / 1000);
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + n);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate);
    u16(1);
    u16(8);
    f.write("data", 4);
    u32(n);
    for (std::uint32_t i = 0; i < n; ++i) f.put(static_cast<char>((i / 50) % 2 ? 120 : 136));
}

class Sounds : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("velmora-audio-" + std::to_string(::getpid()));
        fs::create_directories(dir / "sound");
        writeWav(dir / "sound" / "tick.wav", 20);
        writeWav(dir / "sound" / "long.wav", 3000);
        rt = std::make_unique<vel::Runtime>(dir.string());
        rt->setLogSink([](const std::string&) {});
        if (!audio.open(*rt, true)) GTEST_SKIP() << "no audio device, not even the dummy one";
        rt->setAudio(&audio);
    }
    void TearDown() override {
        rt.reset();
        audio.close();
        fs::remove_all(dir);
    }
    fs::path dir;
    vel::SdlAudio audio;
    std::unique_ptr<vel::Runtime> rt;
};

// Stands in for the device: records what the game asks of its sound (clips by file name);
// each sound plays until it is stopped.
class RecordingAudio final : public vel::AudioOutput {
public:
    std::vector<std::string> calls;

    bool audible() const override { return true; }
    Voice play(const std::string& fullPath, float volume, bool loop) override {
        std::ostringstream os;
        os << "play " << fs::path(fullPath).filename().string() << " at " << volume << (loop ? ", looped" : "");
        calls.push_back(os.str());
        live_.push_back(++serial_);
        return {0, serial_};
    }
    void preload(const std::string& fullPath) override { calls.push_back("preload " + fs::path(fullPath).filename().string()); }
    bool playing(Voice v) const override { return std::find(live_.begin(), live_.end(), v.serial) != live_.end(); }
    void stop(Voice v) override {
        calls.push_back("stop " + std::to_string(v.serial));
        live_.erase(std::remove(live_.begin(), live_.end(), v.serial), live_.end());
    }
    void pauseAll(bool paused) override { calls.push_back(paused ? "pause all" : "resume all"); }
    // Asked every frame: only changes are written down.
    void holdLoops(bool held) override {
        if (held != held_) calls.push_back(held ? "hold loops" : "let loops go");
        held_ = held;
    }
    bool clipFailed() const override { return false; }

private:
    std::vector<unsigned> live_;
    unsigned serial_ = 0;
    bool held_ = false;
};

}  // namespace

TEST_F(Sounds, ASourceWhoseSoundEndedNeitherReportsNorStopsTheNextSoundOnItsChannel) {
    auto scene = std::make_unique<vel::Scene>(*rt, "sounds");
    vel::SoundSource& a = scene->createObject("a", "a").addSound();
    vel::SoundSource& b = scene->createObject("b", "b").addSound();
    rt->setScene(std::move(scene));

    a.playOneShot("sound/tick.wav", 1.0f);
    ASSERT_TRUE(a.isPlaying());
    for (int i = 0; i < 200 && a.isPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(a.isPlaying()) << "the tick never ended";

    b.playOneShot("sound/long.wav", 1.0f);   // takes the channel the tick left
    ASSERT_TRUE(b.isPlaying());
    EXPECT_FALSE(a.isPlaying());
    a.stop();
    EXPECT_TRUE(b.isPlaying()) << "stopping a silent source leaves the others' sounds alone";
    b.stop();
    EXPECT_FALSE(b.isPlaying());
}

// A clip that checked out and went bad afterwards (the file changed under the game) is said
// once, with its file, however often it is played; one longer than the game plays is cut and
// said once too.
TEST_F(Sounds, AClipThatFailsInPlayIsSaidOnceWithItsFile) {
    std::ofstream(dir / "sound" / "bad.wav", std::ios::binary) << "RIFF and then no WAV at all";
    writeWav(dir / "sound" / "endless.wav", 301000);
    const struct {
        const char* clip;
        std::string line;
        bool heard;
    } cases[] = {
        {"sound/bad.wav", "\": not a WAV or Ogg sound; it is not played\n", false},
        {"sound/endless.wav", "\": longer than 5 minutes; only its start is played\n", true},
    };
    auto scene = std::make_unique<vel::Scene>(*rt, "sounds");
    vel::SoundSource& s = scene->createObject("s", "s").addSound();
    rt->setScene(std::move(scene));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < 5; ++i) s.playOneShot(c.clip, 1.0f);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, "velmora: sound \"" + (dir / c.clip).string() + c.line);
        EXPECT_EQ(s.isPlaying(), c.heard);
        s.stop();
    }
    EXPECT_TRUE(audio.clipFailed());
}

// The device opened on a worker (as a window does) is the same device: sounds play, and the
// looped ones wait while the game is held and go on when it is let go.
TEST(SoundsOpenedAside, PlayAndHoldTheirLoopsLikeAnyOther) {
    const fs::path dir = fs::temp_directory_path() / ("velmora-audio-aside-" + std::to_string(::getpid()));
    fs::create_directories(dir / "sound");
    writeWav(dir / "sound" / "long.wav", 3000);
    vel::SdlAudio audio;
    vel::Runtime rt(dir.string());
    rt.setLogSink([](const std::string&) {});
    audio.startOpening();
    if (!audio.open(rt, true)) {
        fs::remove_all(dir);
        GTEST_SKIP() << "no audio device, not even the dummy one";
    }
    rt.setAudio(&audio);
    {
        auto scene = std::make_unique<vel::Scene>(rt, "sounds");
        vel::SoundSource& music = scene->createObject("m", "m").addSound();
        rt.setScene(std::move(scene));
        music.clip = "sound/long.wav";
        music.preload(music.clip);   // decoded on a worker; the play below takes it from there
        audio.holdLoops(true);
        music.playOneShot("sound/long.wav", 1.0f, true);
        EXPECT_TRUE(music.isPlaying()) << "a held loop still counts as playing";
        audio.holdLoops(false);
        audio.pauseAll(true);
        audio.pauseAll(false);
        EXPECT_TRUE(music.isPlaying());
        music.stop();
        EXPECT_FALSE(music.isPlaying());
        rt.setScene(nullptr);
    }
    rt.setAudio(nullptr);
    audio.close();
    EXPECT_FALSE(audio.audible());
    fs::remove_all(dir);
}

TEST(SoundOutput, ASourcePlaysItsClipsThroughTheRuntimesAudioAndStopsOnlyItsOwn) {
    RecordingAudio out;
    etest::World w;
    w.rt.setAudio(&out);
    vel::SoundSource& a = w.object("a").addSound();
    vel::SoundSource& b = w.object("b").addSound();
    a.volume = 0.5f;

    a.playOneShot("sound/pop.wav", 0.8f);
    a.playOneShot("sound/music.ogg", 1.0f, true);
    a.playOneShot("../outside.wav", 1.0f);   // no clip of the assets: asked for, never played
    b.playOneShot("sound/pop.wav", 1.0f);
    b.preload("sound/cheer.wav");
    EXPECT_TRUE(a.isPlaying());
    a.stop();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_TRUE(b.isPlaying()) << "another source's sound plays on";
    EXPECT_EQ(a.startedCount(), 3);
    EXPECT_EQ(a.lastStarted(), "../outside.wav");
    EXPECT_THAT(out.calls, ::testing::ElementsAre("play pop.wav at 0.4", "play music.ogg at 0.5, looped", "play pop.wav at 1",
                                                  "preload cheer.wav", "stop 1", "stop 2"));
    w.rt.setAudio(nullptr);
}

// The music of a scene ends with it; a one-shot started as it is left (Play's sound) rings on.
TEST(SoundOutput, LeavingASceneStopsItsLoopsAndLetsItsOneShotsRingOn) {
    RecordingAudio out;
    etest::World w;
    w.rt.setAudio(&out);
    vel::SoundSource& s = w.object("s").addSound();
    w.begin();
    s.playOneShot("sound/music.ogg", 1.0f, true);
    s.playOneShot("sound/pop.wav", 1.0f);
    out.calls.clear();
    w.rt.setScene(std::make_unique<vel::Scene>(w.rt, "next"));
    EXPECT_THAT(out.calls, ::testing::ElementsAre("stop 1"));
    w.rt.setAudio(nullptr);
}

// Silent (no device): a looped clip counts as playing until it is stopped, a one-shot as over
// at once, so that headless runs give the same dump every time.
TEST(SoundOutput, ASilentRuntimeRemembersOnlyWhatItWasAskedToPlay) {
    etest::World w;
    vel::SoundSource& s = w.object("s").addSound();
    s.playOneShot("sound/pop.wav", 1.0f);
    EXPECT_FALSE(s.isPlaying());
    s.playOneShot("sound/music.ogg", 1.0f, true);
    s.playOneShot("sound/pop.wav", 1.0f);
    EXPECT_TRUE(s.isPlaying());
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.startedCount(), 3);
}

// Away in the background every sound waits; the music alone waits while the game stands paused
// or an advertisement covers it, and goes on after.
TEST(SoundOutput, TheFrameLoopPausesSoundWhileAwayAndHoldsTheMusicWhileTheGameStandsStill) {
    RecordingAudio out;
    vel::Runtime rt(etest::fixtureRoot());
    rt.setLogSink([](const std::string&) {});
    rt.setAudio(&out);
    rt.setScene(std::make_unique<vel::Scene>(rt, "quiet"));
    vel::LocalAdProvider ads;
    vel::FrameLoop loop(rt, &ads, {});
    double now = 0.0;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) loop.step(now += 1.0 / 60.0);
    };
    auto event = [&](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        loop.handle(e);
    };

    frames(2);
    event(SDL_APP_DIDENTERBACKGROUND);
    frames(2);
    event(SDL_APP_DIDENTERFOREGROUND);
    frames(2);
    EXPECT_THAT(out.calls, ::testing::ElementsAre("pause all", "resume all"));

    out.calls.clear();
    rt.setTimeScale(0.0f);
    frames(2);
    rt.setTimeScale(1.0f);
    frames(2);
    ads.initialize("game", true);
    frames(static_cast<int>(vel::LocalAdProvider::kLoadSeconds * 60.0f) + 2);
    ads.show(vel::LocalAdProvider::kPlacement);
    ASSERT_TRUE(ads.covering());
    frames(2);
    ads.close();
    frames(2);
    EXPECT_THAT(out.calls, ::testing::ElementsAre("hold loops", "let loops go", "hold loops", "let loops go"));
    rt.setAudio(nullptr);
}
