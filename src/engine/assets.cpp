/*
 * Turns asset paths into checked facts about pictures, sounds and animator controllers, and
 * answers why a file was refused. Asset paths go through resolve(), which keeps them under the
 * root folder, before any file is read. Picture results and parsed controllers are kept in maps on
 * the store, so a later request for the same path is answered from memory. A list of already
 * checked art lets inspect() and checkSound() skip their costly decoding when length and hash
 * still match; it has to be loaded before the first checks, because a kept picture result is not
 * worked out again. These maps are filled without a lock, and only inspect() is run on several
 * threads.
 */
#include "engine/assets.hpp"
#include "engine/parallel.hpp"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>

#include <filesystem>
#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include "engine/animator.hpp"
#include "engine/graphics.hpp"
#include "engine/image_file.hpp"
#include "engine/json_depth.hpp"
#include "engine/json_doc.hpp"
#include "engine/late_libs.hpp"
#include "engine/limits.hpp"
#include "engine/sound_file.hpp"
#include "engine/svg_draw.hpp"
#include "engine/svg_scan.hpp"

namespace vel {

namespace fs = std::filesystem;

// Bytes are taken one at a time as unsigned char, so values above 127 are not sign-extended, and
// the multiply after each byte makes the result depend on order: "ab" and "ba" differ.
std::uint64_t contentHash(std::string_view bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Hashes eight bytes a step, for checks over whole files. Words are read in the machine's own byte
// order, so a hash stored in a checked art list matches only on machines of the same endianness.
// Changing any step here makes hashes in existing lists stop matching.
std::uint64_t quickHash(std::string_view bytes) {
    // The length seeds the hash because the tail is padded with zeros: without it "a" and "a"
    // followed by a zero byte would give the same result.
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ bytes.size();
    auto mix = [&](std::uint64_t w) {
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 29;
    };
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t w;
        // memcpy rather than a pointer cast, since the text may not be aligned for a 64-bit read.
        std::memcpy(&w, bytes.data() + i, 8);
        mix(w);
    }
    std::uint64_t tail = 0;
    // Copies the 0 to 7 bytes left over. For 20 bytes the loop takes 16 and this takes 4; for 16
    // bytes the tail stays 0 and is still mixed in.
    std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    mix(tail);
    h ^= h >> 32;
    return h * 0xc4ceb9fe1a85ec53ull;
}

// Fills out with the length and last write time of a regular file; folders and missing files give
// false. The unit and starting point of the stamp differ between the two platform branches, so
// stamps compare only with others taken on the same platform.
bool fileStamp(const std::string& path, FileStamp& out) {
#ifdef _WIN32
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    out.bytes = fs::file_size(path, ec);
    out.stamp = static_cast<std::int64_t>(fs::last_write_time(path, ec).time_since_epoch().count());
    return !ec;
#else
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out.bytes = static_cast<std::uintmax_t>(st.st_size);
    // Seconds are widened to 64 bits before the multiply, so a 32-bit time_t cannot overflow. 2 s
    // and 5 ns give 2000000005.
    out.stamp = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
#endif
}

AssetStore::AssetStore(std::string root) : root_(std::move(root)) {}
AssetStore::~AssetStore() = default;

// Works on the text of the path alone: a result does not mean that the file exists. An empty path
// is refused, as it would name the root folder itself.
std::optional<std::string> AssetStore::resolve(std::string_view rel) const {
    if (rel.empty()) return std::nullopt;
#ifdef _WIN32
    const fs::path p(rel);
    if (p.is_absolute() || p.has_root_name()) return std::nullopt;
    for (const auto& part : p)
        if (part == "..") return std::nullopt;
    return (fs::path(root_) / p).string();
#else
    // Relative, and no part of it climbs: "..", "a/../b", "a/.." are all refused.
    if (rel.front() == '/' || rel.find('\0') != std::string_view::npos) return std::nullopt;
    // Compares whole parts between slashes, so "a..b" and "..." pass. For "a/.." the parts are
    // [0,1) and [2,4), and the second is refused. The last part sets start to size + 1, which ends
    // the loop; a trailing slash only adds one empty part.
    for (std::size_t start = 0; start <= rel.size();) {
        const std::size_t end = std::min(rel.find('/', start), rel.size());
        if (rel.substr(start, end - start) == "..") return std::nullopt;
        start = end + 1;
    }
    std::string full = root_;
    if (!full.empty() && full.back() != '/') full += '/';
    full += rel;
    return full;
#endif
}

// Puts the path rule in front of readFile(), so callers get one kind of failure: false with the
// reason in why. out is emptied on a refused path, so no earlier text is left in it.
bool AssetStore::readText(std::string_view rel, const FileKind& kind, std::string& out, std::string& why) const {
    const auto full = resolve(rel);
    if (!full) {
        out.clear();
        why = "the path must stay inside the assets folder";
        return false;
    }
    return readFile(*full, kind, out, why);
}

namespace {

// A number attribute of the root <svg ...> tag, or 0 when it has none.
float svgAttribute(const std::string& text, std::string_view name) {
    const std::size_t open = text.find("<svg");
    if (open == std::string::npos) return 0.0f;
    const std::size_t close = text.find('>', open);
    // The search is held to the root tag, so a width on an inner element is not picked up. The
    // view points into text, whose closing zero also stops strtof below.
    const std::string_view tag(text.data() + open, (close == std::string::npos ? text.size() : close) - open);
    // Tries each place the name occurs until one reads as an attribute: blank before it, then "=",
    // then a quote. strtof stops at the first character that is no number, so width="64px" gives
    // 64, and a quoted value with no number gives 0. The tag starts with "<svg", so a match on
    // "width" or "height" has a character before it.
    for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        const char before = tag[at - 1];
        if (before != ' ' && before != '\t' && before != '\n' && before != '\r') continue;   // "stroke-width", say
        std::size_t i = at + name.size();
        while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t')) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t')) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        const char* first = tag.data() + i + 1;
        char* end = nullptr;
        const float v = std::strtof(first, &end);
        return end == first ? 0.0f : v;
    }
    return 0.0f;
}

