// Sound clips that are not what they claim to be: each one is refused at once with a short phrase,
// by the asset check, by the loader of a run and by --check-scenes; and no clip is decoded past
// the game's longest.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.hpp"
#include "engine/assets.hpp"
#include "engine/sound_file.hpp"

#ifdef VELMORA_HAVE_VORBISENC
#include <vorbis/vorbisenc.h>
#endif

namespace fs = std::filesystem;

namespace {

using velrun::slurp;
using velrun::spill;

std::string shipped(const char* rel) { return slurp(fs::path(VELMORA_TEST_ASSETS) / rel); }

void put16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>((v >> 8) & 0xff);
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

// A WAV of `frames` frames of a quiet square wave; the header's numbers can be made to lie.
struct Wav {
    std::uint32_t rate = 22050, frames = 2205;
    std::uint16_t tag = 1, channels = 1, bits = 8;
    std::int64_t declaredData = -1;   // the data chunk's size as written; -1: the truth
    std::int64_t riff = -1;           // the RIFF chunk's size; -1: the truth
    int blockAlign = -1;
    std::string bytes() const {
        const std::uint32_t align = blockAlign >= 0 ? static_cast<std::uint32_t>(blockAlign) : channels * bits / 8u;
        std::string data;
        data.reserve(static_cast<std::size_t>(frames) * align);
        for (std::uint32_t i = 0; i < frames; ++i)
            for (std::uint32_t k = 0; k < std::max(align, 1u); ++k) data += static_cast<char>((i / 50) % 2 ? 120 : 136);
        std::string s = "RIFF";
        put32(s, riff >= 0 ? static_cast<std::uint32_t>(riff) : static_cast<std::uint32_t>(36 + data.size()));
        s += "WAVEfmt ";
        put32(s, 16);
        put16(s, tag);
        put16(s, channels);
        put32(s, rate);
        put32(s, rate * align);
        put16(s, align);
        put16(s, bits);
        s += "data";
        put32(s, declaredData >= 0 ? static_cast<std::uint32_t>(declaredData) : static_cast<std::uint32_t>(data.size()));
        return s + data;
    }
};

// ---- Ogg pages, to damage a real clip in the ways a disk or a tester would -------------------

struct Page {
    std::size_t at, size;
};

std::vector<Page> pages(const std::string& ogg) {
    std::vector<Page> out;
    for (std::size_t at = 0; at + 27 <= ogg.size();) {
        const auto segments = static_cast<unsigned char>(ogg[at + 26]);
        std::size_t size = 27 + segments;
        for (unsigned s = 0; s < segments; ++s) size += static_cast<unsigned char>(ogg[at + 27 + s]);
        out.push_back({at, size});
        at += size;
    }
    return out;
}

// Writes the page's checksum again, so that a changed page still looks whole.
void reseal(std::string& ogg, const Page& p) {
    for (int i = 22; i < 26; ++i) ogg[p.at + static_cast<std::size_t>(i)] = 0;
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < p.size; ++i) {
        crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(ogg[p.at + i])) << 24;
        for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i) ogg[p.at + 22 + static_cast<std::size_t>(i)] = static_cast<char>((crc >> (8 * i)) & 0xff);
}

void setGranule(std::string& ogg, const Page& p, std::uint64_t g) {
    for (int i = 0; i < 8; ++i) ogg[p.at + 6 + static_cast<std::size_t>(i)] = static_cast<char>((g >> (8 * i)) & 0xff);
    reseal(ogg, p);
}

std::string noise(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

#ifdef VELMORA_HAVE_VORBISENC
// `seconds` of a quiet tone encoded as Ogg Vorbis here and now.
std::string encodeOgg(double seconds, int rate, int channels) {
    std::string out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.0f) != 0) return out;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 7);
    ogg_packet id, comments, setup;
    vorbis_analysis_headerout(&vd, &vc, &id, &comments, &setup);
    ogg_stream_packetin(&os, &id);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &setup);
    ogg_page og;
    auto emit = [&] {
        out.append(reinterpret_cast<const char*>(og.header), static_cast<std::size_t>(og.header_len));
        out.append(reinterpret_cast<const char*>(og.body), static_cast<std::size_t>(og.body_len));
    };
    while (ogg_stream_flush(&os, &og)) emit();
    const long total = std::lround(seconds * rate);
    for (long done = 0; !ogg_page_eos(&og);) {
        const long n = std::min(4096L, total - done);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buf[c][i] = 0.2f * std::sin(static_cast<float>(done + i) * 0.06f);
            done += n;
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(std::max(n, 0L)));
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) emit();
            }
        }
        if (n <= 0)
            while (!ogg_page_eos(&og) && ogg_stream_flush(&os, &og)) emit();
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}
#endif

