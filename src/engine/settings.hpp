#pragma once
// The few choices a player makes that outlive a launch (the music on or off), as "name=value"
// lines of one small file in the data folder, written whole through writeFileAtomically at each
// change. A missing, unreadable or damaged file, or a line it does not understand, means the
// default. Without a file (headless runs not given --data-dir, tests) the choices live only as
// long as the run, so the same script always starts from the defaults.

#include <map>
#include <string>
#include <string_view>

#include "engine/file_read.hpp"

namespace vel {

inline constexpr FileKind kSettingsFile{"settings file", 4 * kKiB};

class Settings {
public:
    static constexpr const char* kFileName = "/settings.txt";

    // Backs the choices with the file at `path` (empty: none); what it holds is read at once.
    void useFile(std::string path);
    const std::string& file() const { return path_; }

    bool flag(std::string_view name, bool fallback) const;
    // Changes a choice; with a file, writes it at once. False (with `why`) when the write failed:
    // the run keeps the choice.
    bool setFlag(std::string_view name, bool on, std::string& why);

private:
    std::string path_;
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace vel
