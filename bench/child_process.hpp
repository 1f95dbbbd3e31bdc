#pragma once
// Running a program once as a separate process and reading its wall time and its own peak RSS,
// through the small velmora_launch program (see bench/programs/velmora_launch.c for why).

#include <string>
#include <vector>

namespace bench {

struct ChildRun {
    int status = -1;        // exit status; 128+N when killed by signal N
    double ms = 0.0;        // wall time, fork to reaped
    double peakMib = 0.0;   // ru_maxrss
};

// Runs `args` (args[0] an absolute path) with this process's environment plus `extraEnv`
// ("NAME=value", replacing a variable of the same name). False, with `why`, when it could not be
// run or measured; a program that ran and failed still gives true, with its status.
bool runMeasured(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, ChildRun& out,
                 std::string& why);

// The DISPLAY a windowed child gets: this process's own, or else one of an Xvfb started here on a
// free display number, for the rest of the process (stopped at exit). Empty, with `why`, when
// there is neither.
std::string childDisplay(std::string& why);

// A fresh empty folder, removed with everything in it when it goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

double median(std::vector<double> v);

}  // namespace bench
