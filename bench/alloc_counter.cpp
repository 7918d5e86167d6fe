// The replaced global allocation functions: malloc underneath, with a count of calls and bytes.
#include "alloc_counter.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace {

// Plain globals: the benchmarks run on one thread.
bench::AllocationCount g_count;

// Failure adds nothing to the counts, since they change only once malloc has returned a block.
void* allocate(std::size_t size) {
    // malloc(0) may return null, which would read as failure here, so an empty request takes one
    // byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        ++g_count.allocations;
        // The usable size is added, not `size`, because `release` sees only the pointer and must
        // subtract the same amount.
        g_count.liveBytes += malloc_usable_size(p);
        return p;
    }
    throw std::bad_alloc();
}

void release(void* p) {
    if (p == nullptr) return;
    // The size must be read before the block is freed.
    g_count.liveBytes -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

bench::AllocationCount bench::allocationsSoFar() { return g_count; }

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// The catch turns the exception into null; letting it escape a noexcept function would end the
// program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
