#include "engine/input_script.hpp"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/file_read.hpp"
#include "engine/json_depth.hpp"
#include "engine/limits.hpp"


namespace vel {

namespace {

using Json = nlohmann::json;

// A whole number from 0 to kMaxFrames; unsigned values beyond the signed range are checked as such.
bool validFrame(const Json& f) {
    if (f.is_number_unsigned()) return f.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMaxFrames);
    return f.is_number_integer() && f.get<long long>() >= 0 && f.get<long long>() <= kMaxFrames;
}

}  // namespace

InputScript parseInputScript(std::string_view text, const std::string& label) {
    const std::string name = "input script \"" + label + "\"";
    if (text.size() > kMaxScriptBytes)
        throw UsageError{name + " is larger than " + std::to_string(kMaxScriptBytes) + " bytes"};
    if (!jsonDepthWithin(text, kMaxJsonDepth))
        throw UsageError{name + " is nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
    Json j;
    try {
        j = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        throw UsageError{name + " is not valid JSON: " + e.what()};
    }
    if (!j.is_array()) throw UsageError{name + ": expected an array of events"};
    InputScript out;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        const std::string at = name + ": event " + std::to_string(i) + ": ";
        const Json* frame = e.is_object() && e.contains("frame") ? &e["frame"] : nullptr;
        if (!frame || !validFrame(*frame))
            throw UsageError{at + "needs \"frame\", a whole number from 0 to " + std::to_string(kMaxFrames)};
        int kinds = 0;
        ScriptEvent ev{ScriptEvent::Key, {}, {}};
        auto point = [&](const char* key) {
            const Json& p = e[key];
            auto coordinate = [&](const Json& v) {
                return v.is_number() && std::isfinite(v.get<double>()) && std::fabs(v.get<double>()) <= kMaxSceneNumber;
            };
            if (!p.is_array() || p.size() != 2 || !coordinate(p[0]) || !coordinate(p[1]))
                throw UsageError{at + "\"" + key + "\" expects [x, y], numbers from -100000 to 100000"};
            return Vec2{static_cast<float>(p[0].get<double>()), static_cast<float>(p[1].get<double>())};
        };
        auto text = [&](const char* key) {
            if (!e[key].is_string() || e[key].get_ref<const std::string&>().empty())
                throw UsageError{at + "\"" + key + "\" expects a non-empty string"};
            return e[key].get<std::string>();
        };
        for (auto it = e.begin(); it != e.end(); ++it) {
            const std::string& k = it.key();
            if (k == "frame") continue;
            ++kinds;
            if (k == "tap") ev = {ScriptEvent::Tap, point("tap"), {}};
            else if (k == "tap_screen") ev = {ScriptEvent::TapScreen, point("tap_screen"), {}};
            else if (k == "click") ev = {ScriptEvent::Click, {}, text("click")};
            else if (k == "click_id") ev = {ScriptEvent::ClickId, {}, text("click_id")};
            else if (k == "key") ev = {ScriptEvent::Key, {}, text("key")};
            else throw UsageError{at + "unknown field \"" + k + "\" (tap, tap_screen, click, click_id, key)"};
        }
        if (kinds != 1) throw UsageError{at + "needs exactly one of tap, tap_screen, click, click_id, key"};
        out[frame->get<long long>()].push_back(std::move(ev));
    }
    return out;
}

InputScript readInputScript(const std::string& path) {
    std::string text, why;
    if (!readFile(path, kInputScriptFile, text, why)) throw UsageError{"cannot read the input script \"" + path + "\": " + why};
    return parseInputScript(text, path);
}

}  // namespace vel
