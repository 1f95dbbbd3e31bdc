#include "engine/graphics.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <unistd.h>

namespace vel {

namespace {

// An SDL_RWops that appends everything written to a byte vector.
struct VectorSink {
    std::vector<std::uint8_t>* bytes;
};

Sint64 sinkSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<VectorSink*>(rw->hidden.unknown.data1)->bytes->size());
}
Sint64 sinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    // Only "where am I" is needed by the PNG writer.
    if (whence == RW_SEEK_CUR && offset == 0) return sinkSize(rw);
    if (whence == RW_SEEK_END && offset == 0) return sinkSize(rw);
    return -1;
}
size_t sinkRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t sinkWrite(SDL_RWops* rw, const void* p, size_t size, size_t n) {
    auto* v = static_cast<VectorSink*>(rw->hidden.unknown.data1)->bytes;
    const auto* b = static_cast<const std::uint8_t*>(p);
    v->insert(v->end(), b, b + size * n);
    return n;
}
int sinkClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Image& image, std::string* why) {
    std::vector<std::uint8_t> bytes;
    if (image.width <= 0 || image.height <= 0 ||
        image.argb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        if (why) *why = "the image is empty or its pixels do not match its size";
        return bytes;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.argb.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        if (why) *why = SDL_GetError();
        return bytes;
    }
    VectorSink sink{&bytes};
    SDL_RWops* rw = SDL_AllocRW();
    rw->size = sinkSize;
    rw->seek = sinkSeek;
    rw->read = sinkRead;
    rw->write = sinkWrite;
    rw->close = sinkClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &sink;
    const int rc = IMG_SavePNG_RW(s, rw, 1);
    SDL_FreeSurface(s);
    if (rc != 0) {
        if (why) *why = std::string("PNG encoding failed: ") + IMG_GetError();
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