// Case matters: "a.SVG" takes the route for other pictures. A bare ".svg" with no name before it
// is not counted either.
bool isSvg(std::string_view rel) { return rel.size() > 4 && rel.substr(rel.size() - 4) == ".svg"; }

std::string tooLarge(double w, double h) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "the image is %gx%g; the largest side the renderer draws is %d", w, h, kMaxTextureSide);
    return buf;
}

}  // namespace

// Failures are kept as well as successes, so a file missing at the first call is still reported
// missing after it appears on disk. pending results do not get in here, because decode is left on.
const AssetStore::ImageInfo& AssetStore::image(std::string_view rel) {
    if (auto it = images_.find(rel); it != images_.end()) return it->second;
    return images_.emplace(std::string(rel), inspect(rel)).first->second;
}

// Fills images_ ahead of use so that later image() calls are lookups. Paths already known and
// repeats within rels are dropped first, so each file gets one slot.
void AssetStore::prefetchImages(const std::vector<std::string>& rels) {
    std::vector<std::string> todo;
    for (const auto& r : rels)
        if (!images_.count(r) && std::find(todo.begin(), todo.end(), r) == todo.end()) todo.push_back(r);
    // What needs no decoding (trusted art, missing files) is settled here; only the rest is
    // worth the threads.
    std::vector<ImageInfo> infos(todo.size());
    std::vector<std::size_t> decode;
    for (std::size_t i = 0; i < todo.size(); ++i) {
        // A first pass on the calling thread, without decoding. Entries that come back pending are
        // the only ones inspected a second time, from the start.
        infos[i] = inspect(todo[i], false);
        if (infos[i].pending) decode.push_back(i);
    }
    // Each task writes only its own slot of infos, whose size is already fixed, and images_ is
    // left alone until the threads are done. That is why no lock is needed; inspect() must go on
    // reading members without changing them.
    parallelFor(decode.size(), [&](std::size_t k) { infos[decode[k]] = inspect(todo[decode[k]]); }, 4);
    for (std::size_t i = 0; i < todo.size(); ++i) images_.emplace(todo[i], std::move(infos[i]));
}