// ---- the game, run on an assets folder holding one scene with one clip ----------------------

using velrun::linesStarting;
using velrun::RunResult;
using velrun::runVelmora;

class Clips : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("velmora-clips-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "sound");
        spill(dir / "scenes" / "scenes.json", R"({"scenes": ["scenes/clips.json"]})");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The one scene plays `rel`.
    void useClip(const std::string& rel) {
        spill(dir / "scenes" / "clips.json",
              R"({"objects": [{"id": "camera", "name": "Main Camera", "tag": "MainCamera", "camera": {}},
                  {"id": "clip", "name": "Clip", "sound": {"clip": ")" + rel + R"("}}]})");
    }
    fs::path dir;
};

// What a case puts where its clip should be.
using Make = std::function<void(const fs::path&)>;
Make bytes(std::string b) {
    return [b = std::move(b)](const fs::path& p) { spill(p, b); };
}

struct Case {
    const char* name;
    const char* file;     // under sound/
    Make make;
    std::string phrase;   // the start of what is wrong with it
    bool decodeOnly;      // found only by decoding (the check, a run with sound), not by the container
};

std::vector<Case> hostileClips() {
    const std::string music = shipped("sound/music.ogg"), pop = shipped("sound/pop.ogg");
    const std::vector<Page> mp = pages(music), pp = pages(pop);
    std::vector<Case> cases;
    auto add = [&](const char* name, const char* file, Make make, std::string phrase, bool decodeOnly = false) {
        cases.push_back({name, file, std::move(make), std::move(phrase), decodeOnly});
    };
    // What the file is, before any of it is read.
    add("missing", "clip.ogg", [](const fs::path&) {}, "no such sound file in the assets folder");
    add("zero bytes", "clip.ogg", bytes(""), "an empty file");
    add("a folder", "clip.ogg", [](const fs::path& p) { fs::create_directories(p); }, "not a regular file (a folder)");
    add("a FIFO without a writer", "clip.ogg", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
        "not a regular file (a FIFO)");
    add("a link to /dev/zero", "clip.ogg", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
        "not a regular file (a character device)");
    add("33 MiB", "clip.ogg",
        [](const fs::path& p) {
            const int fd = ::open(p.c_str(), O_CREAT | O_WRONLY, 0600);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::ftruncate(fd, 33 << 20), 0);   // sparse: no disk spent
            ::close(fd);
        },
        "larger than a sound clip may be (33 MiB, at most 32 MiB)");
    add("random bytes", "clip.ogg", bytes(noise(50000, 1)), "not a WAV or Ogg sound");
    // Ogg: the shipped clips, damaged.
    add("OggS then random bytes", "clip.ogg", bytes("OggS" + noise(50000, 2)), "damaged: a broken Ogg page header at byte 0");
    add("an Ogg cut in the middle of a page", "clip.ogg", bytes(music.substr(0, music.size() / 2)),
        "cut short: its last Ogg page is not whole");
    add("an Ogg cut between pages", "clip.ogg", bytes(music.substr(0, mp[mp.size() - 2].at + mp[mp.size() - 2].size)),
        "cut short: its Ogg stream has no end");
    {
        std::string b = music;
        b[mp[3].at + mp[3].size / 2] ^= 0x40;
        add("an Ogg with a byte changed", "clip.ogg", bytes(b),
            "damaged: the checksum of the Ogg page at byte " + std::to_string(mp[3].at));
    }
    add("an Ogg with a page left out", "clip.ogg", bytes(music.substr(0, mp[3].at) + music.substr(mp[4].at)),
        "damaged: an Ogg page is missing at byte " + std::to_string(mp[3].at));
    add("an Ogg with bytes after its end", "clip.ogg", bytes(pop + "junk at the end"),
        "bytes after the end of its Ogg stream at byte " + std::to_string(pop.size()));
    add("two Ogg streams one after the other", "clip.ogg", bytes(pop + pop),
        "bytes after the end of its Ogg stream at byte " + std::to_string(pop.size()));
    {
        std::string b = pop;
        setGranule(b, pp.back(), 3600ull * 22050);   // a lying length: one hour
        add("an Ogg whose last page says it lasts an hour", "clip.ogg", bytes(b),
            "it lasts 60 minutes; a clip lasts at most 5 minutes");
    }
    {
        std::string b = pop;   // eight channels at 384 kHz for a minute: more work than five minutes of stereo
        const std::size_t id = pp[0].at + 27 + 1;
        b[id + 11] = 8;
        for (int i = 0; i < 4; ++i) b[id + 12 + static_cast<std::size_t>(i)] = static_cast<char>((384000u >> (8 * i)) & 0xff);
        reseal(b, pp[0]);
        setGranule(b, pages(b).back(), 60ull * 384000);
        add("an Ogg of a minute of eight channels at 384 kHz", "clip.ogg", bytes(b),
            "it holds 60.0 s of 8 channels at 384000 Hz; a clip holds at most 5 minutes of stereo at 48 kHz");
    }
    {
        std::string b = pop;
        b[pp[0].at + 27 + 1 + 11] = 0;   // the identification header's channel count
        reseal(b, pp[0]);
        add("an Ogg of no channels", "clip.ogg", bytes(b), "a sound of 0 channels at 22050 Hz");
    }
    {
        std::string b = pop;   // the codebooks scrambled, the page sealed again: only decoding finds it
        const Page& setup = pp[1];
        for (std::size_t i = setup.at + setup.size / 2; i < setup.at + setup.size; ++i) b[i] = static_cast<char>(b[i] * 7 + 3);
        reseal(b, setup);
        add("an Ogg whose codebooks are garbage", "clip.ogg", bytes(b), "its Ogg Vorbis headers do not decode", true);
    }
    // WAV: headers that lie.
    add("a WAV cut short", "clip.wav", bytes(Wav{}.bytes().substr(0, 44 + 1000)),
        "cut short: its sound data says 2.15 KiB, the file holds 1000 bytes");
    {
        Wav w;
        w.declaredData = 3600ll * 22050;
        add("a WAV whose header says an hour", "clip.wav", bytes(w.bytes()), "cut short: its sound data says 75.7 MiB");
    }
    {
        Wav w;
        w.rate = 8000;
        w.frames = 8000 * 400;
        add("a WAV of 6 min 40 s", "clip.wav", bytes(w.bytes()), "it lasts 6 min 40 s; a clip lasts at most 5 minutes");
    }
    {
        Wav w;
        w.channels = 0;
        add("a WAV of no channels", "clip.wav", bytes(w.bytes()), "a sound of 0 channels at 22050 Hz");
    }
    {
        Wav w;
        w.rate = 1000000;
        add("a WAV at 1 MHz", "clip.wav", bytes(w.bytes()), "a sound of 1 channel at 1000000 Hz");
    }
    {
        Wav w;
        w.tag = 2;
        w.bits = 4;
        w.blockAlign = 256;
        add("an ADPCM WAV", "clip.wav", bytes(w.bytes()), "a WAV of format 2 at 4 bits");
    }
    {
        Wav w;
        w.blockAlign = 3;
        add("a WAV whose block size lies", "clip.wav", bytes(w.bytes()), "a damaged WAV header (its block size");
    }
    {
        Wav w;
        w.riff = 20;
        add("a WAV whose RIFF size lies", "clip.wav", bytes(w.bytes()), "a damaged WAV header (its RIFF size");
    }
    {
        Wav w;
        w.frames = 0;
        add("a WAV of no sound", "clip.wav", bytes(w.bytes()), "it holds no sound");
    }
    add("a WAV with no data chunk", "clip.wav", bytes(Wav{}.bytes().substr(0, 36)), "cut short: the WAV has no sound data");
    return cases;
}

}  // namespace

