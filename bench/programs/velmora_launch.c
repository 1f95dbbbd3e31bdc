/*
 * velmora_launch PROGRAM [ARG...]: runs PROGRAM once, its output to /dev/null, and prints
 * "STATUS WALL_MS PEAK_KIB": its exit status (128+N when killed by signal N), the wall time from
 * fork to reaping it, and its own peak RSS (ru_maxrss from wait4).
 *
 * Why a separate program: at exec Linux keeps the old address space's high-water mark in the
 * child's ru_maxrss. A child made by posix_spawn or vfork shares its parent's address space up to
 * exec, and one forked from a big process has a copy of its pages, so either way a benchmark
 * process that starts the game itself reads its own RSS, not the game's. Forked from this small
 * program, the floor is this program's few hundred KiB.
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        fputs("usage: velmora_launch PROGRAM [ARG...]\n", stderr);
        return 2;
    }
    struct timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    const pid_t pid = fork();
    if (pid < 0) {
        perror("velmora_launch: fork");
        return 1;
    }
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    struct rusage ru;
    if (wait4(pid, &status, 0, &ru) != pid) {
        perror("velmora_launch: wait4");
        return 1;
    }
    clock_gettime(CLOCK_MONOTONIC, &t1);
    const double ms = (double)(t1.tv_sec - t0.tv_sec) * 1e3 + (double)(t1.tv_nsec - t0.tv_nsec) / 1e6;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    printf("%d %.3f %ld\n", code, ms, ru.ru_maxrss);
    return 0;
}