// Reads and test-loads one image; touches no shared state, so it may run on any thread.
AssetStore::ImageInfo AssetStore::inspect(std::string_view rel, bool decode) const {
    ImageInfo info;
    const auto full = resolve(rel);
    if (!full) {
        info.why = "the path must stay inside the assets folder";
    } else if (FileFacts st; !inspectFile(*full, isSvg(rel) ? kSvgFile : kPictureFile, st, info.why)) {
        if (info.why == "no such file") info.why = "no such file in the assets folder";
    } else if (isSvg(rel)) {
        info.svg = true;
        std::string text;
        if (!readText(rel, kSvgFile, text, info.why)) return info;
        // Length and hash are recorded before the checks because writeCheckedArt() later copies
        // them from the kept result.
        info.bytes = text.size();
        info.hash = quickHash(text);
        // Both length and hash must match, so an edited file falls through to the full check. A
        // width above 0 is asked for because sound clips share this map with a size of 0 by 0.
        if (auto t = trusted_.find(std::string(rel));
            t != trusted_.end() && t->second.size.x > 0.0f && t->second.bytes == info.bytes && t->second.hash == info.hash) {
            info.ok = true;   // the build loaded these very bytes
            info.size = t->second.size;
            return info;
        }
        const float width = svgAttribute(text, "width"), height = svgAttribute(text, "height");
        // Written as "not above 0" so that NaN, which strtof accepts, is refused too. An infinite
        // size is caught by the limit test that follows.
        if (!(width > 0.0f) || !(height > 0.0f)) {
            info.why = "the SVG has no width and height";
        } else if (width > kMaxTextureSide || height > kMaxTextureSide) {
            info.why = tooLarge(width, height);
        } else if (!decode) {
            info.pending = true;
        } else if (scanSvg(text, std::clamp(static_cast<int>(std::lround(width)), 1, kMaxTextureSide),
                           std::clamp(static_cast<int>(std::lround(height)), 1, kMaxTextureSide), info.why)) {
            // Scanned at the largest size the renderer draws it, the costliest; test-loaded small.
            if (SDL_Surface* s = drawSvgWithin(text, 8, 8, kSvgDrawSeconds, info.why)) {
                SDL_FreeSurface(s);
                info.ok = true;
                // World units are pixels divided by 100, so a 256 by 128 picture is 2.56 by 1.28.
                // The PNG branch uses the same scale.
                info.size = {width / 100.0f, height / 100.0f};
            }
        }
    } else {
        // A PNG's declared size is checked before anything is decoded.
        std::string head;
        std::uint32_t w = 0, h = 0;
        // 24 bytes reach just to the end of a PNG's declared size: 8 of signature, 8 of chunk
        // length and type, then 4 each for width and height. When the header gives no PNG size,
        // the file goes on to checkImageFile().
        if (!readFileHead(*full, kPictureFile, 24, head, info.why)) return info;
        if (pngHeaderSize(head, w, h) && (w > kMaxTextureSide || h > kMaxTextureSide)) {
            info.why = tooLarge(w, h);
            return info;
        }
        if (!decode) {
            info.pending = true;
            return info;
        }
        if (int pw = 0, ph = 0; checkImageFile(*full, {}, pw, ph, info.why)) {
            info.ok = true;
            info.size = {pw / 100.0f, ph / 100.0f};
        }
    }
    return info;
}

// why is overwritten in either case, with the text stored when the picture was first inspected.
bool AssetStore::checkImage(std::string_view rel, std::string& why) {
    const ImageInfo& i = image(rel);
    why = i.why;
    return i.ok;
}