// The asset check: the container always, the decoding of an Ogg's first block when asked.
TEST_F(Clips, EveryHostileClipIsRefusedAtOnceWithWhatIsWrong) {
    for (const Case& c : hostileClips()) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "sound");
        fs::create_directories(dir / "sound");
        c.make(dir / "sound" / c.file);
        for (const bool decode : {true, false}) {
            vel::AssetStore store(dir.string());
            store.decodeClips(decode);
            std::string why;
            const auto start = std::chrono::steady_clock::now();
            const bool ok = store.checkSound(std::string("sound/") + c.file, why);
            EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
            if (!decode && c.decodeOnly) {
                EXPECT_TRUE(ok) << "the container is whole: only the decoder can tell";
                continue;
            }
            EXPECT_FALSE(ok);
            EXPECT_EQ(why.rfind(c.phrase, 0), 0u) << "decode " << decode << ": " << why;
            EXPECT_EQ(why.find('\n'), std::string::npos);
        }
    }
}

// A clip the build decoded (the checked-art list names it with its bytes' stamp) is not decoded
// again by a run that plays sound; other bytes at that path are. Shown with a clip only the
// decoder can refuse.
TEST_F(Clips, AClipTheBuildDecodedIsNotDecodedAgainButOtherBytesAre) {
    const std::vector<Case> cases = hostileClips();
    const auto garbage = std::find_if(cases.begin(), cases.end(), [](const Case& c) { return c.decodeOnly; });
    ASSERT_NE(garbage, cases.end());
    garbage->make(dir / "sound" / "clip.ogg");
    std::ifstream in(dir / "sound" / "clip.ogg", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::string list = (dir / "checked-art.txt").string();
    auto listing = [&](const std::string& stamped) {
        char line[96];
        std::snprintf(line, sizeof line, "%zu %016llx 0 0 sound/clip.ogg\n", stamped.size(),
                      static_cast<unsigned long long>(vel::quickHash(stamped)));
        spill(list, std::string("velmora checked art 5\n") + line);
    };
    for (const bool listed : {true, false}) {
        listing(listed ? bytes : bytes + "x");
        vel::AssetStore store(dir.string());
        store.decodeClips(true);
        std::string why;
        ASSERT_EQ(store.trustCheckedArt(list, why), 1u) << why;
        EXPECT_EQ(store.checkSound("sound/clip.ogg", why), listed) << why;
    }
    // What a run decodes whole goes on the list it writes, and the next run trusts it.
    spill(dir / "sound" / "pop.ogg", shipped("sound/pop.ogg"));
    vel::AssetStore build(dir.string());
    build.decodeClips(true);
    std::string why;
    ASSERT_TRUE(build.checkSound("sound/pop.ogg", why)) << why;
    EXPECT_FALSE(build.checkSound("sound/clip.ogg", why));
    ASSERT_TRUE(build.writeCheckedArt(list, why)) << why;
    vel::AssetStore game(dir.string());
    EXPECT_EQ(game.trustCheckedArt(list, why), 1u) << "the refused clip is not on it: " << why;
}

TEST_F(Clips, TheGamesOwnAndWellMadeClipsPassTheCheck) {
    Wav stereo;
    stereo.channels = 2;
    stereo.bits = 16;
    stereo.rate = 44100;
    const std::vector<std::pair<std::string, std::string>> good = {
        {"music.ogg", shipped("sound/music.ogg")}, {"pop.ogg", shipped("sound/pop.ogg")},
        {"brush.ogg", shipped("sound/brush.ogg")}, {"cheer.ogg", shipped("sound/cheer.ogg")},
        {"tick.wav", Wav{}.bytes()},               {"stereo.wav", stereo.bytes()}};
    vel::AssetStore store(dir.string());
    store.decodeClips(true);
    for (const auto& [name, b] : good) {
        spill(dir / "sound" / name, b);
        std::string why;
        EXPECT_TRUE(store.checkSound("sound/" + name, why)) << name << ": " << why;
    }
}

// The same refusals through the game itself: a headless run stops before its first frame with
// one line, and --check-scenes says FAIL for the scene; neither waits on the file.
TEST_F(Clips, TheGameRefusesEachWithOneLineAndStatus2) {
    for (const Case& c : hostileClips()) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "sound");
        fs::create_directories(dir / "sound");
        c.make(dir / "sound" / c.file);
        useClip(std::string("sound/") + c.file);
        const std::string said = "object \"clip\" (\"Clip\"): field \"sound.clip\": sound \"sound/" + std::string(c.file) +
                                 "\": " + c.phrase;

        const RunResult check = runVelmora("--check-scenes --assets " + dir.string());
        EXPECT_EQ(check.status, 2) << check.output;
        EXPECT_LT(check.seconds, 10.0);
        const auto fails = linesStarting(check.output, "FAIL  scenes/clips.json: ");
        ASSERT_EQ(fails.size(), 1u) << check.output;
        EXPECT_NE(fails[0].find(said), std::string::npos) << fails[0];

        // A headless run never decodes sound; one with a device does, as the check.
        const std::string run = "--frames 1 --assets " + dir.string() + " --data-dir " + (dir / "data").string();
        const RunResult played = runVelmora((c.decodeOnly ? "" : "--headless ") + run);
        EXPECT_EQ(played.status, 2) << played.output;
        EXPECT_LT(played.seconds, 10.0);
        const auto lines = linesStarting(played.output, "velmora: ");
        ASSERT_EQ(lines.size(), 1u) << played.output;
        EXPECT_NE(lines[0].find(said), std::string::npos) << lines[0];
    }
}

