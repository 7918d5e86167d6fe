// Counts heap allocations through a replaced global operator new.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>

namespace bench {

struct AllocationCount {
    std::size_t allocations = 0;  ///< calls of operator new
    std::size_t liveBytes = 0;    ///< bytes held right now, as the allocator rounds them
};

/// What has been allocated since the program started.
AllocationCount allocationsSoFar();

/// Reports, as the counter `allocs`, the allocations per iteration made while it lives, divided
/// further by `callsPerIteration` when an iteration makes several calls of what is measured.
class AllocationMeter {
public:
    explicit AllocationMeter(benchmark::State& state, double callsPerIteration = 1.0)
        : m_state(state), m_calls(callsPerIteration), m_start(allocationsSoFar().allocations) {}
    AllocationMeter(const AllocationMeter&) = delete;
    AllocationMeter& operator=(const AllocationMeter&) = delete;
    ~AllocationMeter() {
        const double made = static_cast<double>(allocationsSoFar().allocations - m_start);
        const double calls = static_cast<double>(m_state.iterations()) * m_calls;
        m_state.counters["allocs"] = benchmark::Counter(calls > 0 ? made / calls : 0.0);
    }

private:
    benchmark::State& m_state;
    double m_calls;
    std::size_t m_start;
};

}  // namespace bench
