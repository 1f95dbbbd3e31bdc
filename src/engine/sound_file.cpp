/*
 * Checks WAV and Ogg Vorbis sounds held in memory and decodes them to the mixer's mono 16-bit
 * samples. Both entry points, checkSoundBytes and decodeSound, first run inspect, which walks the
 * container and fills Facts without decoding; the later steps rely on the ranges it has checked.
 * WAV data then goes through SDL and Ogg data through OggReader, and decodeSound passes the result
 * to a Converter, which needs begin, add and finish in that order. Failures come back as a reason
 * in `why`; an overlong sound is refused by the check but cut by the decoder.
 */
#include "engine/sound_file.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/file_read.hpp"
#include "engine/late_libs.hpp"

namespace vel {

namespace {

// The lower bound on the rate also keeps the divisions by it below from meeting zero.
constexpr int kMinRate = 1000, kMaxRate = 384000, kMaxChannels = 8;
// The decoding work is bounded as well as the length: no more samples than five minutes of
// stereo at 48 kHz, whatever the rate and channels.
constexpr std::uint64_t kMaxSourceSamples = std::uint64_t{kMaxClipSeconds} * 48000 * 2;

// Built byte by byte, so neither the host's byte order nor the alignment of p matters. The caller
// makes sure the bytes are there.
std::uint32_t le16(const unsigned char* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }
std::uint32_t le32(const unsigned char* p) { return le16(p) | le16(p + 2) << 16; }
std::uint64_t le64(const unsigned char* p) { return std::uint64_t(le32(p)) | std::uint64_t(le32(p + 4)) << 32; }

// "0.6 s", "5 minutes", "6 min 40 s".
std::string length(double seconds) {
    char buf[64];
    // From two minutes on the time is rounded to whole seconds before it is split: 299.7 becomes
    // 300, so "5 minutes" and not "4 min 60 s".
    const long long whole = std::llround(seconds), m = whole / 60, s = whole % 60;
    if (seconds < 120) std::snprintf(buf, sizeof buf, "%.1f s", seconds);
    else if (s == 0) std::snprintf(buf, sizeof buf, "%lld minutes", m);
    else std::snprintf(buf, sizeof buf, "%lld min %lld s", m, s);
    return buf;
}

std::string at(const char* what, std::size_t offset) { return std::string(what) + " at byte " + std::to_string(offset); }

// What the container says, before any sound is decoded.
struct Facts {
    bool ogg = false;
    int channels = 0, rate = 0;
    std::uint64_t frames = 0;   // as declared
    // WAV only
    std::size_t blockAlign = 0, dataAt = 0, dataBytes = 0;
};

// The most frames of a clip that are decoded.
std::uint64_t mostFrames(const Facts& f) {
    // The smaller of two limits, length and total samples. At 48 kHz, stereo may have 14,400,000
    // frames, the full five minutes; 8 channels may have 3,600,000, which is 75 seconds. Needs a
    // format that formatOk has passed, since it divides by the channels.
    return std::min(std::uint64_t{kMaxClipSeconds} * static_cast<std::uint64_t>(f.rate),
                    kMaxSourceSamples / static_cast<std::uint64_t>(f.channels));
}

bool formatOk(const Facts& f, std::string& why) {
    // Both inspectors call this before they report success, so a Facts from a successful inspect
    // has at least one channel and a rate that is not zero.
    if (f.channels < 1 || f.channels > kMaxChannels || f.rate < kMinRate || f.rate > kMaxRate) {
        why = "a sound of " + std::to_string(f.channels) + (f.channels == 1 ? " channel at " : " channels at ") +
              std::to_string(f.rate) +
              " Hz (the game plays 1 to 8 channels at 1 to 384 kHz)";
        return false;
    }
    return true;
}

// ---- WAV ----------------------------------------------------------------------

bool inspectWav(std::string_view b, Facts& f, std::string& why) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    bool haveFormat = false;
    // Starts behind "RIFF", the size and "WAVE", which inspect has matched. The position is 64
    // bits wide so that a chunk size near 4 GB cannot wrap it round to an earlier place.
    for (std::uint64_t pos = 12;;) {
        if (pos + 8 > b.size()) {
            why = haveFormat ? "cut short: the WAV has no sound data" : "a WAV without a format chunk";
            return false;
        }
        const std::string_view id = b.substr(static_cast<std::size_t>(pos), 4);
        const std::uint64_t size = le32(p + pos + 4), body = pos + 8;
        if (id == "fmt ") {
            // The fields read below reach to byte 15 of the chunk, so it must hold 16 and lie
            // wholly inside the file.
            if (size < 16 || body + size > b.size()) {
                why = "a damaged WAV header";
                return false;
            }
            const unsigned char* q = p + body;
            std::uint32_t tag = le16(q);
            // The size test keeps the read at byte 24 inside the chunk; a shorter extensible
            // header keeps the tag 0xFFFE and is refused below.
            if (tag == 0xFFFE && size >= 40) tag = le16(q + 24);   // extensible: the sub-format's tag
            f.channels = static_cast<int>(le16(q + 2));
            // Clamped so that a huge unsigned rate does not turn negative as an int; formatOk
            // refuses it either way.
            f.rate = static_cast<int>(std::min<std::uint32_t>(le32(q + 4), 0x7fffffff));
            f.blockAlign = le16(q + 12);
            const std::uint32_t bits = le16(q + 14);
            const bool pcm = tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool law = (tag == 6 || tag == 7) && bits == 8;   // A-law, mu-law
            if (!pcm && !law && !(tag == 3 && bits == 32)) {
                why = "a WAV of format " + std::to_string(tag) + " at " + std::to_string(bits) +
                      " bits (the game plays PCM, float and A-law or mu-law WAVs)";
                return false;
            }
            if (!formatOk(f, why)) return false;
            // Stereo at 16 bits must say 4. This also rules out a block size of zero, by which the
            // data size is divided later.
            if (f.blockAlign != static_cast<std::size_t>(f.channels) * bits / 8) {
                why = "a damaged WAV header (its block size does not fit its format)";
                return false;
            }
            haveFormat = true;
        } else if (id == "data") {
            // The frame count needs the block size from the format chunk, so that one must come
            // first.
            if (!haveFormat) {
                why = "a WAV whose sound comes before its format";
                return false;
            }
            const std::uint64_t riff = le32(p + 4);   // SDL stops at the RIFF chunk's end
            // The RIFF size counts from byte 8: with a 44-byte header and 1000 bytes of sound it
            // is 1036, and 1036 + 8 = 44 + 1000. The sound is counted only as far as the file
            // goes, so a shortened file gets the "cut short" reason below. A RIFF size of zero is
            // let through.
            if (riff != 0 && riff + 8 < body + std::min<std::uint64_t>(size, b.size() - body)) {
                why = "a damaged WAV header (its RIFF size ends before its sound data)";
                return false;
            }
            if (size > b.size() - body) {
                why = "cut short: its sound data says " + byteCount(size) + ", the file holds " + byteCount(b.size() - body);
                return false;
            }
            f.dataAt = static_cast<std::size_t>(body);
            f.dataBytes = static_cast<std::size_t>(size);
            // A last block that is not whole is not counted: 1003 bytes in blocks of 4 are 250
            // frames.
            f.frames = size / f.blockAlign;
            return true;
        }
        // Chunks of other kinds are stepped over. Each step is at least the 8 bytes of a chunk
        // header, so the loop ends even on chunks of size zero.
        pos = body + size + (size & 1);   // chunks are padded to an even size
    }
}

// Decodes the WAV through SDL; `firstBlock` only the header and a few thousand frames of it.
bool loadWav(std::string_view b, const Facts& f, bool firstBlock, SDL_AudioSpec& format, Uint8*& data, Uint32& bytes,
             std::string& why) {
    // Lives until the function returns, because in the short case `b` is pointed at it and SDL
    // reads from there without a copy.
    std::string shortened;
    if (firstBlock) {
        const std::size_t keep = std::min(f.dataBytes, f.blockAlign * 4096);
        shortened.assign(b.substr(0, f.dataAt + keep));
        auto put32 = [&](std::size_t pos, std::size_t v) {
            for (int i = 0; i < 4; ++i) shortened[pos + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
        };
        // Both sizes must match the shortened copy, or it would look cut off. With a 44-byte
        // header and blocks of 4, a long sound keeps 16384 bytes: the copy is 16428 bytes and its
        // RIFF size 16420.
        put32(4, shortened.size() - 8);
        put32(f.dataAt - 4, keep);
        b = shortened;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(b.data(), static_cast<int>(b.size()));
    // The 1 makes SDL close `rw`, also on failure. On success the caller owns `data` and gives it
    // back with SDL_FreeWAV.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &format, &data, &bytes)) {
        why = std::string("the WAV does not decode (") + SDL_GetError() + ")";
        return false;
    }
    return true;
}

// ---- Ogg ----------------------------------------------------------------------

std::uint32_t oggCrc(const unsigned char* page, std::size_t n) {
    // Made once, at the first call: entry i is what the byte i leaves after eight shifts through
    // Ogg's polynomial, highest bit first.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = (i >= 22 && i < 26) ? 0 : page[i];   // the checksum's own field counts as zero
        // The top byte of the running value, mixed with the next byte of the page, picks the
        // entry, which does eight single-bit steps at once. Ogg starts from zero and does not
        // invert the result.
        crc = (crc << 8) ^ table[((crc >> 24) ^ c) & 0xff];
    }
    return crc;
}

// Walks every page: each whole, its checksum right, in sequence, of one Vorbis stream that ends.
bool inspectOgg(std::string_view b, Facts& f, std::string& why) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    std::uint32_t serial = 0, sequence = 0;
    bool ended = false;
    for (std::size_t pos = 0; pos < b.size();) {
        if (ended) {
            why = at("bytes after the end of its Ogg stream", pos);
            return false;
        }
        // The first test must pass before byte 26, the number of segments, may be read; the second
        // covers the segment table behind the 27-byte header.
        if (b.size() - pos < 27 || b.size() - pos < 27u + p[pos + 26]) {
            why = "cut short: its last Ogg page is not whole";
            return false;
        }
        if (std::memcmp(p + pos, "OggS", 4) != 0) {
            why = at("damaged: no Ogg page", pos);
            return false;
        }
        // The version must be 0, and only the three known flags may be set: 1 continued packet, 2
        // first page, 4 last page.
        if (p[pos + 4] != 0 || (p[pos + 5] & ~7u) != 0) {
            why = at("damaged: a broken Ogg page header", pos);
            return false;
        }
        const unsigned segments = p[pos + 26];
        std::size_t body = 0;
        // The table's bytes add up to the body's size: segments of 255, 255 and 10 make a body of
        // 520 bytes and a page of 27 + 3 + 520 = 550.
        for (unsigned s = 0; s < segments; ++s) body += p[pos + 27 + s];
        const std::size_t pageBytes = 27 + segments + body;
        if (b.size() - pos < pageBytes) {
            why = "cut short: its last Ogg page is not whole";
            return false;
        }
        // Comes after the length check, since the checksum runs over the whole page.
        if (oggCrc(p + pos, pageBytes) != le32(p + pos + 22)) {
            why = at("damaged: the checksum of the Ogg page", pos);
            return false;
        }
        const unsigned flags = p[pos + 5];
        const std::uint32_t pageSerial = le32(p + pos + 14), pageSequence = le32(p + pos + 18);
        const unsigned char* data = p + pos + 27 + segments;
        if (pos == 0) {
            // The first page holds the Vorbis identification header alone: 30 bytes.
            if (!(flags & 2) || segments < 1 || p[pos + 27] != 30 || std::memcmp(data, "\x01vorbis", 7) != 0) {
                why = "an Ogg stream that is not Vorbis";
                return false;
            }
            // The version must be 0 and the framing bit at the end set. Byte 29 is there: the
            // first segment was found to be 30 bytes long and the page to be whole.
            if (le32(data + 7) != 0 || !(data[29] & 1)) {
                why = "a damaged Vorbis header";
                return false;
            }
            f.channels = data[11];
            f.rate = static_cast<int>(std::min<std::uint32_t>(le32(data + 12), 0x7fffffff));
            if (!formatOk(f, why)) return false;
            // The first page sets the serial number the later ones must carry, and its sequence
            // number is taken as it is; from there each page must count one up.
            serial = pageSerial;
        } else if (pageSerial != serial || (flags & 2)) {
            why = at("a second Ogg stream", pos) + " (a clip holds one)";
            return false;
        } else if (pageSequence != sequence + 1) {
            why = at("damaged: an Ogg page is missing", pos);
            return false;
        }
        sequence = pageSequence;
        const std::uint64_t granule = le64(p + pos + 6);
        // All bits set means that no packet ends on this page, so it gives no position.
        if (granule != ~std::uint64_t{0}) {
            if (granule >> 62) {
                why = at("damaged: the Ogg page gives a position past any sound's length", pos);
                return false;
            }
            // In Vorbis the position counts frames from the start, whatever the channels, so the
            // highest one is the declared length.
            f.frames = std::max(f.frames, granule);
        }
        // Remembered for the next turn: bytes behind the last page are refused there, and a stream
        // without one is refused after the loop.
        ended = flags & 4;
        pos += pageBytes;
    }
    if (!ended) {
        why = "cut short: its Ogg stream has no end";
        return false;
    }
    return true;
}

