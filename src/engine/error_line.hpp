#pragma once
// Error lines: whatever a name, id or path holds, an error stays one line.

#include <cstdio>
#include <string>
#include <string_view>

namespace vel {

// `text` with control characters (C0, DEL, C1), line and paragraph separators and bytes that
// are not UTF-8 written as \n, \t, \r, \xHH or \uHHHH; everything else, "ö" included, is kept.
std::string oneLine(std::string_view text);

// Writes "velmora: " + oneLine(message) and a newline to stderr, in one write.
void printErrorLine(std::string_view message);

// While it lives, what is written to stderr (libraries printing on their own: ALSA, Wayland)
// goes to an unnamed temporary file instead. Meant for start-up, while no other thread prints.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Puts stderr back and returns the last line that was written, as one line.
    std::string lastLine();

private:
    void restore();
    int saved_ = -1;
    std::FILE* file_ = nullptr;
    std::string text_;
};

}  // namespace vel
