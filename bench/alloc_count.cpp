// Counting replacements of the global operator new / delete, for allocations-per-frame figures.

#include "alloc_count.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Only ever grows, since the deletes below do not touch it, so callers take the difference of two
// readings. Relaxed order is enough because no other data is published through it. Its constructor
// is constexpr, so it is ready even for allocations made while other static objects are being
// built.
std::atomic<std::uint64_t> gAllocs{0};

void* allocate(std::size_t n) {
    gAllocs.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the loop would take for lack of memory, while operator new
    // has to give a real pointer.
    if (n == 0) n = 1;
    for (;;) {
        if (void* p = std::malloc(n)) return p;
        // Fetched again each round because a handler may install another one or remove itself; the
        // loop ends on success, without a handler, or when the handler throws.
        std::new_handler h = std::get_new_handler();
        if (!h) throw std::bad_alloc();
        h();
    }
}

void* allocateAligned(std::size_t n, std::align_val_t al) {
    gAllocs.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(al);
    // aligned_alloc wants a multiple of the alignment: 40 bytes at 32 give 71 / 32 * 32 = 64. Zero
    // stays 0, so the call below asks for one whole unit instead.
    const std::size_t size = (n + a - 1) / a * a;
    for (;;) {
        if (void* p = std::aligned_alloc(a, size == 0 ? a : size)) return p;
        std::new_handler h = std::get_new_handler();
        if (!h) throw std::bad_alloc();
        h();
    }
}

}  // namespace

namespace bench {
std::uint64_t allocationCount() { return gAllocs.load(std::memory_order_relaxed); }
}  // namespace bench

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }

// Memory from both malloc and aligned_alloc goes back through free, so all these forms ignore size
// and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
