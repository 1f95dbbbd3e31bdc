#include "engine/graphics.hpp"
#include "engine/image_file.hpp"
#include "engine/assets.hpp"
#include "engine/file_read.hpp"
#include "engine/late_libs.hpp"
#include "engine/limits.hpp"

#include <SDL.h>
#include <png.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vel {

namespace {

std::uint32_t be32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t(u[0]) << 24) | (std::uint32_t(u[1]) << 16) | (std::uint32_t(u[2]) << 8) | std::uint32_t(u[3]);
}

// libpng's messages are kept for the caller (its own handlers print them to stderr). An error
// ends in a longjmp back to the caller's setjmp; warnings are dropped.
constexpr std::size_t kPngMessageSize = 200;
void pngError(png_structp png, png_const_charp message) {
    std::snprintf(static_cast<char*>(png_get_error_ptr(png)), kPngMessageSize, "%s", message ? message : "");
    png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

// How a PNG is written: fast for screenshots taken while the game runs, small for pictures that
// are written once and shipped or cached.
enum class PngLayout { Rgba, Rgb, Palette };
struct PngSettings {
    PngLayout layout = PngLayout::Rgba;
    int level = 1;
    int memLevel = 8;   // zlib's default
    int filter = PNG_FILTER_SUB;
    std::vector<std::uint32_t> palette;   // ARGB, for PngLayout::Palette
};

// The layouts that keep every pixel exactly, cheapest first: a palette of up to 256 colours, then
// RGB when every pixel is opaque, else RGBA, each unfiltered (best for flat fills and smooth
// edges) and with the Sub filter (best for gradients), all at zlib's highest level.
std::vector<PngSettings> compactCandidates(const Image& image) {
    bool opaque = true;
    std::unordered_set<std::uint32_t> colours;
    for (const std::uint32_t p : image.argb) {
        opaque = opaque && (p >> 24) == 0xff;
        if (colours.size() <= 256) colours.insert(p);
        if (!opaque && colours.size() > 256) break;
    }
    PngSettings direct;
    direct.layout = opaque ? PngLayout::Rgb : PngLayout::Rgba;
    direct.level = 9;
    direct.memLevel = 9;
    std::vector<PngSettings> out;
    if (colours.size() <= 256) {
        PngSettings palette = direct;
        palette.layout = PngLayout::Palette;
        palette.palette.assign(colours.begin(), colours.end());
        // Translucent entries first, so the transparency list stops at the last of them; the
        // order is fixed so that the same picture always gives the same bytes.
        std::sort(palette.palette.begin(), palette.palette.end(), [](std::uint32_t a, std::uint32_t b) {
            const bool ta = (a >> 24) != 0xff, tb = (b >> 24) != 0xff;
            return ta != tb ? ta : a < b;
        });
        out.push_back(std::move(palette));
    }
    direct.filter = PNG_FILTER_NONE;
    out.push_back(direct);
    direct.filter = PNG_FILTER_SUB;
    out.push_back(direct);
    return out;
}

// libpng reports errors by longjmp, so this part holds nothing that needs destroying.
bool writePng(const Image& image, const PngSettings& settings, std::vector<std::uint8_t>& bytes, std::uint8_t* row,
              const std::unordered_map<std::uint32_t, std::uint8_t>& index) {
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
    const PngLayout layout = settings.layout;
    const std::size_t colours = settings.palette.size();
    const int depth = layout != PngLayout::Palette ? 8 : colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
    const int type = layout == PngLayout::Rgba  ? PNG_COLOR_TYPE_RGB_ALPHA
                     : layout == PngLayout::Rgb ? PNG_COLOR_TYPE_RGB
                                                : PNG_COLOR_TYPE_PALETTE;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), depth, type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (layout == PngLayout::Palette) {
        png_color entries[256];
        png_byte alpha[256];
        int translucent = 0;
        for (std::size_t i = 0; i < colours; ++i) {
            const std::uint32_t p = settings.palette[i];
            entries[i] = {static_cast<png_byte>(p >> 16), static_cast<png_byte>(p >> 8), static_cast<png_byte>(p)};
            alpha[i] = static_cast<png_byte>(p >> 24);
            if (alpha[i] != 0xff) translucent = static_cast<int>(i) + 1;
        }
        png_set_PLTE(png, info, entries, static_cast<int>(colours));
        if (translucent > 0) png_set_tRNS(png, info, alpha, translucent, nullptr);
    }
    png_set_compression_level(png, settings.level);
    png_set_compression_mem_level(png, settings.memLevel);
    png_set_filter(png, 0, layout == PngLayout::Palette ? PNG_FILTER_NONE : settings.filter);
    png_write_info(png, info);
    if (depth < 8) png_set_packing(png);
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* src = image.argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
        std::uint8_t* d = row;
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = src[x];
            if (layout == PngLayout::Palette) {
                *d++ = index.at(p);
                continue;
            }
            *d++ = static_cast<std::uint8_t>(p >> 16);
            *d++ = static_cast<std::uint8_t>(p >> 8);
            *d++ = static_cast<std::uint8_t>(p);
            if (layout == PngLayout::Rgba) *d++ = static_cast<std::uint8_t>(p >> 24);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

struct PngSource {
    const unsigned char* at;
    std::size_t left;
};

// Decodes PNG bytes into a kPictureFormat surface in `*out`. With `out` null every row is decoded
// into one row's room and nothing is kept (the scene check).
// The part that libpng may longjmp out of: nothing in it has a destructor, so the browser build,
// whose exceptions are WebAssembly's own, allows its setjmp.
[[gnu::noinline]] bool readPngRows(std::string_view bytes, char (&message)[kPngMessageSize], SDL_Surface** out) {
    const bool keep = out != nullptr;
    SDL_Surface* volatile surface = nullptr;
    png_bytep* volatile rows = nullptr;
    png_bytep volatile row = nullptr;
    PngSource source{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, message, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::free(rows);
        std::free(row);
        SDL_FreeSurface(surface);
        return false;
    }
    png_set_read_fn(png, &source, [](png_structp p, png_bytep d, png_size_t n) {
        auto* src = static_cast<PngSource*>(png_get_io_ptr(p));
        if (n > src->left) png_error(p, "the PNG is cut short");
        std::memcpy(d, src->at, n);
        src->at += n;
        src->left -= n;
    });
    png_set_user_limits(png, kMaxTextureSide, kMaxTextureSide);   // the header was checked; this bounds the memory too
    png_read_info(png, info);
    // Whatever the file holds, 8-bit RGBA comes out.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    if (kPictureFormat == SDL_PIXELFORMAT_ARGB8888) png_set_bgr(png);   // BGRA bytes; else RGBA
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int w = static_cast<int>(png_get_image_width(png, info));
    const int h = static_cast<int>(png_get_image_height(png, info));
    if (keep) {
        // Every pixel is written below, so the room is not cleared first (SDL would, and for a
        // backdrop that is megabytes); the surface owns it and frees it with itself.
        void* pixels = SDL_malloc(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        surface = pixels ? SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, kPictureFormat) : nullptr;
        if (surface) surface->flags &= ~static_cast<Uint32>(SDL_PREALLOC);
        else SDL_free(pixels);
        rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * static_cast<std::size_t>(h)));
        if (!surface || !rows) png_error(png, "out of memory");
        for (int y = 0; y < h; ++y) rows[y] = static_cast<png_bytep>(surface->pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch);
        png_read_image(png, rows);
    } else {
        row = static_cast<png_bytep>(std::malloc(png_get_rowbytes(png, info)));
        if (!row) png_error(png, "out of memory");
        for (int pass = 0; pass < passes; ++pass)
            for (int y = 0; y < h; ++y) png_read_row(png, row, nullptr);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    std::free(row);
    if (keep) *out = surface;
    return true;
}

