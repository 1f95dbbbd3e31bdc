#pragma once
// Asset lookup and validation. Paths are relative to the assets folder and never leave it.

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.hpp"

namespace vel {

class AnimatorController;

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
    bool readText(std::string_view rel, std::string& out) const;

    // Whether an image loads; on failure `why` says what went wrong. Results are cached.
    bool checkImage(std::string_view rel, std::string& why);
    // Checks many images side by side, so that later checks find them done.
    void prefetchImages(const std::vector<std::string>& rels);
    // Natural size of a loadable image, in world units (100 image units per world unit).
    Vec2 naturalSize(std::string_view rel);
    bool checkSound(std::string_view rel, std::string& why);
    // Parsed animator controller; throws SceneError naming the controller file.
    const AnimatorController& controller(std::string_view rel);

private:
    struct ImageInfo {
        bool ok = false;
        std::string why;
        Vec2 size{};
    };
    const ImageInfo& image(std::string_view rel);
    ImageInfo inspect(std::string_view rel) const;

    std::string root_;
    std::map<std::string, ImageInfo, std::less<>> images_;
    std::map<std::string, std::unique_ptr<AnimatorController>, std::less<>> controllers_;
};

}  // namespace vel
