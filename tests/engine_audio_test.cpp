// Sound sources: each one answers for the sounds it started, never for a channel's next sound.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/audio.hpp"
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
        if (!vel::Audio::open(*rt, true)) GTEST_SKIP() << "no audio device, not even the dummy one";
    }
    void TearDown() override {
        rt.reset();
        vel::Audio::close();
        fs::remove_all(dir);
    }
    fs::path dir;
    std::unique_ptr<vel::Runtime> rt;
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
    EXPECT_TRUE(vel::Audio::clipFailed());
}

// The device opened on a worker (as a window does) is the same device: sounds play, and the
// looped ones wait while the game is held and go on when it is let go.
TEST(SoundsOpenedAside, PlayAndHoldTheirLoopsLikeAnyOther) {
    const fs::path dir = fs::temp_directory_path() / ("velmora-audio-aside-" + std::to_string(::getpid()));
    fs::create_directories(dir / "sound");
    writeWav(dir / "sound" / "long.wav", 3000);
    vel::Runtime rt(dir.string());
    rt.setLogSink([](const std::string&) {});
    vel::Audio::startOpening();
    if (!vel::Audio::open(rt, true)) {
        fs::remove_all(dir);
        GTEST_SKIP() << "no audio device, not even the dummy one";
    }
    {
        auto scene = std::make_unique<vel::Scene>(rt, "sounds");
        vel::SoundSource& music = scene->createObject("m", "m").addSound();
        rt.setScene(std::move(scene));
        music.clip = "sound/long.wav";
        music.preload(music.clip);   // decoded on a worker; the play below takes it from there
        vel::Audio::holdLoops(true);
        music.playOneShot("sound/long.wav", 1.0f, true);
        EXPECT_TRUE(music.isPlaying()) << "a held loop still counts as playing";
        vel::Audio::holdLoops(false);
        vel::Audio::pauseAll(true);
        vel::Audio::pauseAll(false);
        EXPECT_TRUE(music.isPlaying());
        music.stop();
        EXPECT_FALSE(music.isPlaying());
        rt.setScene(nullptr);
    }
    vel::Audio::close();
    EXPECT_FALSE(vel::Audio::available());
    fs::remove_all(dir);
}