bool readPng(std::string_view bytes, std::string& why, SDL_Surface** out) {
    char message[kPngMessageSize] = "the PNG does not decode";
    if (readPngRows(bytes, message, out)) return true;
    why = std::string("the image does not load: ") + message;
    return false;
}

// A PNG header's size against what the caller allows.
bool pngSizeWithin(std::uint32_t w, std::uint32_t h, const ImageBounds& bounds, std::string& why) {
    char buf[160];
    if (w == 0 || h == 0 || w > static_cast<std::uint32_t>(bounds.maxSide) || h > static_cast<std::uint32_t>(bounds.maxSide)) {
        std::snprintf(buf, sizeof buf, "the image is %ux%u; the largest side the renderer draws is %d", w, h, bounds.maxSide);
        why = buf;
        return false;
    }
    if (bounds.w > 0 && (std::abs(static_cast<long long>(w) - bounds.w) > 1 || std::abs(static_cast<long long>(h) - bounds.h) > 1)) {
        std::snprintf(buf, sizeof buf, "the image is %ux%u, not %dx%d", w, h, bounds.w, bounds.h);
        why = buf;
        return false;
    }
    return true;
}

}  // namespace

bool pngHeaderSize(std::string_view bytes, std::uint32_t& w, std::uint32_t& h) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0 || bytes.substr(12, 4) != "IHDR") return false;
    w = be32(bytes.data() + 16);
    h = be32(bytes.data() + 20);
    return true;
}