const char* vorbisError(long code) {
    switch (code) {
    case OV_EREAD: return "a read failed";
    case OV_ENOTVORBIS: return "not Vorbis";
    case OV_EVERSION: return "a Vorbis version it does not know";
    case OV_EBADHEADER: return "a damaged Vorbis header";
    case OV_EFAULT: return "a fault in the decoder";
    case OV_HOLE: return "a gap in the data";
    case OV_EBADLINK: return "a damaged link in the stream";
    default: return "it does not decode";
    }
}

// libvorbisfile reading from memory.
struct MemSource {
    // Borrowed: the bytes must stay in place for as long as the decoder reads.
    const unsigned char* data;
    std::size_t size;
    std::size_t at = 0;
};

std::size_t memRead(void* to, std::size_t size, std::size_t n, void* src) {
    auto& m = *static_cast<MemSource*>(src);
    if (size == 0) return 0;
    // Works as fread does, in whole items: with 10 bytes left and items of 4 it copies 8 and
    // returns 2. At the end it returns 0.
    const std::size_t items = std::min(n, (m.size - m.at) / size);
    std::memcpy(to, m.data + m.at, items * size);
    m.at += items * size;
    return items;
}

int memSeek(void* src, ogg_int64_t offset, int whence) {
    auto& m = *static_cast<MemSource*>(src);
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m.at)
                                                                            : static_cast<ogg_int64_t>(m.size);
    // Compared before adding, so a wild offset cannot overflow. At byte 40 of 100, a relative seek
    // may go from -40 to 60; the end itself is allowed. A refused seek leaves the position as it
    // was.
    if (offset < -base || offset > static_cast<ogg_int64_t>(m.size) - base) return -1;
    m.at = static_cast<std::size_t>(base + offset);
    return 0;
}

