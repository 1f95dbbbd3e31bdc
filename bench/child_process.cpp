/*
 * Starts helper programs and reads one short line back from each through a pipe. runMeasured
 * passes a command to the launcher and parses the three numbers it prints, while childDisplay
 * hands out the existing display or starts a single Xvfb and reads its display number. In both,
 * the parent closes its copy of the write end before reading, so a child that dies early shows as
 * end of file, and the child is reaped afterwards. The temporary folder and the median serve the
 * benchmarks separately.
 */
#include "child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

extern char** environ;

namespace bench {

namespace fs = std::filesystem;

namespace {

// Whole names are compared, up to the '=': an extra "DISPLAY=:7" drops an inherited "DISPLAY=:0"
// but keeps "DISPLAYX=1". The extras go last, unchanged.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        const auto same = [&](const std::string& x) {
            const auto eq = x.find('=');
            return entry.substr(0, entry.find('=')) == std::string_view(x).substr(0, eq);
        };
        if (std::none_of(extra.begin(), extra.end(), same)) env.emplace_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// The pointers lead into the strings of `v`, so `v` must outlive them and stay unmodified until
// the spawn. The closing null marks the end of the list for exec.
std::vector<char*> pointers(std::vector<std::string>& v) {
    std::vector<char*> p;
    for (auto& s : v) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Reads what `fd` gives until end of file or `timeoutMs` passes; false on a timeout.
bool readAll(int fd, std::string& out, int timeoutMs) {
    char buf[256];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int r = poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // End of file and a read error both end the reading with whatever has arrived; the callers
        // detect an empty or incomplete answer themselves.
        if (n <= 0) return true;
        out.append(buf, static_cast<std::size_t>(n));
        // One line is a whole answer. Waiting for end of file instead could stall on a writer that
        // lives on with its end open.
        if (out.find('\n') != std::string::npos) return true;
    }
}

std::string findInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        // An empty element means the current folder: "/a::/b" tries /a, then ".", then /b. The
        // loop's <= also lets an empty element after a trailing colon be tried.
        const std::string candidate = (end > start ? dirs.substr(start, end - start) : ".") + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// An Xvfb of our own, stopped when the process ends.
struct OwnXvfb {
    // Above zero only while there is a child to stop.
    pid_t pid = -1;
    std::string display;
    std::string failure;

    OwnXvfb() {
        const std::string xvfb = findInPath("Xvfb");
        if (xvfb.empty()) {
            failure = "DISPLAY is unset and there is no Xvfb to start (Debian package xvfb)";
            return;
        }
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            failure = std::string("pipe: ") + std::strerror(errno);
            return;
        }
        // Made before the fork, because building a string may allocate, which the child must not
        // do.
        const std::string fdArg = std::to_string(fds[1]);
        const char* argv[] = {xvfb.c_str(), "-displayfd", fdArg.c_str(), "-screen", "0", "1920x1080x24",
                              "-nolisten", "tcp", "-noreset", nullptr};
        // fork rather than posix_spawn, to ask for SIGTERM if this process dies without cleaning up.
        // Between fork and exec only async-signal-safe calls.
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            // Clearing close-on-exec keeps this end open across execv, so the number passed in
            // fdArg still names the pipe.
            fcntl(fds[1], F_SETFD, 0);   // the display number comes back on this one
            execv(argv[0], const_cast<char**>(argv));
            // _exit skips the exit handlers and stdio buffers copied from the parent. The pipe
            // closes with it, and the parent sees an empty answer.
            _exit(127);
        }
        // With this copy left open, a dead child would never give end of file, only the timeout.
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            failure = std::string("fork: ") + std::strerror(errno);
            return;
        }
        std::string said;
        const bool inTime = readAll(fds[0], said, 10000);
        close(fds[0]);
        const int number = said.empty() ? -1 : std::atoi(said.c_str());
        if (!inTime || said.empty() || number < 0) {
            failure = inTime ? "Xvfb did not start" : "Xvfb gave no display number within 10 s";
            // Also reaps a child that has already exited, so that no zombie stays behind.
            stop();
            return;
        }
        display = ":" + std::to_string(number);
    }
    ~OwnXvfb() { stop(); }
    void stop() {
        // Makes a second call harmless, and keeps 0 and -1 away from kill, where they mean the
        // process group and every process it may signal.
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        pid = -1;
    }
};

}  // namespace

bool runMeasured(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, ChildRun& out,
                 std::string& why) {
    std::vector<std::string> argv{VELMORA_LAUNCH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = environmentWith(extraEnv);
    std::vector<char*> argp = pointers(argv);
    std::vector<char*> envp = pointers(env);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        why = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The copy on descriptor 1 does not inherit close-on-exec, so the launcher keeps it as
    // standard output while both original ends close.
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    pid_t pid = 0;
    // posix_spawn returns its error number rather than setting errno, hence strerror(rc) below.
    const int rc = posix_spawn(&pid, argp[0], &fa, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        why = std::string("cannot start ") + argp[0] + ": " + std::strerror(rc);
        return false;
    }
    std::string said;
    const bool inTime = readAll(fds[0], said, 120000);
    close(fds[0]);
    // Without the kill, the waitpid below could block for as long as the launcher runs.
    if (!inTime) kill(pid, SIGKILL);   // the launcher; its child is left to finish alone
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    long peakKib = 0;
    // "0 153.2 40960" gives status 0, 153.2 ms and 40960 / 1024 = 40 MiB. With fewer than three
    // numbers some of `out` may already be written, so it counts only when the result is true.
    if (!inTime || std::sscanf(said.c_str(), "%d %lf %ld", &out.status, &out.ms, &peakKib) != 3) {
        why = args[0] + (inTime ? " could not be measured" : " did not end within 120 s");
        return false;
    }
    out.peakMib = static_cast<double>(peakKib) / 1024.0;
    return true;
}

std::string childDisplay(std::string& why) {
    if (const char* own = std::getenv("DISPLAY"); own && *own) return own;
    // Built on the first call that finds no DISPLAY, and only once: a failed start is not retried,
    // and later calls report the same failure.
    static OwnXvfb xvfb;
    if (xvfb.display.empty()) why = xvfb.failure;
    return xvfb.display;
}

TempDir::TempDir() {
    // mkdtemp fills in the X's in place, so it needs a writable string. On failure path_ stays
    // empty, which callers check for.
    std::string templ = (fs::temp_directory_path() / "velmora-bench-XXXXXX").string();
    if (mkdtemp(templ.data())) path_ = templ;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form reports a failed removal without throwing from the destructor.
    if (!path_.empty()) fs::remove_all(path_, ec);
}

// Taken by value, so sorting leaves the caller's figures in order. {4, 1, 3, 2} gives (2 + 3) / 2
// = 2.5, and an empty list 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

}  // namespace bench
