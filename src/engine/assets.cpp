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

// Width and height from a PNG's header, without decoding it; false when the header is not a PNG's.
bool pngSize(const std::string& path, std::uint32_t& w, std::uint32_t& h) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    auto be32 = [&](int at) {
        return (std::uint32_t(head[at]) << 24) | (std::uint32_t(head[at + 1]) << 16) | (std::uint32_t(head[at + 2]) << 8) |
               std::uint32_t(head[at + 3]);
    };
    w = be32(16);
    h = be32(20);
    return true;
}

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
        info.bytes = st.bytes;
        info.stamp = st.stamp;
        if (auto t = trusted_.find(std::string(rel));
            t != trusted_.end() && t->second.bytes == info.bytes && t->second.stamp == info.stamp) {
            info.ok = true;   // the build loaded this very file
            info.size = t->second.size;
            return info;
        }
        std::string text;
        if (!readText(rel, kSvgFile, text, info.why)) return info;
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
        std::uint32_t w = 0, h = 0;
        if (pngSize(*full, w, h) && (w > kMaxTextureSide || h > kMaxTextureSide)) {
            info.why = tooLarge(w, h);
            return info;
        }
        if (!decode) {
            info.pending = true;
            return info;
        }
        SDL_Surface* s = loadImageFile(full->c_str());
        if (s && (s->w > kMaxTextureSide || s->h > kMaxTextureSide)) {
            info.why = tooLarge(s->w, s->h);
            SDL_FreeSurface(s);
        } else if (!s) {
            info.why = std::string("the image does not load: ") + SDL_GetError();
        } else {
            info.ok = true;
            info.size = {s->w / 100.0f, s->h / 100.0f};
            SDL_FreeSurface(s);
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
// One line a picture: bytes, time, width, height (world units), then its path to the line's end.
constexpr std::string_view kCheckedArtHeader = "velmora checked art 3";
}

std::size_t AssetStore::trustCheckedArt(const std::string& listPath) {
    trusted_.clear();
    std::ifstream in(listPath, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line) || line != kCheckedArtHeader) return 0;
    std::unordered_map<std::string, Trusted> list;
    while (std::getline(in, line)) {
        std::uintmax_t bytes = 0;
        std::int64_t stamp = 0;
        float w = 0.0f, h = 0.0f;
        const char* p = line.data();
        const char* end = p + line.size();
        bool ok = true;
        auto field = [&](auto& v) {
            const auto [q, ec] = std::from_chars(p, end, v);
            ok = ok && ec == std::errc() && q < end && *q == ' ';
            p = ok ? q + 1 : end;
        };
        field(bytes);
        field(stamp);
        field(w);
        field(h);
        if (!ok || p >= end || !(w > 0.0f) || !(h > 0.0f)) return 0;   // damaged: trust none
        list.emplace(std::string(p, end), Trusted{bytes, stamp, {w, h}});
    }
    trusted_ = std::move(list);
    return trusted_.size();
}

bool AssetStore::writeCheckedArt(const std::string& listPath, std::string& why) const {
    std::string text(kCheckedArtHeader);
    text += '\n';
    char buf[96];
    for (const auto& [rel, info] : images_) {
        if (!info.ok || !info.svg || rel.find('\n') != std::string::npos) continue;
        std::snprintf(buf, sizeof buf, "%llu %lld %.9g %.9g ", static_cast<unsigned long long>(info.bytes),
                      static_cast<long long>(info.stamp), info.size.x, info.size.y);
        text += buf;
        text += rel;
        text += '\n';
    }
    return writeFileAtomically(listPath, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), why);
}

bool AssetStore::checkSound(std::string_view rel, std::string& why) {
    const auto full = resolve(rel);
    if (!full) {
        why = "the path must stay inside the assets folder";
        return false;
    }
    std::ifstream in(*full, std::ios::binary);
    char head[12] = {};
    if (!in || !in.read(head, sizeof head)) {
        why = "no such sound file in the assets folder";
        return false;
    }
    const std::string_view h(head, sizeof head);
    const bool wav = h.substr(0, 4) == "RIFF" && h.substr(8, 4) == "WAVE";
    const bool ogg = h.substr(0, 4) == "OggS";
    if (!wav && !ogg) {
        why = "not a WAV or Ogg sound";
        return false;
    }
    return true;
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