// Gives world units. For a refused picture size was not set, so callers should ask checkImage()
// first.
Vec2 AssetStore::naturalSize(std::string_view rel) { return image(rel).size; }

namespace {
// One line a picture: bytes, content stamp (hex), width, height (world units), then its path to
// the line's end; a sound clip the same, with a width and height of 0.
constexpr std::string_view kCheckedArtHeader = "velmora checked art 5";
}

// Returns how many entries are in force. Zero with an empty why can mean there is no list file,
// which is normal; zero with text in why means it could not be read or is damaged. Entries from an
// earlier list are dropped in each case.
std::size_t AssetStore::trustCheckedArt(const std::string& listPath, std::string& why) {
    trusted_.clear();
    why.clear();
    std::string text;
    if (!readFile(listPath, kCheckedArtFileKind, text, why)) {
        if (why == "no such file") why.clear();   // nothing to trust, nothing wrong
        return 0;
    }
    return trustCheckedArtText(text, why);
}

// All or nothing: entries collect in a local map and replace trusted_ only after the last line has
// passed, so one bad line leaves no entries at all.
std::size_t AssetStore::trustCheckedArtText(std::string_view text, std::string& why) {
    trusted_.clear();
    why.clear();
    std::unordered_map<std::string, Trusted> list;
    std::size_t lineNo = 0;
    auto damaged = [&](const std::string& what) {
        why = "line " + std::to_string(lineNo) + " " + what;
        return std::size_t{0};
    };
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        // Steps over the newline, with min() for a last line that has none: with 10 characters
        // left and no newline, end is 10 and 10 are removed rather than 11.
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (++lineNo == 1) {
            if (line != kCheckedArtHeader) return damaged("is not \"" + std::string(kCheckedArtHeader) + "\"");
            continue;
        }
        std::uintmax_t bytes = 0;
        std::uint64_t hash = 0;
        float w = 0.0f, h = 0.0f;
        const char* p = line.data();
        const char* stop = p + line.size();
        bool ok = true;
        // Reads one number that must be followed by a space, then steps past it. After a failure p
        // sits at stop and ok stays false, so the remaining calls do no harm and one test after
        // them is enough. What follows the fourth space is the path, which may itself contain
        // spaces.
        auto field = [&](auto& v, auto... base) {
            const auto [q, ec] = std::from_chars(p, stop, v, base...);
            ok = ok && ec == std::errc() && q > p && q < stop && *q == ' ';
            p = ok ? q + 1 : stop;
        };
        field(bytes);
        field(hash, 16);
        field(w);
        field(h);
        if (!ok || p >= stop) return damaged("is not \"bytes stamp width height path\"");
        // The sizes a checked SVG can have: finite, above 0, no side above the largest texture.
        constexpr float kMaxSide = kMaxTextureSide / 100.0f;
        // Both sides must be 0 for a clip. A line with just one 0 is judged as a picture and
        // refused, as are "nan" and "inf", which from_chars can parse.
        const bool clip = w == 0.0f && h == 0.0f;
        if (clip ? bytes > kClipFile.maxBytes
                 : bytes > kSvgFile.maxBytes || !(w > 0.0f && w <= kMaxSide) || !(h > 0.0f && h <= kMaxSide))
            return damaged("has a number out of bounds");
        const std::string rel(p, stop);
        if (!resolve(rel)) return damaged("names a path outside the assets folder");
        // When a path is listed twice, emplace keeps the first entry.
        list.emplace(rel, Trusted{bytes, hash, {w, h}});
    }
    if (lineNo == 0) return damaged("is missing: the list is empty");
    trusted_ = std::move(list);
    return trusted_.size();
}

