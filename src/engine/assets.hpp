#pragma once
// Asset lookup and validation. Paths are relative to the assets folder and never leave it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/file_read.hpp"
#include "engine/math.hpp"

namespace vel {

class AnimatorController;

// FNV-1a over a file's bytes: names a picture by its content, so an edited one is never stale.
std::uint64_t contentHash(std::string_view bytes);
// A cheaper stamp of a file's content, eight bytes at a step: tells an edited file from the one
// the build checked. Not meant to resist a file made to collide.
std::uint64_t quickHash(std::string_view bytes);

// A regular file's size and last write time (nanoseconds), in one call; false when there is no
// such file. What the build made from a file is known by these.
struct FileStamp {
    std::uintmax_t bytes = 0;
    std::int64_t stamp = 0;
};
bool fileStamp(const std::string& path, FileStamp& out);

// A scene that cannot be used; the message is one line naming file, object and field.
class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AssetStore {
public:
    explicit AssetStore(std::string root);
    ~AssetStore();

    const std::string& root() const { return root_; }
    // Full path of an asset, or nullopt when the path is absolute or climbs out of the folder.
    std::optional<std::string> resolve(std::string_view rel) const;
    // Reads an asset through readFile; false with `why` ("no such file", "not a regular file
    // (a FIFO)", "larger than ...", or that the path leaves the folder).
    bool readText(std::string_view rel, const FileKind& kind, std::string& out, std::string& why) const;

    // Whether an image loads; on failure `why` says what went wrong. Results are cached.
    bool checkImage(std::string_view rel, std::string& why);
    // Checks many images side by side, so that later checks find them done.
    void prefetchImages(const std::vector<std::string>& rels);
    // Natural size of a loadable image, in world units (100 image units per world unit).
    Vec2 naturalSize(std::string_view rel);
    // Whether a sound clip plays (see checkSoundBytes); `why` says what is wrong with it.
    // `seconds`, when given, gets its length.
    bool checkSound(std::string_view rel, std::string& why, double* seconds = nullptr);
    // Whether checkSound also decodes an Ogg clip's headers and first block: the scene check does,
    // and so does a run that plays sound (it opens the decoder anyway). A clip whose bytes are
    // those the build decoded (the checked-art list) is not decoded again.
    void decodeClips(bool on) { decodeClips_ = on; }

    // SVG art the build has already loaded: a picture whose bytes are still those the list gives
    // (their count and stamp) is not test-loaded again. The list is the file `writeCheckedArt`
    // made; a missing or damaged list trusts nothing, and `why` then says what is wrong with it
    // (empty when there is no list). Returns how many it holds.
    std::size_t trustCheckedArt(const std::string& listPath, std::string& why);
    // The same from the list's text.
    std::size_t trustCheckedArtText(std::string_view text, std::string& why);
    std::size_t trustCheckedArt(const std::string& listPath) {
        std::string why;
        return trustCheckedArt(listPath, why);
    }
    // Writes every SVG that has checked out so far, with its file's size and time.
    bool writeCheckedArt(const std::string& listPath, std::string& why) const;
    // Parsed animator controller; throws SceneError naming the controller file.
    const AnimatorController& controller(std::string_view rel);

private:
    struct ImageInfo {
        bool ok = false;
        bool svg = false;
        std::uintmax_t bytes = 0;    // the file as checked
        std::uint64_t hash = 0;      // quickHash of its bytes
        bool pending = false;        // not decided without decoding it
        std::string why;
        Vec2 size{};
    };
    const ImageInfo& image(std::string_view rel);
    // `decode` false: stops where the image would have to be decoded and says so (`pending`).
    ImageInfo inspect(std::string_view rel, bool decode = true) const;

    std::string root_;
    bool decodeClips_ = false;
    std::map<std::string, ImageInfo, std::less<>> images_;
    struct Trusted {
        std::uintmax_t bytes;
        std::uint64_t hash;
        Vec2 size;
    };
    std::unordered_map<std::string, Trusted> trusted_;   // art with its size; clips with none
    struct CheckedClip {
        std::uintmax_t bytes;
        std::uint64_t hash;
    };
    std::map<std::string, CheckedClip, std::less<>> decodedClips_;   // decoded whole by checkSound
    std::map<std::string, std::unique_ptr<AnimatorController>, std::less<>> controllers_;
};

}  // namespace vel
