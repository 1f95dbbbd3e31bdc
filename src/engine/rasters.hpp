#pragma once
// The build's rasters: the SVG art of every scene of the list, rasterised at the size the game
// draws it in a 1280x720 frame, into a folder the game reads before its own cache, so that no
// first run pays for rasterising.

#include <string>
#include <string_view>

namespace vel {

// Rasterises into `outDir` what the scenes of `assetsDir` show. Returns false with `why` when
// something cannot be done; pictures it cannot make are left to the game.
bool makeShippedRasters(const std::string& assetsDir, const std::string& outDir, std::string& why);

// The list of SVG art the build loaded (see AssetStore::trustCheckedArt), in that folder.
inline constexpr std::string_view kCheckedArtFile = "checked-art.txt";
std::string checkedArtList(const std::string& rastersDir);

// The first scene's rasters, one file name a line, in that folder: a browser page decodes these
// itself while the game starts.
inline constexpr std::string_view kFirstPicturesFile = "first-pictures.txt";

// The folder the build made beside the executable, or empty when there is none.
std::string shippedRastersDir();

}  // namespace vel
