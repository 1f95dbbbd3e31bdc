/*
 * Spreads indexed calls over SDL threads and the calling thread, which all draw from one atomic
 * counter, so a thread with quick items simply takes more of them.
 */
#include "engine/parallel.hpp"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace vel {

namespace {

struct Shared {
    const std::function<void(std::size_t)>* work;
    std::size_t count;
    std::atomic<std::size_t> next{0};
    void run() {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) (*work)(i);
    }
};

int worker(void* data) {
    static_cast<Shared*>(data)->run();
    return 0;
}

}  // namespace

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& work, std::size_t minPerThread) {
    Shared shared;
    shared.work = &work;
    shared.count = count;
#ifdef __EMSCRIPTEN__
    const std::size_t cores = 1;   // one thread in the browser
#else
    const std::size_t cores = static_cast<std::size_t>(std::max(1, SDL_GetCPUCount()));
#endif
    // With 8 cores, 10 items and minPerThread 2, this is min(7, 5) = 5 helpers; a single item gets
    // none.
    const std::size_t helpers = std::min(cores - 1, count / std::max<std::size_t>(1, minPerThread));
    std::vector<SDL_Thread*> threads;
    for (std::size_t k = 0; k < helpers; ++k)
        if (SDL_Thread* t = SDL_CreateThread(worker, "velmora-worker", &shared)) threads.push_back(t);
    shared.run();   // this thread works too; if no helper could start, it does everything
    // The helpers use shared and work through pointers, so they must finish before this frame goes
    // away.
    for (SDL_Thread* t : threads) SDL_WaitThread(t, nullptr);
}

}  // namespace vel
