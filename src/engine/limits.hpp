#pragma once
// The bounds that scene content must keep, in one place. The loader refuses anything outside
// them, so that no number in a scene can overflow, divide by zero or ask for unbounded memory.

#include <cstddef>

namespace vel {

// Every number of a scene (positions, scales, sizes, speeds, times, component fields) is finite
// and at most this far from 0.
inline constexpr double kMaxSceneNumber = 1e5;

// A scale's x or y on an object whose collider or children are placed through its inverse may not
// be smaller than this in size. The z of a scale is free: the 2D transform never inverts it.
inline constexpr double kMinInvertibleScale = 1e-4;

// The renderer's largest texture side, in pixels: images (their declared size), labels and
// off-screen targets are refused beyond it.
inline constexpr int kMaxTextureSide = 4096;

// A scene's pictures (each counted once, SVGs at their natural size) come to at most this many
// pixels together: what the renderer holds for a scene stays bounded, however many large
// pictures it names.
inline constexpr double kMaxScenePicturePixels = 24e6;

// A scene's sound clips (each counted once) last at most this many seconds together: decoded,
// they are kept whole for the scene's life.
inline constexpr double kMaxSceneSoundSeconds = 600.0;

// Labels are rasterised at this height in pixels. A label may hold at most
// kMaxTextureSide / kLabelFontPixels characters, which keeps its texture near the largest side.
inline constexpr int kLabelFontPixels = 64;

// A camera shows at least this much of the world above and below its centre.
inline constexpr double kMinCameraHalfHeight = 0.01;

// Animation rates, in frames per second.
inline constexpr double kMaxAnimationFps = 1000.0;

// A scene's parent chains are at most this many objects long, the object itself included:
// transforms and active flags are passed down them recursively.
inline constexpr int kMaxHierarchyDepth = 64;

// JSON files (scenes, the scene list, animation controllers) nest at most this deep.
inline constexpr int kMaxJsonDepth = 64;

}  // namespace vel
