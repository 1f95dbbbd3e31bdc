/*
 * Turns any text into one printable line, and can hold back what goes to stderr. oneLine copies
 * plain ASCII, and asks utf8Length whether bytes from 0x80 up form a character to keep or must be
 * escaped. The capture works on the descriptor, so it also catches output that bypasses stdio; its
 * text is collected only in restore, which lastLine or the destructor runs.
 */
#include "engine/error_line.hpp"

#include <cstdio>

#include <unistd.h>

namespace vel {

namespace {

// Length of the UTF-8 sequence at `i`, or 0 when the bytes there are not one.
std::size_t utf8Length(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    std::size_t n;
    char32_t min;
    // C0 and C1 could only begin overlong forms, and F5 upwards would pass 10FFFF, so none of them
    // is a lead byte. `min` is the smallest value that needs this length.
    if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F, min = 0x80;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F, min = 0x800;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07, min = 0x10000;
    else return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // E0 80 80 decodes to 0, below 0x800, and is refused as overlong; ED A0 80 gives the surrogate
    // D800. E2 82 AC gives 20AC and passes.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

std::string oneLine(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c == '\n' || c == '\t' || c == '\r') {
            out += '\\';
            out += c == '\n' ? 'n' : c == '\t' ? 't' : 'r';
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t n = c >= 0x80 ? utf8Length(text, i, cp) : 0;
        // Only one byte is consumed on failure, so E2 followed by "A" becomes \xe2 and a readable
        // A.
        if (n == 0) {   // C0, DEL, or a byte that is not UTF-8
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
            ++i;
        } else if (cp <= 0x9F || cp == 0x2028 || cp == 0x2029) {   // C1 controls, separators
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out += hex[(cp >> shift) & 0xF];
            i += n;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

void printErrorLine(std::string_view message) {
    const std::string line = "velmora: " + oneLine(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

StderrCapture::StderrCapture() {
    // Text still buffered from before belongs on the real stderr, so it goes out ahead of the
    // switch.
    std::fflush(stderr);
    file_ = std::tmpfile();   // a file, not a pipe: a talkative library can never block on it
    if (!file_) return;
    saved_ = ::dup(STDERR_FILENO);
    // If either call fails the capture is undone, and the null file_ makes restore do nothing.
    if (saved_ < 0 || ::dup2(::fileno(file_), STDERR_FILENO) < 0) {
        if (saved_ >= 0) ::close(saved_);
        saved_ = -1;
        std::fclose(file_);
        file_ = nullptr;
    }
}

StderrCapture::~StderrCapture() { restore(); }

void StderrCapture::restore() {
    // Null also after a first restore, so the destructor may follow lastLine.
    if (!file_) return;
    // Must come before the descriptor is switched back, or buffered text would miss the file.
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    std::rewind(file_);
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file_)) > 0 && text_.size() < (1u << 16)) text_.append(buf, n);
    std::fclose(file_);
    file_ = nullptr;
}

std::string StderrCapture::lastLine() {
    restore();
    std::string_view t = text_;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.remove_suffix(1);
    const std::size_t nl = t.find_last_of('\n');
    return oneLine(nl == std::string_view::npos ? t : t.substr(nl + 1));
}

}  // namespace vel
