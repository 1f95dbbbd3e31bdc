#pragma once
// A stage-sized scene made in code (frame and render benchmarks) or as scene-file text (load).

#include <functional>
#include <string>

namespace vel {
class Scene;
class SceneObject;
}  // namespace vel

namespace bench {

// The walkable field, in world units around the camera.
inline constexpr float kHalfW = 8.5f;
inline constexpr float kHalfH = 4.5f;

struct SceneCounts {
    int objects = 0;
    int sprites = 0;
    int colliders = 0;
    int parented = 0;
};

// 300 sprites (a backdrop, 10 walkers with two child sprites each, loose props and groups of a
// parent with three children), 120 colliders (10 on the walkers), a camera. The callbacks add
// the moving parts: one walker per character, one ticker on 20 collider-carrying props.
// Either may be empty for a still scene.
SceneCounts buildSyntheticScene(vel::Scene& scene, const std::function<void(vel::SceneObject&)>& addWalker,
                                const std::function<void(vel::SceneObject&)>& addTicker);

// A scene file of the same layout with `sprites` sprites (no components).
std::string syntheticSceneJson(int sprites = 300);

}  // namespace bench
