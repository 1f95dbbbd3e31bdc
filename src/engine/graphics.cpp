#include "engine/graphics.hpp"
#include "engine/image_file.hpp"
#include "engine/late_libs.hpp"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vel {


namespace {

// libpng's messages are kept for the caller (its own handlers print them to stderr). An error
// ends in a longjmp back to the caller's setjmp; warnings are dropped.
constexpr std::size_t kPngMessageSize = 200;
void pngError(png_structp png, png_const_charp message) {
    std::snprintf(static_cast<char*>(png_get_error_ptr(png)), kPngMessageSize, "%s", message ? message : "");
    png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp, so this part holds nothing that needs destroying.
bool writePng(const Image& image, std::vector<std::uint8_t>& bytes, std::uint8_t* row) {
    char message[kPngMessageSize] = "";
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, message, pngError, pngWarning);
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

// Decodes an open PNG file (signature already read) into an ARGB8888 surface.
SDL_Surface* readPng(std::FILE* file) {
    char message[kPngMessageSize] = "the PNG does not decode";
    SDL_Surface* volatile surface = nullptr;
    png_bytep* volatile rows = nullptr;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, message, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::free(rows);
        SDL_FreeSurface(surface);
        SDL_SetError("%s", message);
        return nullptr;
    }
    png_init_io(png, file);
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, 8192, 8192);   // the loader allows far less; this bounds the memory
    png_read_info(png, info);
    // Whatever the file holds, 8-bit RGBA comes out.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_bgr(png);   // the byte order of the labels and of the GL driver's own pictures
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int w = static_cast<int>(png_get_image_width(png, info));
    const int h = static_cast<int>(png_get_image_height(png, info));
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * static_cast<std::size_t>(h)));
    if (!surface || !rows) png_error(png, "out of memory");
    for (int y = 0; y < h; ++y) rows[y] = static_cast<png_bytep>(surface->pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch);
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    return surface;
}

}  // namespace

SDL_Surface* loadImageFile(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        SDL_SetError("%s", std::strerror(errno));
        return nullptr;
    }
    png_byte signature[8] = {};
    if (std::fread(signature, 1, sizeof signature, file) == sizeof signature && png_sig_cmp(signature, 0, 8) == 0) {
        SDL_Surface* s = readPng(file);
        std::fclose(file);
        return s;
    }
    std::fclose(file);
    const late::ImageLib* img = late::image();   // not a PNG: SDL_image knows the rest
    return img ? img->load(path) : nullptr;
}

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
    SDL_Surface* s = loadImageFile(path.c_str());
    if (!s) {
        if (why) *why = SDL_GetError();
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

namespace {

// Our temporaries for a file "name": "." + name + "." + digits + ".tmp", beside it.
bool isTemporaryOf(std::string_view entry, std::string_view name) {
    if (entry.size() <= name.size() + 6 || entry[0] != '.' || entry.substr(1, name.size()) != name) return false;
    std::string_view rest = entry.substr(1 + name.size());
    if (rest.front() != '.' || !rest.ends_with(".tmp")) return false;
    rest = rest.substr(1, rest.size() - 5);
    return !rest.empty() && std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A write holds a lock on its temporary until the rename, so a temporary whose lock can be
// taken was left by a write that died half way.
void removeStaleTemporaries(const std::filesystem::path& dir, const std::string& name) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        if (!isTemporaryOf(p.filename().native(), name)) continue;
        const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat held {}, there {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            ::lstat(p.c_str(), &there) == 0 && held.st_ino == there.st_ino && held.st_dev == there.st_dev)
            ::unlink(p.c_str());
        ::close(fd);
    }
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string& why) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    removeStaleTemporaries(dir, target.filename().string());

    std::random_device rd;
    fs::path tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 4 && fd < 0; ++attempt) {
        tmp = dir / ("." + target.filename().string() + "." + std::to_string(rd()) + ".tmp");
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            why = std::strerror(errno);
            return false;
        }
        // Where locks are not supported the write goes on unlocked; its temporary is then never swept.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_nlink == 0) {   // swept between open and lock
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        why = "no temporary file could be made beside it";
        return false;
    }
    auto fail = [&](int err) {
        why = std::strerror(err);
        ::unlink(tmp.c_str());
        ::close(fd);
        return false;
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return fail(errno);
    // Renamed while still locked, so no sweep can take it for abandoned.
    if (std::rename(tmp.c_str(), target.c_str()) != 0) return fail(errno);
    ::close(fd);
    return true;
}

}  // namespace vel
