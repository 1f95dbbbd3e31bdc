#pragma once
// The pictures a scene file names, worked out once for everyone who needs them ahead of play: the
// loader checks them side by side, a preload decodes them before the window is up, the renderer
// decodes them before the scene's first frame.

#include <string>
#include <vector>

namespace vel {

class AssetStore;
class JsonDoc;

// Each object's sprite image (its templates laid under it) and every frame of its animator
// controller, each once, in the order the objects first name them. Reads leniently: an object,
// template or controller that cannot be read adds nothing (the loader says what is wrong with
// it). Templates are laid out in `scene`, which must be the scene file's document.
std::vector<std::string> scenePictures(const AssetStore& assets, JsonDoc& scene);

}  // namespace vel
