#include "engine/graphics.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <unistd.h>

namespace vel {


namespace {

// libpng reports errors by longjmp, so this part holds nothing that needs destroying.
bool writePng(const Image& image, std::vector<std::uint8_t>& bytes, std::uint8_t* row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep d, png_size_t n) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), d, d + n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Fast settings: a screenshot is written while the game runs.
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_SUB);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* src = image.argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = src[x];
            std::uint8_t* d = row + static_cast<std::size_t>(x) * 4;
            d[0] = static_cast<std::uint8_t>(p >> 16);
            d[1] = static_cast<std::uint8_t>(p >> 8);
            d[2] = static_cast<std::uint8_t>(p);
            d[3] = static_cast<std::uint8_t>(p >> 24);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Image& image, std::string* why) {
    std::vector<std::uint8_t> bytes;
    if (image.width <= 0 || image.height <= 0 ||
        image.argb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        if (why) *why = "the image is empty or its pixels do not match its size";
        return bytes;
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width) * 4);
    bytes.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    if (!writePng(image, bytes, row.data())) {
        if (why) *why = "PNG encoding failed";
        bytes.clear();
    }
    return bytes;
}

bool decodePng(const std::string& path, Image& out, std::string* why) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        if (why) *why = IMG_GetError();
        return false;
    }
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!c) {
        if (why) *why = SDL_GetError();
        return false;
    }
    out.width = c->w;
    out.height = c->h;
    out.argb.resize(static_cast<std::size_t>(c->w) * static_cast<std::size_t>(c->h));
    for (int y = 0; y < c->h; ++y)
        std::memcpy(out.argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(c->w),
                    static_cast<const std::uint8_t*>(c->pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(c->pitch),
                    static_cast<std::size_t>(c->w) * 4);
    SDL_FreeSurface(c);
    return true;
}

bool writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string& why) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::random_device rd;
    std::string name = ".";
    name += target.filename().string();
    name += '.';
    name += std::to_string(rd());
    name += ".tmp";
    const fs::path tmp = dir / name;

    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    const int syncErr = errno;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        why = std::strerror(synced ? errno : syncErr);
        ::unlink(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), target.c_str()) != 0) {
        why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace vel