// Writes the format trustCheckedArtText() reads, so the two must change together, along with the
// number in the header. Only SVGs that passed are listed; other pictures are left out, as
// inspect() looks up the list for SVGs alone. Paths holding a newline are skipped because they
// would break the one-line form.
bool AssetStore::writeCheckedArt(const std::string& listPath, std::string& why) const {
    std::string text(kCheckedArtHeader);
    text += '\n';
    char buf[96];
    for (const auto& [rel, info] : images_) {
        if (!info.ok || !info.svg || rel.find('\n') != std::string::npos) continue;
        // Nine significant digits are enough for a float to read back as the same value.
        std::snprintf(buf, sizeof buf, "%ju %016llx %.9g %.9g ", info.bytes, static_cast<unsigned long long>(info.hash),
                      info.size.x, info.size.y);
        text += buf;
        text += rel;
        text += '\n';
    }
    // The 0 0 in place of a size is what marks the entry as a clip when it is read back.
    for (const auto& [rel, clip] : decodedClips_) {
        if (rel.find('\n') != std::string::npos) continue;
        std::snprintf(buf, sizeof buf, "%ju %016llx 0 0 ", clip.bytes, static_cast<unsigned long long>(clip.hash));
        text += buf;
        text += rel;
        text += '\n';
    }
    return writeFileAtomically(listPath, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), why);
}

// Unlike pictures, the clip is read and checked again on each call. The hash is worked out only
// when decodeClips_ asks for full decoding, since nothing else uses it.
bool AssetStore::checkSound(std::string_view rel, std::string& why, double* seconds) {
    std::string bytes;
    if (!readText(rel, kClipFile, bytes, why)) {
        if (why == "no such file") why = "no such sound file in the assets folder";
        return false;
    }
    bool decode = decodeClips_;
    const std::uint64_t hash = decode ? quickHash(bytes) : 0;
    if (auto t = trusted_.find(std::string(rel)); decode && t != trusted_.end() && t->second.size.x == 0.0f &&
                                                   t->second.bytes == bytes.size() && t->second.hash == hash)
        decode = false;   // the build decoded these very bytes
    // A listed clip still goes through this call, just with decoding off, so seconds is handed on
    // either way.
    if (!checkSoundBytes(bytes, decode, why, seconds)) return false;
    // Recorded only after a full decode has succeeded; insert_or_assign replaces the entry if the
    // file changed between two calls.
    if (decode) decodedClips_.insert_or_assign(std::string(rel), CheckedClip{bytes.size(), hash});
    return true;
}

namespace {

// Reads one animator controller's document; each refusal is one line naming the file and the
// place in it.
class ControllerReader {
public:
    ControllerReader(AssetStore& store, std::string where) : store_(store), where_(std::move(where)) {}

