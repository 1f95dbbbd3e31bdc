/*
 * Turns JSON text into a map from frame number to that frame's events, throwing a UsageError that
 * names the script when something is wrong. Size and nesting are checked on the raw text before a
 * document is built from it. Each array element is then read member by member into one event, and
 * the rules that span members are checked once the whole element has been seen.
 */
#include "engine/input_script.hpp"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/file_read.hpp"
#include "engine/json_depth.hpp"
#include "engine/json_doc.hpp"
#include "engine/limits.hpp"

namespace vel {

namespace {

// A whole number from 0 to kMaxFrames; unsigned values beyond the signed range are checked as such.
bool validFrame(const JsonValue& f) {
    if (!f.isWhole()) return false;
    if (f.isUnsigned()) return f.asUInt64() <= static_cast<std::uint64_t>(kMaxFrames);
    return f.asInt64() >= 0 && f.asInt64() <= kMaxFrames;
}

constexpr const char* kKinds = "tap, tap_screen, press, release, press_screen, release_screen, click, click_id, key";

}  // namespace

InputScript parseInputScript(std::string_view text, const std::string& label) {
    const std::string name = "input script \"" + label + "\"";
    if (text.size() > kMaxScriptBytes)
        throw UsageError{name + " is larger than " + std::to_string(kMaxScriptBytes) + " bytes"};
    if (!jsonDepthWithin(text, kMaxJsonDepth))
        throw UsageError{name + " is nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
    // Declared outside the try block because the references and pointers taken below point into
    // this document.
    std::optional<JsonDoc> doc;
    try {
        doc.emplace(text, kMaxJsonDepth);
    } catch (const JsonError& e) {
        throw UsageError{name + " is not valid JSON: " + e.what()};
    }
    const JsonValue& j = doc->root();
    if (!j.isArray()) throw UsageError{name + ": expected an array of events"};
    InputScript out;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const JsonValue& e = j[i];
        const std::string at = name + ": event " + std::to_string(i) + ": ";
        const JsonValue* frame = e.find("frame");
        if (!frame || !validFrame(*frame))
            throw UsageError{at + "needs \"frame\", a whole number from 0 to " + std::to_string(kMaxFrames)};
        // Counts members other than frame and hold: a bare {"frame": 3} ends at 0 and a tap beside
        // a key at 2, and both are refused after the loop.
        int kinds = 0;
        ScriptEvent ev{ScriptEvent::Key, {}, {}};
        const JsonValue* hold = nullptr;
        // The range is checked on the double, before narrowing to float, so a huge number is
        // refused and not converted.
        auto point = [&](std::string_view key, const JsonValue& p) {
            auto coordinate = [&](const JsonValue& v) {
                return v.isNumber() && std::isfinite(v.asDouble()) && std::fabs(v.asDouble()) <= kMaxSceneNumber;
            };
            if (!p.isArray() || p.size() != 2 || !coordinate(p[0]) || !coordinate(p[1]))
                throw UsageError{at + "\"" + std::string(key) + "\" expects [x, y], numbers from -100000 to 100000"};
            return Vec2{static_cast<float>(p[0].asDouble()), static_cast<float>(p[1].asDouble())};
        };
        auto text = [&](std::string_view key, const JsonValue& t) {
            if (!t.isString() || t.text().empty())
                throw UsageError{at + "\"" + std::string(key) + "\" expects a non-empty string"};
            return t.asString();
        };
        for (const JsonMember& m : e.members()) {
            const std::string_view k = m.key;
            if (k == "frame") continue;
            if (k == "hold") {
                // Only remembered here, since hold may stand before the tap it belongs to, and
                // assigning ev later would reset a value stored now.
                hold = &m.value;
                continue;
            }
            ++kinds;
            // The kind says how the point is read and the phase which edge is played, so a press
            // is a Tap event with phase Press.
            if (k == "tap") ev = {ScriptEvent::Tap, point(k, m.value), {}};
            else if (k == "tap_screen") ev = {ScriptEvent::TapScreen, point(k, m.value), {}};
            else if (k == "press") ev = {ScriptEvent::Tap, point(k, m.value), {}, ScriptEvent::Press};
            else if (k == "release") ev = {ScriptEvent::Tap, point(k, m.value), {}, ScriptEvent::Release};
            else if (k == "press_screen") ev = {ScriptEvent::TapScreen, point(k, m.value), {}, ScriptEvent::Press};
            else if (k == "release_screen") ev = {ScriptEvent::TapScreen, point(k, m.value), {}, ScriptEvent::Release};
            else if (k == "click") ev = {ScriptEvent::Click, {}, text(k, m.value)};
            else if (k == "click_id") ev = {ScriptEvent::ClickId, {}, text(k, m.value)};
            else if (k == "key") ev = {ScriptEvent::Key, {}, text(k, m.value)};
            else throw UsageError{at + "unknown field \"" + std::string(k) + "\" (" + kKinds + ", hold)"};
        }
        if (kinds != 1) throw UsageError{at + "needs exactly one of " + kKinds};
        if (hold) {
            // A press or release shares the tap's kind, so the phase is tested too: hold beside
            // press is refused.
            const bool tap = ev.phase == ScriptEvent::PressAndRelease && (ev.kind == ScriptEvent::Tap || ev.kind == ScriptEvent::TapScreen);
            if (!tap) throw UsageError{at + "\"hold\" goes with tap or tap_screen only"};
            // validFrame comes first, so asInt64 is called only on a value in range; 0 is refused
            // because in ScriptEvent it means no hold.
            if (!validFrame(*hold) || hold->asInt64() < 1)
                throw UsageError{at + "\"hold\" expects a whole number of frames from 1 to " + std::to_string(kMaxFrames)};
            ev.hold = hold->asInt64();
        }
        // Events of one frame keep their script order, and the map sorts the frames, so a script
        // may list them in any order.
        out[frame->asInt64()].push_back(std::move(ev));
    }
    return out;
}

InputScript readInputScript(const std::string& path) {
    std::string text, why;
    if (!readFile(path, kInputScriptFile, text, why)) throw UsageError{"cannot read the input script \"" + path + "\": " + why};
    return parseInputScript(text, path);
}

}  // namespace vel
