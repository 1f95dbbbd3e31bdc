// Cold start: process start to the first rendered frame of scene 0, written as a screenshot.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

extern char** environ;

namespace bench {

namespace {

// Runs the game once with its output to /dev/null; returns the exit status, or -1.
int runOnce(bool helpOnly) {
    const char* full[] = {VELMORA_BINARY, "--headless", "--frames", "1", "--screenshot", "/tmp/x.png", nullptr};
    const char* help[] = {VELMORA_BINARY, "--help", nullptr};
    const char** argv = helpOnly ? help : full;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void run(benchmark::State& state, bool helpOnly) {
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const int rc = runOnce(helpOnly);
        const auto t1 = Clock::now();
        if (rc != 0) {
            state.SkipWithError(("velmora exited with status " + std::to_string(rc)).c_str());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
void BM_ColdStart(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_ColdStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Loading and linking the binary and its libraries only: `velmora --help` stops before SDL starts.
void BM_ProcessBaseline(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_ProcessBaseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

}  // namespace bench