    // Order matters: parameters and states come first because transitions and events look their
    // names up in c and store indexes. The first problem throws, and the half-built controller is
    // freed with its unique_ptr.
    std::unique_ptr<AnimatorController> read(const JsonValue& root, std::string file) {
        if (!root.isObject()) fail("expected a JSON object with \"params\" and \"states\", got " + shown(root));
        auto c = std::make_unique<AnimatorController>();
        c->file = std::move(file);
        const auto params = list(root, "params", "", "parameter names", true);
        for (std::size_t i = 0; i < params.size(); ++i)
            c->params.push_back(text(&params[i], "params[" + std::to_string(i) + "]: ", "a parameter name"));
        const auto states = list(root, "states", "", "states", true);
        for (std::size_t i = 0; i < states.size(); ++i) c->states.push_back(state(states[i], i));
        // Has to come before the initial state is chosen, which takes states.front() when
        // "initial" is left out.
        if (c->states.empty()) fail("it has no states");
        const std::string initial =
            root.has("initial") ? text(root.find("initial"), "\"initial\": ", "a state name") : c->states.front().name;
        c->initial = c->stateIndex(initial);
        if (c->initial < 0) fail("initial state \"" + initial + "\" does not exist");
        const auto transitions = list(root, "transitions", "", "transitions", false);
        for (std::size_t i = 0; i < transitions.size(); ++i) c->transitions.push_back(transition(*c, transitions[i], i));
        const auto events = list(root, "events", "", "events", false);
        for (std::size_t i = 0; i < events.size(); ++i) c->events.push_back(event(*c, events[i], i));
        return c;
    }

private:
    // Every frame image is checked through the store, so reading a controller also fills its
    // picture results. Paths given to prefetchImages() beforehand cost only a lookup here.
    AnimState state(const JsonValue& s, std::size_t i) {
        AnimState st;
        st.name = text(s.find("name"), "states[" + std::to_string(i) + "].name: ", "the state's name");
        const std::string place = "state \"" + st.name + "\": ";
        const auto frames = list(s, "frames", place, "image paths", true);
        for (std::size_t f = 0; f < frames.size(); ++f) {
            st.frames.push_back(text(&frames[f], place + "frames[" + std::to_string(f) + "]: ", "an image path"));
            std::string why;
            if (!store_.checkImage(st.frames.back(), why)) fail(place + "image \"" + st.frames.back() + "\": " + why);
        }
        if (st.frames.empty()) fail("state \"" + st.name + "\" has no frames");
        const JsonValue* fps = s.find("fps");
        // A missing fps means 8, while one that is not a number becomes 0 so that the range test
        // refuses it. The message reads *fps, which relies on the default of 8 lying within
        // kMaxAnimationFps.
        const double rate = !fps ? 8.0 : fps->isNumber() ? fps->asDouble() : 0.0;
        if (!(rate > 0.0 && rate <= kMaxAnimationFps))
            fail(place + "expected an fps above 0 and at most " + std::to_string(static_cast<int>(kMaxAnimationFps)) +
                 ", got " + shown(*fps));
        st.fps = static_cast<float>(rate);
        st.loop = flag(s, "loop", true, place);
        return st;
    }

    // Names become indexes into the controller's states and parameters. A from of "*" is stored as
    // -1; since an unknown name also gives a negative index, the test below looks at the text as
    // well. "when" must be present, but an empty object is accepted and gives no conditions.
    AnimTransition transition(const AnimatorController& c, const JsonValue& t, std::size_t i) const {
        const std::string place = "transitions[" + std::to_string(i) + "]";
        AnimTransition tr;
        const std::string from = text(t.find("from"), place + ".from: ", "a state name or \"*\"");
        const std::string to = text(t.find("to"), place + ".to: ", "a state name");
        tr.from = from == "*" ? -1 : c.stateIndex(from);
        tr.to = c.stateIndex(to);
        if ((from != "*" && tr.from < 0) || tr.to < 0)
            fail("transition " + from + " -> " + to + " names a state that does not exist");
        const std::string named = "transition " + from + " -> " + to + ": ";
        const JsonValue* when = t.find("when");
        if (!when || !when->isObject())
            fail(named + "\"when\" expects an object of parameters and their values, got " + (when ? shown(*when) : "nothing"));
        for (const JsonMember& m : when->members()) {
            const std::string name(m.key);
            const int param = c.paramIndex(name);
            if (param < 0) fail(named + "unknown parameter \"" + name + "\"");
            if (!m.value.isBool()) fail(named + "\"" + name + "\" is true or false, got " + shown(m.value));
            tr.when.push_back({param, m.value.asBool()});
        }
        return tr;
    }