long memTell(void* src) { return static_cast<long>(static_cast<MemSource*>(src)->at); }

// One Vorbis decoder over borrowed bytes; open must succeed before read is called. It is not
// copied, because the library is given the address of src_.
class OggReader {
public:
    explicit OggReader(std::string_view b) : src_{reinterpret_cast<const unsigned char*>(b.data()), b.size()} {}
    ~OggReader() {
        // vf_ holds something to clear only once the library has opened it; until then lib_ may be
        // null as well.
        if (open_) lib_->clear(&vf_);
    }
    OggReader(const OggReader&) = delete;
    OggReader& operator=(const OggReader&) = delete;

    bool open(const Facts& f, std::string& why) {
        lib_ = late::vorbis();
        if (!lib_) {
            why = std::string("no Ogg decoder: ") + SDL_GetError();
            return false;
        }
        // No close callback: the memory belongs to the caller.
        const ov_callbacks callbacks{memRead, memSeek, nullptr, memTell};
        const int r = lib_->openCallbacks(&src_, &vf_, nullptr, 0, callbacks);
        if (r != 0) {
            why = std::string("its Ogg Vorbis headers do not decode (") + vorbisError(r) + ")";
            return false;
        }
        open_ = true;
        const vorbis_info* info = lib_->info(&vf_, -1);
        // The decoder must agree with what inspectOgg read, because the callers work out times and
        // frame sizes from Facts.
        if (!info || info->channels != f.channels || info->rate != f.rate) {
            why = "a damaged Vorbis header";
            return false;
        }
        return true;
    }
    // Interleaved 16-bit samples of the host's order; 0 at the end, below 0 on an error.
    long read(char* to, int bytes) {
        int section = 0;
        // Asks for 2-byte signed samples. A call may return fewer bytes than there is room for, so
        // a short result does not mean the end.
        return lib_->read(&vf_, to, bytes, SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section);
    }

private:
    MemSource src_;
    const late::VorbisLib* lib_ = nullptr;
    OggVorbis_File vf_{};
    bool open_ = false;
};