SDL_Surface* decodeImage(std::string_view bytes, const ImageBounds& bounds, std::string& why) {
    std::uint32_t w = 0, h = 0;
    if (pngHeaderSize(bytes, w, h)) {
        if (!pngSizeWithin(w, h, bounds, why)) return nullptr;
        SDL_Surface* s = nullptr;
        return readPng(bytes, why, &s) ? s : nullptr;
    }
    // Not a PNG: SDL_image knows the rest, and its size is checked once decoded.
    const late::ImageLib* img = late::image();
    SDL_RWops* rw = img ? SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())) : nullptr;
    SDL_Surface* s = rw ? img->loadRw(rw, 1) : nullptr;
    if (!s) {
        why = std::string("the image does not load: ") + SDL_GetError();
        return nullptr;
    }
    if (s->w > bounds.maxSide || s->h > bounds.maxSide || (bounds.w > 0 && (std::abs(s->w - bounds.w) > 1 || std::abs(s->h - bounds.h) > 1))) {
        why = "the image is " + std::to_string(s->w) + "x" + std::to_string(s->h) + ", larger or other than it may be";
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}


bool checkImageFile(const std::string& path, const ImageBounds& bounds, int& w, int& h, std::string& why) {
    std::string bytes;
    if (!readFile(path, kPictureFile, bytes, why)) return false;
    std::uint32_t pw = 0, ph = 0;
    if (pngHeaderSize(bytes, pw, ph)) {
        if (!pngSizeWithin(pw, ph, bounds, why) || !readPng(bytes, why, nullptr)) return false;
        w = static_cast<int>(pw);
        h = static_cast<int>(ph);
        return true;
    }
    SDL_Surface* s = decodeImage(bytes, bounds, why);
    if (!s) return false;
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
    return true;
}

SDL_Surface* loadImageFile(const std::string& path, const ImageBounds& bounds, std::string& why) {
    std::string bytes;
    if (!readFile(path, kPictureFile, bytes, why)) return nullptr;
    return decodeImage(bytes, bounds, why);
}