    // An event is tied either to entering the state or to a frame number. With "enter" true,
    // "frame" is not read at all, even if the file has one.
    AnimEventDef event(const AnimatorController& c, const JsonValue& e, std::size_t i) const {
        AnimEventDef ev;
        const std::string state = text(e.find("state"), "events[" + std::to_string(i) + "].state: ", "a state name");
        ev.state = c.stateIndex(state);
        if (ev.state < 0) fail("event on unknown state \"" + state + "\"");
        const std::string place = "event on \"" + state + "\": ";
        ev.enterOnly = flag(e, "enter", false, place);
        if (!ev.enterOnly) {
            const JsonValue* frame = e.find("frame");
            // The sign is tested before asUInt64() is called, so a negative number is not read as
            // unsigned, and the INT_MAX bound keeps the cast to int from overflowing.
            if (!frame || !frame->isWhole() || (!frame->isUnsigned() && frame->asInt64() < 0) || frame->asUInt64() > INT_MAX)
                fail(place + "expected a frame number from 0, got " + (frame ? shown(*frame) : "nothing"));
            ev.frame = static_cast<int>(frame->asUInt64());
        }
        const std::string call = text(e.find("call"), place + "\"call\": ", "Class.Handler");
        // Splits at the first dot: "Door.open" gives "Door" and "open", and "A.b.c" gives "A" and
        // "b.c".
        const auto dot = call.find('.');
        if (dot == std::string::npos) fail("event call \"" + call + "\" is not Class.Handler");
        ev.className = call.substr(0, dot);
        ev.handler = call.substr(dot + 1);
        return ev;
    }

    [[noreturn]] void fail(const std::string& what) const { throw SceneError(where_ + ": " + what); }

    // A value as the file has it, cut when long (at a character).
    static std::string shown(const JsonValue& v) {
        std::string s = v.dump();
        if (s.size() <= 40) return s;
        // 37 bytes plus the three dots make 40. If byte 37 is inside a UTF-8 character, n steps
        // back to that character's first byte: one spanning bytes 36 to 38 is dropped whole and 36
        // bytes are kept.
        std::size_t n = 37;
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
        return s.substr(0, n) + "...";
    }

    // The entries of a list of `what`; a list not `needed` may be left out.
    std::span<const JsonValue> list(const JsonValue& owner, std::string_view key, const std::string& place,
                                    const char* what, bool needed) const {
        const JsonValue* v = owner.find(key);
        if (!v && !needed) return {};
        if (!v || !v->isArray())
            fail(place + "\"" + std::string(key) + "\" expects a list of " + what + (v ? ", got " + shown(*v) : ""));
        return v->items();
    }

    std::string text(const JsonValue* v, const std::string& place, const char* what) const {
        if (!v || !v->isString()) fail(place + "expected " + what + " (a string), got " + (v ? shown(*v) : "nothing"));
        return v->asString();
    }

    bool flag(const JsonValue& owner, std::string_view key, bool otherwise, const std::string& place) const {
        const JsonValue* v = owner.find(key);
        if (!v) return otherwise;
        if (!v->isBool()) fail(place + "\"" + std::string(key) + "\" is true or false, got " + shown(*v));
        return v->asBool();
    }

    AssetStore& store_;
    std::string where_;
};

}  // namespace

// Only a controller read without error is stored, so after a throw the next call reads the file
// afresh. The map holds it by pointer, so the returned reference stays good when more controllers
// are added.
const AnimatorController& AssetStore::controller(std::string_view rel) {
    if (auto it = controllers_.find(rel); it != controllers_.end()) return *it->second;
    const std::string where = "animator controller \"" + std::string(rel) + "\"";
    std::string text, why;
    if (!readText(rel, kControllerFile, text, why)) throw SceneError(where + ": " + why);
    // Depth is measured on the raw text before parsing, so deep nesting gets its own message
    // instead of the one for invalid JSON.
    if (!jsonDepthWithin(text, kMaxJsonDepth))
        throw SceneError(where + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    // The optional lets the document be built inside the try block yet outlive it, as the reader
    // below works on values that belong to it.
    std::optional<JsonDoc> doc;
    try {
        doc.emplace(text, kMaxJsonDepth);
    } catch (const JsonError& e) {
        throw SceneError(where + ": not valid JSON (" + e.what() + ")");
    }
    auto c = ControllerReader(*this, where).read(doc->root(), std::string(rel));
    return *controllers_.emplace(std::string(rel), std::move(c)).first->second;
}

}  // namespace vel