// ---- conversion ---------------------------------------------------------------

// Samples made into the mix's format a piece at a time, so that a long sound is never held
// whole in its own format.
class Converter {
public:
    // Writes into the caller's clip, which must outlive the converter.
    explicit Converter(SoundClip& out) : out_(out) {}
    ~Converter() {
        if (stream_) SDL_FreeAudioStream(stream_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // `frames`: how many are expected, for the room kept.
    bool begin(std::uint16_t format, int channels, int rate, std::uint64_t frames) {
        // Checked here too, since convertSound gets here without inspect. The reason is left as
        // SDL's error, so callers report it just as they do a failure of SDL's own.
        if (channels < 1 || channels > kMaxChannels || rate < kMinRate || rate > kMaxRate) {
            SDL_SetError("a sound of %d channels at %d Hz", channels, rate);
            return false;
        }
        format_ = format;
        rate_ = rate;
        frameBytes_ = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
        // Sound already in the mix's format is copied as it is, and no stream is made.
        direct_ = format == AUDIO_S16SYS && channels == 1 && rate == SoundMix::kRate;
        out_.samples.clear();
        // Room for the length after resampling: one second of input needs kRate samples, and one
        // is added for rounding. The cap keeps a falsely declared length from reserving more than
        // the longest clip; the vector still grows if more arrives.
        out_.samples.reserve(static_cast<std::size_t>(
            std::min<std::uint64_t>(frames, std::uint64_t(kMaxClipSeconds) * static_cast<std::uint64_t>(rate)) *
                SoundMix::kRate / static_cast<std::uint64_t>(rate) + 1));
        if (direct_) return true;
        stream_ = SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS, 1, SoundMix::kRate);
        return stream_ != nullptr;
    }
    std::size_t frameBytes() const { return frameBytes_; }
    // Whole frames only.
    bool add(const std::uint8_t* data, std::size_t bytes) {
        // With frames of 4 bytes, 10 bytes count as 8 and the last 2 are dropped. The frames
        // counted here set the final length in finish.
        bytes -= bytes % frameBytes_;
        frames_ += bytes / frameBytes_;
        if (direct_) {
            const std::size_t was = out_.samples.size();
            out_.samples.resize(was + bytes / sizeof(std::int16_t));
            std::memcpy(out_.samples.data() + was, data, bytes);
            return true;
        }
        for (std::size_t done = 0; done < bytes;) {   // in pieces SDL's int counts can hold
            // At most 1 MiB, rounded down to whole frames: 1048572 bytes for frames of 6. Draining
            // after each piece keeps the stream from piling up converted sound.
            const std::size_t n = std::min<std::size_t>(bytes - done, (std::size_t{1} << 20) / frameBytes_ * frameBytes_);
            if (SDL_AudioStreamPut(stream_, data + done, static_cast<int>(n)) != 0 || !drain()) return false;
            done += n;
        }
        return true;
    }
    bool finish() {
        if (direct_) return true;
        // The resampler holds back the last few hundred samples even when flushed: silence after
        // the sound pushes them out, and the result is cut to the sound's own length.
        const std::vector<std::uint8_t> silence(frameBytes_ * 4096, SDL_AUDIO_ISSIGNED(format_) ? 0 : 0x80);
        // Unsigned samples rest at 0x80, so zeros would be a loud step there. The silence has to
        // go in before the flush, and the drain then collects what both pushed out.
        if (SDL_AudioStreamPut(stream_, silence.data(), static_cast<int>(silence.size())) != 0 ||
            SDL_AudioStreamFlush(stream_) != 0 || !drain())
            return false;
        // The source's length at the mix's rate, rounded to the nearest sample: 1000 frames at
        // half of kRate give 2000. The result is only ever shortened to this, not padded.
        const auto wanted = static_cast<std::size_t>(static_cast<double>(frames_) * SoundMix::kRate / rate_ + 0.5);
        out_.samples.resize(std::min(out_.samples.size(), wanted));
        return true;
    }

private:
    bool drain() {
        const int ready = SDL_AudioStreamAvailable(stream_);
        // Nothing ready is no failure: the resampler may be holding back its input until more
        // comes.
        if (ready <= 0) return true;
        const std::size_t was = out_.samples.size();
        out_.samples.resize(was + static_cast<std::size_t>(ready) / sizeof(std::int16_t));
        const int got = SDL_AudioStreamGet(stream_, out_.samples.data() + was, ready);
        // The vector was grown by what was promised and is now set to what came; after an error
        // nothing of this call stays.
        out_.samples.resize(was + static_cast<std::size_t>(std::max(got, 0)) / sizeof(std::int16_t));
        return got >= 0;
    }

    SoundClip& out_;
    // Null until begin makes one, and for direct sound throughout.
    SDL_AudioStream* stream_ = nullptr;
    std::uint16_t format_ = 0;
    int rate_ = 0;
    std::size_t frameBytes_ = 1;
    std::uint64_t frames_ = 0;
    bool direct_ = false;
};

bool inspect(std::string_view b, Facts& f, std::string& why) {
    if (b.empty()) {
        why = "an empty file";
        return false;
    }
    bool ok = false;
    // The first bytes decide the kind, so a wrong file extension does not matter.
    if (b.substr(0, 4) == "OggS") {
        f.ogg = true;
        ok = inspectOgg(b, f, why);
    } else if (b.substr(0, 4) == "RIFF" && b.size() >= 12 && b.substr(8, 4) == "WAVE") {
        ok = inspectWav(b, f, why);
    } else if (b.substr(0, 4) == "RIFF" && b.size() < 12) {
        why = "cut short: only " + byteCount(b.size());
    } else {
        why = "not a WAV or Ogg sound";
    }
    // Catches containers that are sound in form but empty, such as a WAV whose data is smaller
    // than one block.
    if (ok && f.frames == 0) {
        why = "it holds no sound";
        ok = false;
    }
    return ok;
}

}  // namespace