namespace {

constexpr char kStampChunk[5] = "vlRs";   // ancillary, private, safe to copy

std::uint32_t crc32(std::string_view a, std::string_view b) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    for (std::string_view part : {a, b})
        for (unsigned char ch : part) c = table[(c ^ ch) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

void putBe32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

std::string hex64(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

}  // namespace

std::string stampPng(std::string_view png, std::string_view text) {
    // The stamp goes just before IEND, the last 12 bytes of the file.
    if (png.size() < 8 + 12 || png.substr(png.size() - 8, 4) != "IEND") return std::string(png);
    const std::string_view body = png.substr(0, png.size() - 12);
    const std::string data = std::string(text) + '\0' + hex64(contentHash(body));
    std::string out(body);
    putBe32(out, static_cast<std::uint32_t>(data.size()));
    out.append(kStampChunk, 4);
    out += data;
    putBe32(out, crc32(std::string_view(kStampChunk, 4), data));
    out.append(png.substr(png.size() - 12));
    return out;
}

bool readPngStamp(std::string_view png, std::string& text) {
    // Walk the chunks: the stamp must be the one before IEND and hash everything before it.
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::uint32_t length = be32(png.data() + at);
        if (length > png.size() - at - 12) return false;
        const std::string_view type = png.substr(at + 4, 4);
        if (type == std::string_view(kStampChunk, 4)) {
            const std::string_view data = png.substr(at + 8, length);
            const std::size_t zero = data.find('\0');
            if (zero == std::string_view::npos || data.substr(zero + 1) != hex64(contentHash(png.substr(0, at))) ||
                png.substr(at + 12 + length, 8).substr(4) != "IEND")
                return false;
            text = std::string(data.substr(0, zero));
            return true;
        }
        if (type == "IEND") return false;
        at += 12 + length;
    }
    return false;
}

namespace {

std::vector<std::uint8_t> encodeWith(const Image& image, const PngSettings& settings, std::string* why) {
    std::vector<std::uint8_t> bytes;
    if (image.width <= 0 || image.height <= 0 ||
        image.argb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        if (why) *why = "the image is empty or its pixels do not match its size";
        return bytes;
    }
    std::unordered_map<std::uint32_t, std::uint8_t> index;
    for (std::size_t i = 0; i < settings.palette.size(); ++i) index.emplace(settings.palette[i], static_cast<std::uint8_t>(i));
    std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width) * 4);
    bytes.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    if (!writePng(image, settings, bytes, row.data(), index)) {
        if (why) *why = "PNG encoding failed";
        bytes.clear();
    }
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Image& image, std::string* why) {
    return encodeWith(image, PngSettings{}, why);
}

std::vector<std::uint8_t> encodeCompactPng(const Image& image, std::string* why) {
    std::vector<std::uint8_t> best;
    for (const PngSettings& settings : compactCandidates(image)) {
        auto bytes = encodeWith(image, settings, why);
        if (bytes.empty()) return bytes;
        if (best.empty() || bytes.size() < best.size()) best = std::move(bytes);
    }
    return best;
}

bool decodePng(const std::string& path, Image& out, std::string* why) {
    std::string reason;
    SDL_Surface* s = loadImageFile(path, {}, reason);
    if (!s) {
        if (why) *why = reason;
        return false;
    }
    const bool ok = surfaceToImage(s, out, reason);
    SDL_FreeSurface(s);
    if (!ok && why) *why = reason;
    return ok;
}

bool surfaceToImage(SDL_Surface* surface, Image& out, std::string& why) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!c) {
        why = SDL_GetError();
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
    // Said plainly, rather than as what renaming over a folder gives ("Directory not empty").
    if (struct stat st {}; path.empty() || path.back() == '/' || (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
        why = "it is a folder, not a file";
        return false;
    }
    if (struct stat st {}; ::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        why = "the folder \"" + dir.string() + "\" does not exist";
        return false;
    }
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
#ifdef __EMSCRIPTEN__
    // The page keeps it (persistent storage) and offers a screenshot to the person.
    EM_ASM({ if (Module.velmoraFileWritten) Module.velmoraFileWritten(UTF8ToString($0)); }, path.c_str());
#endif
    return true;
}

}  // namespace vel
