// The engine's mixer: what it adds together, when a channel is free again, and the clips it reads.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/sound_file.hpp"
#include "engine/sound_mix.hpp"

namespace {

using vel::SoundClip;
using vel::SoundMix;

// The parentheses matter: they make n samples of value v, where braces would make a clip of just
// the two numbers n and v.
SoundClip constant(std::int16_t v, std::size_t n) { return SoundClip{std::vector<std::int16_t>(n, v)}; }

// The buffer starts full of 7s, so a mix that added to old contents, or left samples unwritten,
// would show up in the result.
std::vector<std::int16_t> mixed(SoundMix& m, std::size_t n) {
    std::vector<std::int16_t> out(n, 7);
    m.mix(out.data(), out.size());
    return out;
}

TEST(SoundMix, AddsChannelsAtTheirVolumeAndClampsTheSum) {
    const SoundClip a = constant(1000, 8), b = constant(-300, 8), loud = constant(30000, 8);
    SoundMix m;
    EXPECT_EQ(m.start(a, false, false, 1.0f), 0);
    EXPECT_EQ(m.start(b, false, false, 0.5f), 1);
    // 1000 at full volume plus -300 at half is 1000 - 150 = 850.
    EXPECT_EQ(mixed(m, 4), (std::vector<std::int16_t>{850, 850, 850, 850}));
    m.clear();
    m.start(loud, false, false, 1.0f);
    m.start(loud, false, false, 1.0f);
    // The sum is 60000, past the 16-bit range, so it must stop at 32767 and not wrap round to a
    // negative sample.
    EXPECT_EQ(mixed(m, 2), (std::vector<std::int16_t>{32767, 32767}));
    m.clear();
    EXPECT_EQ(mixed(m, 2), (std::vector<std::int16_t>{0, 0})) << "silence, not what the buffer held";
}

TEST(SoundMix, AOneShotFreesItsChannelAtItsEndALoopStartsAgain) {
    const SoundClip once = constant(100, 3), looped{{1, 2, 3}};
    SoundMix m;
    const int a = m.start(once, false, false, 1.0f);
    const int b = m.start(looped, true, false, 1.0f);
    // The first three samples are 100+1, 100+2 and 100+3. Then the one-shot has ended and the loop
    // goes on alone from its start, within the same call.
    EXPECT_EQ(mixed(m, 5), (std::vector<std::int16_t>{101, 102, 103, 1, 2}));
    EXPECT_FALSE(m.busy(a));
    EXPECT_TRUE(m.busy(b));
    EXPECT_EQ(m.start(once, false, false, 1.0f), a) << "the freed channel is the first free one";
    m.stop(b);
    EXPECT_FALSE(m.busy(b));
}

TEST(SoundMix, PausedChannelsHoldTheirPlaceAndStayBusy) {
    const SoundClip c{{1, 2, 3, 4}};
    SoundMix m;
    const int ch = m.start(c, false, true, 1.0f);
    // The clip starts paused, so this mix must not move its position: the next one still begins at
    // sample 1.
    EXPECT_EQ(mixed(m, 2), (std::vector<std::int16_t>{0, 0}));
    EXPECT_TRUE(m.busy(ch));
    m.setPaused(ch, false);
    EXPECT_EQ(mixed(m, 2), (std::vector<std::int16_t>{1, 2}));
    m.pauseAll(true);
    EXPECT_EQ(mixed(m, 1), (std::vector<std::int16_t>{0}));
    m.pauseAll(false);
    // Pausing everything kept the position after 2, so 3 and 4 follow, then silence past the
    // clip's end.
    EXPECT_EQ(mixed(m, 3), (std::vector<std::int16_t>{3, 4, 0}));
}

TEST(SoundMix, WhenEveryChannelIsBusyANewSoundIsNotHeard) {
    const SoundClip c = constant(1, 100);
    SoundMix m;
    // Nothing is mixed between the starts, so no clip can end and free its channel: the indexes
    // come out in order from 0.
    for (int i = 0; i < SoundMix::kChannels; ++i) EXPECT_EQ(m.start(c, false, false, 1.0f), i);
    EXPECT_EQ(m.start(c, false, false, 1.0f), -1);
    // The -1 of a failed start can be asked about directly, as can the index just past the last
    // channel.
    EXPECT_FALSE(m.busy(-1));
    EXPECT_FALSE(m.busy(SoundMix::kChannels));
}

TEST(SoundFile, TheGamesClipsDecodeAtTheMixRate) {
    // The clips are mono at the mix's rate: as many samples as their length says.
    const struct {
        const char* file;
        double seconds;
    } clips[] = {{"sound/pop.ogg", 0.12}, {"sound/brush.ogg", 0.6}, {"sound/music.ogg", 16.0}, {"sound/cheer.ogg", 1.55}};
    for (const auto& c : clips) {
        std::string why;
        const auto clip = vel::decodeSoundFile(std::string(VELMORA_TEST_ASSETS) + "/" + c.file, why);
        ASSERT_TRUE(clip) << c.file << ": " << why;
        // Samples divided by the rate give seconds; a clip may be off by a hundredth of a second.
        EXPECT_NEAR(static_cast<double>(clip->samples.size()) / SoundMix::kRate, c.seconds, 0.01) << c.file;
    }
    std::string why;
    // This file exists but holds no sound, so its reason must differ from that of a path that
    // leads nowhere.
    EXPECT_FALSE(vel::decodeSoundFile(std::string(VELMORA_TEST_ASSETS) + "/scenes/scenes.json", why));
    EXPECT_EQ(why, "not a WAV or Ogg sound");
    EXPECT_FALSE(vel::decodeSoundFile("/nonexistent/x.ogg", why));
    EXPECT_EQ(why, "no such file");
}

TEST(SoundFile, OtherFormatsAreConvertedToTheMixsOwn) {
    // One second of stereo 8-bit at 44.1 kHz, left and right apart: mono at the mix rate.
    std::vector<std::uint8_t> stereo;
    // Each turn adds one stereo frame. Unsigned 8-bit silence is 128, so 200 becomes about (200 -
    // 128) * 256 = 18432 in 16 bits, well above the 10000 asked for below. Both sides are equal,
    // so averaging them to mono keeps that level.
    for (int i = 0; i < 44100; ++i) {
        stereo.push_back(200);
        stereo.push_back(200);
    }
    SoundClip out;
    ASSERT_TRUE(vel::convertSound(stereo.data(), stereo.size(), AUDIO_U8, 2, 44100, out)) << SDL_GetError();
    EXPECT_EQ(out.samples.size(), static_cast<std::size_t>(SoundMix::kRate)) << "nothing of its end lost";
    EXPECT_GT(out.samples[out.samples.size() / 2], 10000);
    EXPECT_GT(out.samples.back(), 10000) << "no silence added";
    // A channel count of zero is refused with false.
    EXPECT_FALSE(vel::convertSound(stereo.data(), stereo.size(), AUDIO_U8, 0, 44100, out));
}

}  // namespace