// Clips each within the bound, but many: what a scene's clips last together is bounded too, as
// they are kept decoded for the scene's life.
TEST_F(Clips, AScenesClipsTogetherAreBounded) {
    Wav w;
    w.rate = 4000;
    w.frames = 4000 * 240;   // four minutes each
    std::string objects = R"({"id": "camera", "name": "Main Camera", "tag": "MainCamera", "camera": {}})";
    for (int i = 0; i < 3; ++i) {
        w.rate = 4000 + static_cast<std::uint32_t>(i);   // three files, not one thrice
        w.frames = w.rate * 240;
        spill(dir / "sound" / ("long" + std::to_string(i) + ".wav"), w.bytes());
        objects += R"(, {"id": "s)" + std::to_string(i) + R"(", "name": "S", "sound": {"clip": "sound/long)" +
                   std::to_string(i) + R"(.wav"}})";
    }
    spill(dir / "scenes" / "clips.json", R"({"objects": [)" + objects + "]}");
    const RunResult check = runVelmora("--check-scenes --assets " + dir.string());
    EXPECT_EQ(check.status, 2) << check.output;
    const auto fails = linesStarting(check.output, "FAIL  scenes/clips.json: ");
    ASSERT_EQ(fails.size(), 1u) << check.output;
    EXPECT_NE(fails[0].find("object \"s2\" (\"S\"): field \"sound.clip\": with sound \"sound/long2.wav\" the scene's "
                            "clips last 720 s together; at most 600 s"),
              std::string::npos)
        << fails[0];
}

