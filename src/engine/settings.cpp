/*
 * Holds the player's choices in a sorted map and mirrors them to a small text file. useFile
 * replaces the map with what the file holds, flag reads from the map alone, and setFlag changes
 * the map first and then rewrites the whole file from it.
 */
#include "engine/settings.hpp"

#include <cstdint>
#include <span>

#include "engine/graphics.hpp"

namespace vel {

namespace {

bool plainName(std::string_view s) {
    // Neither '=' nor a space passes, so "music=a=b" is skipped: its value would be "a=b".
    if (s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
    return true;
}

}  // namespace

void Settings::useFile(std::string path) {
    path_ = std::move(path);
    values_.clear();
    if (path_.empty()) return;
    std::string text, why;
    if (!readFile(path_, kSettingsFile, text, why)) return;
    // Each line stands on its own: one that is not "name=value" is skipped.
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        // Lets a file with CRLF line ends read the same.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (const std::size_t eq = line.find('='); eq != std::string_view::npos) {
            const std::string_view name = line.substr(0, eq), value = line.substr(eq + 1);
            // A name given twice keeps its last value.
            if (plainName(name) && plainName(value)) values_.insert_or_assign(std::string(name), std::string(value));
        }
        at = end + 1;
    }
}

bool Settings::flag(std::string_view name, bool fallback) const {
    const auto it = values_.find(name);
    if (it == values_.end()) return fallback;
    // Only the exact words count; "ON" or "1" gives the fallback.
    if (it->second == "on") return true;
    if (it->second == "off") return false;
    return fallback;
}

bool Settings::setFlag(std::string_view name, bool on, std::string& why) {
    values_.insert_or_assign(std::string(name), on ? "on" : "off");
    if (path_.empty()) return true;
    std::string text;
    // The map's order makes the text the same for the same choices, whatever order they were set
    // in.
    for (const auto& [n, v] : values_) text += n + "=" + v + "\n";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return writeFileAtomically(path_, std::span<const std::uint8_t>(bytes, text.size()), why);
}

}  // namespace vel
