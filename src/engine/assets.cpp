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
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "engine/animator.hpp"
#include "engine/graphics.hpp"
#include "engine/image_file.hpp"
#include "engine/json_depth.hpp"
#include "engine/late_libs.hpp"
#include "engine/limits.hpp"
#include "engine/sound_file.hpp"
#include "engine/svg_draw.hpp"
#include "engine/svg_scan.hpp"

namespace vel {

namespace fs = std::filesystem;

std::uint64_t contentHash(std::string_view bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::uint64_t quickHash(std::string_view bytes) {
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ bytes.size();
    auto mix = [&](std::uint64_t w) {
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 29;
    };
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        mix(w);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    mix(tail);
    h ^= h >> 32;
    return h * 0xc4ceb9fe1a85ec53ull;
}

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
    out.stamp = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
#endif
}

AssetStore::AssetStore(std::string root) : root_(std::move(root)) {}
AssetStore::~AssetStore() = default;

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
    const std::string_view tag(text.data() + open, (close == std::string::npos ? text.size() : close) - open);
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

bool isSvg(std::string_view rel) { return rel.size() > 4 && rel.substr(rel.size() - 4) == ".svg"; }

std::string tooLarge(double w, double h) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "the image is %gx%g; the largest side the renderer draws is %d", w, h, kMaxTextureSide);
    return buf;
}

}  // namespace

const AssetStore::ImageInfo& AssetStore::image(std::string_view rel) {
    if (auto it = images_.find(rel); it != images_.end()) return it->second;
    return images_.emplace(std::string(rel), inspect(rel)).first->second;
}

void AssetStore::prefetchImages(const std::vector<std::string>& rels) {
    std::vector<std::string> todo;
    for (const auto& r : rels)
        if (!images_.count(r) && std::find(todo.begin(), todo.end(), r) == todo.end()) todo.push_back(r);
    // What needs no decoding (trusted art, missing files) is settled here; only the rest is
    // worth the threads.
    std::vector<ImageInfo> infos(todo.size());
    std::vector<std::size_t> decode;
    for (std::size_t i = 0; i < todo.size(); ++i) {
        infos[i] = inspect(todo[i], false);
        if (infos[i].pending) decode.push_back(i);
    }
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
        info.bytes = text.size();
        info.hash = quickHash(text);
        if (auto t = trusted_.find(std::string(rel));
            t != trusted_.end() && t->second.bytes == info.bytes && t->second.hash == info.hash) {
            info.ok = true;   // the build loaded these very bytes
            info.size = t->second.size;
            return info;
        }
        const float width = svgAttribute(text, "width"), height = svgAttribute(text, "height");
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
                info.size = {width / 100.0f, height / 100.0f};
            }
        }
    } else {
        // A PNG's declared size is checked before anything is decoded.
        std::string head;
        std::uint32_t w = 0, h = 0;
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

bool AssetStore::checkImage(std::string_view rel, std::string& why) {
    const ImageInfo& i = image(rel);
    why = i.why;
    return i.ok;
}

Vec2 AssetStore::naturalSize(std::string_view rel) { return image(rel).size; }

namespace {
// One line a picture: bytes, content stamp (hex), width, height (world units), then its path to
// the line's end.
constexpr std::string_view kCheckedArtHeader = "velmora checked art 4";
}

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
        if (bytes > kSvgFile.maxBytes || !(w > 0.0f && w <= kMaxSide) || !(h > 0.0f && h <= kMaxSide))
            return damaged("has a number out of bounds");
        const std::string rel(p, stop);
        if (!resolve(rel)) return damaged("names a path outside the assets folder");
        list.emplace(rel, Trusted{bytes, hash, {w, h}});
    }
    if (lineNo == 0) return damaged("is missing: the list is empty");
    trusted_ = std::move(list);
    return trusted_.size();
}

bool AssetStore::writeCheckedArt(const std::string& listPath, std::string& why) const {
    std::string text(kCheckedArtHeader);
    text += '\n';
    char buf[96];
    for (const auto& [rel, info] : images_) {
        if (!info.ok || !info.svg || rel.find('\n') != std::string::npos) continue;
        std::snprintf(buf, sizeof buf, "%ju %016llx %.9g %.9g ", info.bytes, static_cast<unsigned long long>(info.hash),
                      info.size.x, info.size.y);
        text += buf;
        text += rel;
        text += '\n';
    }
    return writeFileAtomically(listPath, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), why);
}