bool checkSoundBytes(std::string_view bytes, bool decode, std::string& why, double* seconds) {
    Facts f;
    if (!inspect(bytes, f, why)) return false;
    // Set before the checks that follow, so the caller learns the length of a sound refused as too
    // long as well.
    if (seconds) *seconds = static_cast<double>(f.frames) / f.rate;
    if (f.frames > mostFrames(f)) {
        const std::string lasts = length(static_cast<double>(f.frames) / f.rate);
        // Tells which limit was passed: 100 seconds of 8 channels at 48 kHz are well under five
        // minutes, but their 4,800,000 frames exceed the 3,600,000 allowed.
        if (f.frames > std::uint64_t{kMaxClipSeconds} * static_cast<std::uint64_t>(f.rate))
            why = "it lasts " + lasts + "; a clip lasts at most " + length(kMaxClipSeconds);
        else
            why = "it holds " + lasts + " of " + std::to_string(f.channels) + " channels at " + std::to_string(f.rate) +
                  " Hz; a clip holds at most " + length(kMaxClipSeconds) + " of stereo at 48 kHz";
        return false;
    }
    if (!f.ogg) {
        SDL_AudioSpec format{};
        Uint8* data = nullptr;
        Uint32 n = 0;
        // A WAV has its first block decoded whatever `decode` says; the flag matters for Ogg only.
        if (!loadWav(bytes, f, true, format, data, n, why)) return false;
        SDL_FreeWAV(data);
        if (n == 0) {
            why = "it holds no sound";
            return false;
        }
        return true;
    }
    // Without `decode` the page walk is enough, and the Vorbis library is not needed.
    if (!decode) return true;
    OggReader ogg(bytes);
    if (!ogg.open(f, why)) return false;
    char buf[8192];
    const long got = ogg.read(buf, sizeof buf);
    if (got < 0) {
        why = std::string("its first block does not decode (") + vorbisError(got) + ")";
        return false;
    }
    if (got == 0) {
        why = "it holds no sound";
        return false;
    }
    return true;
}

