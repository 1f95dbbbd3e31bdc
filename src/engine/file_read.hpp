#pragma once
// The one way the engine reads a file: a regular file only (a FIFO, a device, a directory or a
// link to one is refused at once, never waited on), no larger than a cap that depends on what the
// file is, read whole. Every refusal comes with a short phrase a user can act on.

#include <cstdint>
#include <string>
#include <string_view>

namespace vel {

// A kind of file and the most bytes the game reads of it.
struct FileKind {
    std::string_view name;     // "scene", "font", ...
    std::uintmax_t maxBytes;
};

inline constexpr std::uintmax_t kKiB = 1024, kMiB = 1024 * 1024;
inline constexpr FileKind kSceneListFile{"scene list", 64 * kKiB};
inline constexpr FileKind kSceneFile{"scene", 16 * kMiB};
inline constexpr FileKind kControllerFile{"animator controller", 1 * kMiB};
inline constexpr FileKind kInputScriptFile{"input script", 1 * kMiB};
inline constexpr FileKind kSvgFile{"SVG picture", 4 * kMiB};
inline constexpr FileKind kPictureFile{"picture", 16 * kMiB};     // PNGs and other images, rasters too
inline constexpr FileKind kGlyphListFile{"glyph list", 1 * kMiB};
inline constexpr FileKind kGlyphCoverageFile{"glyph sheet", 16 * kMiB};
inline constexpr FileKind kCheckedArtFileKind{"list of checked art", 4 * kMiB};
inline constexpr FileKind kFontFile{"font", 32 * kMiB};
inline constexpr FileKind kClipFile{"sound clip", 32 * kMiB};

// What a path is, found without opening it for reading. False with `why` when it is not a regular
// file of at most `kind.maxBytes`: "no such file", "not a regular file (a FIFO)", "larger than 4 MiB".
struct FileFacts {
    std::uintmax_t bytes = 0;
    std::int64_t stamp = 0;   // last write time, nanoseconds
};
bool inspectFile(const std::string& path, const FileKind& kind, FileFacts& out, std::string& why);

// Reads the whole file into `out`. False with `why` (as above, or the system's reason) otherwise;
// `out` is then empty.
bool readFile(const std::string& path, const FileKind& kind, std::string& out, std::string& why);

// Reads at most `bytes` from the start of the file (its header), with the same checks.
bool readFileHead(const std::string& path, const FileKind& kind, std::size_t bytes, std::string& out, std::string& why);

// "4 MiB", "1.1 GiB", "512 bytes".
std::string byteCount(std::uintmax_t bytes);

}  // namespace vel