bool AssetStore::checkSound(std::string_view rel, std::string& why, double* seconds) {
    std::string bytes;
    if (!readText(rel, kClipFile, bytes, why)) {
        if (why == "no such file") why = "no such sound file in the assets folder";
        return false;
    }
    return checkSoundBytes(bytes, decodeClips_, why, seconds);
}

const AnimatorController& AssetStore::controller(std::string_view rel) {
    if (auto it = controllers_.find(rel); it != controllers_.end()) return *it->second;
    const std::string where = "animator controller \"" + std::string(rel) + "\"";
    std::string text, why;
    if (!readText(rel, kControllerFile, text, why)) throw SceneError(where + ": " + why);
    if (!jsonDepthWithin(text, kMaxJsonDepth))
        throw SceneError(where + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw SceneError(where + ": not valid JSON (" + e.what() + ")");
    }
    auto c = std::make_unique<AnimatorController>();
    c->file = std::string(rel);
    try {
        for (const auto& p : j.at("params")) c->params.push_back(p.get<std::string>());
        for (const auto& s : j.at("states")) {
            AnimState st;
            st.name = s.at("name").get<std::string>();
            for (const auto& f : s.at("frames")) {
                st.frames.push_back(f.get<std::string>());
                std::string why;
                if (!checkImage(st.frames.back(), why))
                    throw SceneError(where + ": state \"" + st.name + "\": image \"" + st.frames.back() +
                                     "\": " + why);
            }
            if (st.frames.empty()) throw SceneError(where + ": state \"" + st.name + "\" has no frames");
            const double fps = s.value("fps", 8.0);
            if (!(fps > 0.0 && fps <= kMaxAnimationFps))
                throw SceneError(where + ": state \"" + st.name + "\": expected an fps above 0 and at most " +
                                 std::to_string(static_cast<int>(kMaxAnimationFps)) + ", got " + s["fps"].dump());
            st.fps = static_cast<float>(fps);
            st.loop = s.value("loop", true);
            c->states.push_back(std::move(st));
        }
        if (c->states.empty()) throw SceneError(where + ": it has no states");
        const std::string initial = j.value("initial", c->states.front().name);
        c->initial = c->stateIndex(initial);
        if (c->initial < 0) throw SceneError(where + ": initial state \"" + initial + "\" does not exist");
        for (const auto& t : j.value("transitions", nlohmann::json::array())) {
            AnimTransition tr;
            const std::string from = t.at("from").get<std::string>();
            const std::string to = t.at("to").get<std::string>();
            tr.from = from == "*" ? -1 : c->stateIndex(from);
            tr.to = c->stateIndex(to);
            if ((from != "*" && tr.from < 0) || tr.to < 0)
                throw SceneError(where + ": transition " + from + " -> " + to + " names a state that does not exist");
            for (const auto& [name, value] : t.at("when").items()) {
                const int pi = c->paramIndex(name);
                if (pi < 0) throw SceneError(where + ": transition " + from + " -> " + to + ": unknown parameter \"" + name + "\"");
                tr.when.push_back({pi, value.get<bool>()});
            }
            c->transitions.push_back(std::move(tr));
        }
        for (const auto& e : j.value("events", nlohmann::json::array())) {
            AnimEventDef ev;
            const std::string state = e.at("state").get<std::string>();
            ev.state = c->stateIndex(state);
            if (ev.state < 0) throw SceneError(where + ": event on unknown state \"" + state + "\"");
            const nlohmann::json enter = e.value("enter", nlohmann::json(false));
            if (!enter.is_boolean()) throw SceneError(where + ": event on \"" + state + "\": \"enter\" is true or false, got " + enter.dump());
            ev.enterOnly = enter.get<bool>();
            if (ev.enterOnly) {
                ev.frame = 0;
            } else {
                const nlohmann::json& frame = e.at("frame");
                if (!frame.is_number_integer() || frame.get<std::int64_t>() < 0 || frame.get<std::int64_t>() > INT_MAX)
                    throw SceneError(where + ": event on \"" + state + "\": expected a frame number from 0, got " + frame.dump());
                ev.frame = frame.get<int>();
            }
            const std::string call = e.at("call").get<std::string>();
            const auto dot = call.find('.');
            if (dot == std::string::npos) throw SceneError(where + ": event call \"" + call + "\" is not Class.Handler");
            ev.className = call.substr(0, dot);
            ev.handler = call.substr(dot + 1);
            c->events.push_back(std::move(ev));
        }
    } catch (const nlohmann::json::exception& e) {
        throw SceneError(where + ": " + e.what());
    }
    return *controllers_.emplace(std::string(rel), std::move(c)).first->second;
}

}  // namespace vel