std::unique_ptr<SoundClip> decodeSound(std::string_view bytes, std::string& why, bool* cut) {
    // Cleared first, so it reads false after a failure too.
    if (cut) *cut = false;
    Facts f;
    if (!inspect(bytes, f, why)) return nullptr;
    auto clip = std::make_unique<SoundClip>();
    Converter conv(*clip);
    const std::uint64_t most = mostFrames(f);
    bool longer = false;
    if (f.ogg) {
        OggReader ogg(bytes);
        if (!ogg.open(f, why)) return nullptr;
        if (!conv.begin(AUDIO_S16SYS, f.channels, f.rate, f.frames)) {
            why = std::string("it cannot be converted (") + SDL_GetError() + ")";
            return nullptr;
        }
        char buf[16384];
        for (std::uint64_t frames = 0;;) {
            // Read before the limit is tested, so a sound of exactly `most` frames ends here with
            // 0 and is not reported as cut.
            const long got = ogg.read(buf, sizeof buf);
            if (got == 0) break;
            if (got < 0) {
                why = "it does not decode past " + length(static_cast<double>(frames) / f.rate) + " (" + vorbisError(got) + ")";
                return nullptr;
            }
            if (frames >= most) {   // more than the game plays: the rest is never decoded
                longer = true;
                break;
            }
            // The block that crosses the limit is trimmed to the frames still allowed.
            const std::uint64_t n = std::min<std::uint64_t>(static_cast<std::uint64_t>(got) / conv.frameBytes(), most - frames);
            if (!conv.add(reinterpret_cast<const std::uint8_t*>(buf), static_cast<std::size_t>(n) * conv.frameBytes())) {
                why = std::string("it cannot be converted (") + SDL_GetError() + ")";
                return nullptr;
            }
            frames += n;
        }
    } else {
        SDL_AudioSpec format{};
        Uint8* data = nullptr;
        Uint32 n = 0;
        if (!loadWav(bytes, f, false, format, data, n, why)) return nullptr;
        // Gives SDL's buffer back on every return below.
        struct Free {
            Uint8* p;
            ~Free() { SDL_FreeWAV(p); }
        } free{data};
        // Takes the format SDL delivers, not the file's: A-law, for one, comes out as 16-bit
        // samples. The byte limit below is therefore worked out from the converter's frame size
        // and not from blockAlign.
        if (!conv.begin(format.format, format.channels, format.freq, f.frames)) {
            why = std::string("it cannot be converted (") + SDL_GetError() + ")";
            return nullptr;
        }
        const std::uint64_t room = most * conv.frameBytes();
        longer = n > room;
        if (!conv.add(data, static_cast<std::size_t>(std::min<std::uint64_t>(n, room)))) {
            why = std::string("it cannot be converted (") + SDL_GetError() + ")";
            return nullptr;
        }
    }
    if (!conv.finish()) {
        why = std::string("it cannot be converted (") + SDL_GetError() + ")";
        return nullptr;
    }
    // A few frames at a high rate can round down to no sample at all.
    if (clip->samples.empty()) {
        why = "it holds no sound";
        return nullptr;
    }
    if (cut) *cut = longer;
    return clip;
}

std::unique_ptr<SoundClip> decodeSoundFile(const std::string& path, std::string& why, bool* cut) {
    // Needed here as well, since a failed read returns before decodeSound can clear it.
    if (cut) *cut = false;
    std::string bytes;
    if (!readFile(path, kClipFile, bytes, why)) return nullptr;
    return decodeSound(bytes, why, cut);
}

bool convertSound(const std::uint8_t* data, std::size_t bytes, std::uint16_t sdlFormat, int channels, int rate,
                  SoundClip& out) {
    Converter conv(out);
    // Zero channels count as one here only to keep the division below from failing; begin still
    // gets the real number and refuses it. The chain stops at the first step that fails.
    const std::size_t frameBytes = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(sdlFormat) / 8 * std::max(channels, 1));
    return conv.begin(sdlFormat, channels, rate, bytes / frameBytes) && conv.add(data, bytes) && conv.finish();
}

}  // namespace vel
