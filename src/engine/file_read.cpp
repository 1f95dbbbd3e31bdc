/*
 * Reads regular files under a size limit and gives a short reason for each refusal. readFile and
 * readFileHead share one loop, which opens the file first and checks the open descriptor, so the
 * file checked is the one read. inspectFile checks by name and reads no content. A whole read
 * tests the limit again on the bytes received, since a file can grow after its size was taken.
 */
#include "engine/file_read.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vel {

namespace {

// The first letter picks the article: "image" gives "an image". An empty name falls back to "a ".
std::string aKind(const FileKind& kind) {
    const char c = kind.name.empty() ? 'x' : kind.name.front();
    return (c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' ? "an " : "a ") + std::string(kind.name);
}

const char* typeName(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

// The checks both ways of reading share; `st` is the file as opened (or as named).
bool acceptable(const struct stat& st, const FileKind& kind, std::string& why) {
    // The type is tested before the size, because st_size is not a content length for a FIFO or a
    // device.
    if (!S_ISREG(st.st_mode)) {
        why = std::string("not a regular file (") + typeName(st.st_mode) + ")";
        return false;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > kind.maxBytes) {
        why = "larger than " + aKind(kind) + " may be (" + byteCount(static_cast<std::uintmax_t>(st.st_size)) +
              ", at most " + byteCount(kind.maxBytes) + ")";
        return false;
    }
    return true;
}

std::string systemReason(int err) {
    // ENOTDIR means the path runs through something that is not a folder, so nothing can exist
    // under it.
    if (err == ENOENT || err == ENOTDIR) return "no such file";
    if (err == ELOOP) return "a loop of links";
    return std::strerror(err);
}

bool readUpTo(const std::string& path, const FileKind& kind, std::uintmax_t limit, bool whole, std::string& out,
              std::string& why) {
    out.clear();
    // Non-blocking, so that a FIFO without a writer is refused instead of waited for.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        why = systemReason(errno);
        return false;
    }
    // Closes the descriptor on every return below; it is set up after the failure check, so it
    // never holds a negative one.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = systemReason(errno);
        return false;
    }
    if (!acceptable(st, kind, why)) return false;
    // For a head read this keeps the reservation to what was asked for, however large the file is.
    const std::uintmax_t want = std::min<std::uintmax_t>(limit, static_cast<std::uintmax_t>(st.st_size));
    out.reserve(static_cast<std::size_t>(want));
    char buf[65536];
    for (;;) {
        // A whole read may take one byte beyond the limit. With a limit of 10, a file that grew to
        // 12 stops at 11 bytes and is refused below, while one of exactly 10 reads on to its end
        // and passes.
        const std::uintmax_t room = (whole ? kind.maxBytes + 1 : limit) - out.size();
        if (room == 0) break;
        const ssize_t n = ::read(fd, buf, static_cast<std::size_t>(std::min<std::uintmax_t>(room, sizeof buf)));
        // A signal interrupted the call before any data came, so the read is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = systemReason(errno);
            // A failed read leaves no partial content behind.
            out.clear();
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    if (whole && out.size() > kind.maxBytes) {   // grew while we read
        why = "larger than " + aKind(kind) + " may be (at most " + byteCount(kind.maxBytes) + ")";
        out.clear();
        return false;
    }
    return true;
}

}  // namespace

std::string byteCount(std::uintmax_t bytes) {
    char buf[48];
    // The bounds are exclusive, so exactly kKiB bytes already print as "1 KiB".
    if (bytes < kKiB) std::snprintf(buf, sizeof buf, "%ju bytes", bytes);
    else if (bytes < kMiB) std::snprintf(buf, sizeof buf, "%.3g KiB", static_cast<double>(bytes) / kKiB);
    else if (bytes < kMiB * 1024) std::snprintf(buf, sizeof buf, "%.3g MiB", static_cast<double>(bytes) / kMiB);
    else std::snprintf(buf, sizeof buf, "%.3g GiB", static_cast<double>(bytes) / (kMiB * 1024));
    return buf;
}

bool inspectFile(const std::string& path, const FileKind& kind, FileFacts& out, std::string& why) {
    struct stat st {};
    // An empty path skips the stat call, so errno says nothing about it and the reason is given
    // directly. On any failure `out` stays as it was.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        why = path.empty() ? "no such file" : systemReason(errno);
        return false;
    }
    if (!acceptable(st, kind, why)) return false;
    out.bytes = static_cast<std::uintmax_t>(st.st_size);
    // Seconds are widened before the multiplication; 2 s and 5 ns become 2000000005.
    out.stamp = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

bool readFile(const std::string& path, const FileKind& kind, std::string& out, std::string& why) {
    return readUpTo(path, kind, kind.maxBytes, true, out, why);
}

// A file shorter than `bytes` succeeds with what it has, but one whose full size is over the
// kind's limit is refused even for its head.
bool readFileHead(const std::string& path, const FileKind& kind, std::size_t bytes, std::string& out, std::string& why) {
    return readUpTo(path, kind, bytes, false, out, why);
}

}  // namespace vel
