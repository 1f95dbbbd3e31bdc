#pragma once
// Heap allocations made through operator new in this process (the bench binary replaces it).

#include <cstdint>

namespace bench {

std::uint64_t allocationCount();

}  // namespace bench
