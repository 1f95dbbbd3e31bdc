#pragma once
// Runs work(0) .. work(count - 1) spread over the machine's cores, and returns when all are done.
// The workers are SDL threads, so SDL's per-thread state (its error text) is freed with them.

#include <cstddef>
#include <functional>

namespace vel {

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& work, std::size_t minPerThread = 2);

}  // namespace vel
