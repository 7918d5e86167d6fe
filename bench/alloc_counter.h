// bench/alloc_counter.h
// Counts heap allocations through a replaced global operator new.
#pragma once

#include <cstddef>

namespace bench {

struct AllocationCount {
    std::size_t allocations = 0;  ///< calls of operator new
    std::size_t liveBytes = 0;    ///< bytes held right now, as the allocator rounds them
};

/// What has been allocated since the program started.
AllocationCount allocationsSoFar();

}  // namespace bench