// A long clip is never decoded whole: the check refuses it, and decoding stops at the longest
// clip the game plays.
TEST_F(Clips, DecodingStopsAtTheLongestClipTheGamePlays) {
    const std::size_t most = static_cast<std::size_t>(vel::kMaxClipSeconds) * vel::SoundMix::kRate;
    Wav w;
    w.rate = 8000;
    w.frames = 8000 * 400;
    std::string why;
    bool cut = false;
    auto clip = vel::decodeSound(w.bytes(), why, &cut);
    ASSERT_TRUE(clip) << why;
    EXPECT_TRUE(cut);
    EXPECT_EQ(clip->samples.size(), most);

    // Well within the cap: all of it, at the mix's rate, in pieces larger than one.
    Wav stereo;
    stereo.channels = 2;
    stereo.bits = 16;
    stereo.rate = 44100;
    stereo.frames = 44100 * 10;
    clip = vel::decodeSound(stereo.bytes(), why, &cut);
    ASSERT_TRUE(clip) << why;
    EXPECT_FALSE(cut);
    EXPECT_NEAR(static_cast<double>(clip->samples.size()), 10.0 * vel::SoundMix::kRate, 1.0);

#ifdef VELMORA_HAVE_VORBISENC
    // A real Ogg past the cap: 5 min 30 s at 8 kHz, encoded here.
    const std::string longOgg = encodeOgg(330, 8000, 1);
    ASSERT_FALSE(longOgg.empty());
    EXPECT_FALSE(vel::checkSoundBytes(longOgg, true, why));
    EXPECT_EQ(why, "it lasts 5 min 30 s; a clip lasts at most 5 minutes");
    clip = vel::decodeSound(longOgg, why, &cut);
    ASSERT_TRUE(clip) << why;
    EXPECT_TRUE(cut);
    EXPECT_EQ(clip->samples.size(), most);

    // And one within it, of another rate and channels: its whole length, converted.
    const std::string shortOgg = encodeOgg(3, 44100, 2);
    EXPECT_TRUE(vel::checkSoundBytes(shortOgg, true, why)) << why;
    clip = vel::decodeSound(shortOgg, why, &cut);
    ASSERT_TRUE(clip) << why;
    EXPECT_FALSE(cut);
    EXPECT_NEAR(static_cast<double>(clip->samples.size()), 3.0 * vel::SoundMix::kRate, 1.0);
#else
    GTEST_SKIP() << "no Vorbis encoder to make a long Ogg with; the WAV above stands for it";
#endif
}
