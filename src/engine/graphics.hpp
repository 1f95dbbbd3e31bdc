#pragma once
// Off-screen render targets, read-back images, PNG encoding and safe file writes.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vel {

// A temporary render target; a camera with one draws into it instead of the screen.
struct RenderTexture {
    int width = 0;
    int height = 0;
    int depthBits = 0;
    void* native = nullptr;   // renderer's own handle
};

// 32-bit ARGB pixels (0xAARRGGBB), rows top to bottom, no mipmaps.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

// PNG bytes of an image; empty on failure. Fast to write (screenshots).
std::vector<std::uint8_t> encodePng(const Image& image, std::string* why = nullptr);
// The same pixels in as few bytes as a plain encoder manages (a palette or no alpha where the
// picture allows); slower. For pictures written once and read many times.
std::vector<std::uint8_t> encodeCompactPng(const Image& image, std::string* why = nullptr);
// Decodes a PNG file into ARGB (tests and tools).
bool decodePng(const std::string& path, Image& out, std::string* why = nullptr);

// Writes all bytes to `path` through a temporary file in the same directory renamed over the
// old file, so a failed write never leaves a broken file and never loses the previous one.
// Temporaries of the same file left by a write that was killed half way ("." + file name +
// "." + digits + ".tmp", no longer locked by their writer) are removed first.
bool writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string& why);

}  // namespace vel
