#pragma once
// Running the velmora program from a test, as a person or a script would: its exit status and
// everything it printed, always within a deadline.
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace velrun {

// A file's bytes, whole (empty when there is none), and a file made of `bytes`.
inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
inline void spill(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

struct RunResult {
    int status = -1;         // exit status; -1 when it did not exit (killed)
    bool timedOut = false;   // runProgram only
    long peakKiB = 0;        // runProgram only
    std::string output;      // stdout and stderr
    double seconds = 0;
};

// The game with `args` as a shell would split them; `env` goes before the program, for example
// "env -u DISPLAY". Killed after 20 s, and then the status is -1.
inline RunResult runVelmora(const std::string& args, const std::string& env = "") {
    const auto start = std::chrono::steady_clock::now();
    const std::string cmd = env + " timeout -s KILL 20 " + std::string(VELMORA_BINARY) + " " + args + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) r.output.append(buf.data(), n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return r;
}

// Any program, `argv[0]` its path, with the test's own environment (its drivers, the sanitizers'
// settings) and `env` over it: "NAME=value" sets, a bare "NAME" unsets. Output goes through
// `outFile`. Killed after `limitSeconds`; with `signal`, that signal is sent after half a second
// and the program then has 2 s to end. Reports its peak memory.
inline RunResult runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                            const std::filesystem::path& outFile, double limitSeconds = 10.0, int signal = 0) {
    RunResult r;
    std::vector<std::string> merged;
    auto nameOf = [](const std::string& e) { return e.substr(0, e.find('=')); };
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const auto& o : env) replaced = replaced || nameOf(o) == nameOf(entry);
        if (!replaced) merged.push_back(entry);
    }
    for (const auto& o : env)
        if (o.find('=') != std::string::npos) merged.push_back(o);
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : merged) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (spawned != 0) return r;
    int st = 0;
    struct rusage ru {};
    bool signalled = false;
    for (;;) {
        if (::wait4(pid, &st, WNOHANG, &ru) == pid) break;
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (signal != 0 && !signalled && now > 0.5) {
            ::kill(pid, signal);
            signalled = true;
            limitSeconds = now + 2.0;   // it must end promptly now
        }
        if (now > limitSeconds) {
            r.timedOut = true;
            ::kill(pid, SIGKILL);
            ::wait4(pid, &st, 0, &ru);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.peakKiB = ru.ru_maxrss;
    r.output = slurp(outFile);
    return r;
}

// The lines of `out` that start with `prefix`.
inline std::vector<std::string> linesStarting(const std::string& out, const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

// How many of the program's own error lines `out` holds.
inline int velmoraLines(const std::string& out) { return static_cast<int>(linesStarting(out, "velmora:").size()); }

}  // namespace velrun
