#pragma once
// Scene files: JSON in assets/scenes/, validated before anything runs.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.hpp"

namespace vel {

class Runtime;
class Scene;

// Builds a scene from a file relative to the assets folder. Throws SceneError.
std::unique_ptr<Scene> loadSceneFile(Runtime& rt, const std::string& rel);
// The same from text; `label` names the source in error messages.
std::unique_ptr<Scene> loadSceneText(Runtime& rt, std::string_view text, const std::string& label);
// The scene order, from scenes/scenes.json. Throws SceneError.
std::vector<std::string> loadSceneList(AssetStore& assets);

}  // namespace vel
