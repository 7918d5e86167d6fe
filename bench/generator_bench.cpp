// bench/generator_bench.cpp
// The keyboard and mouse generators' updates, nothing changing, against their device calls.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "bench_fakes.h"
#include "far_queries.h"

namespace {

using namespace vesk::input;

void countAllocations(benchmark::State& state, std::size_t start) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench::allocationsSoFar().allocations - start) /
                                                  static_cast<double>(state.iterations()));
}

void KeyboardGenerator_Quiet(benchmark::State& state) {
    const auto keyboard = bench::makeKeyboard();
    KeyboardEventGenerator generator;
    generator.subscribeToKeyDown([](const KeyboardEvent&) {});
    generator.attachDevice(keyboard.get());
    generator.update();
    const std::size_t start = bench::allocationsSoFar().allocations;
    for (auto _ : state) generator.update();
    countAllocations(state, start);
}

// 256 queries and byte compares.
void Floor_KeyboardQueries(benchmark::State& state) {
    const auto keyboard = bench::makeKeyboard();
    const KeyboardDevice* device = keyboard.get();
    bool states[256] = {};
    const std::size_t start = bench::allocationsSoFar().allocations;
    for (auto _ : state) {
        int changed = 0;
        for (int code = 0; code < 256; ++code) {
            const bool down = device->isKeyDown(static_cast<KeyCode>(code));
            if (down != states[code]) {
                states[code] = down;
                ++changed;
            }
        }
        benchmark::DoNotOptimize(changed);
    }
    countAllocations(state, start);
}

void MouseGenerator_Quiet(benchmark::State& state) {
    const auto mouse = bench::makeMouse();
    MouseEventGenerator generator;
    generator.subscribeToMouseMoved([](const vesk::math::Vector3&) {});
    generator.attachDevice(mouse.get());
    generator.update();
    const std::size_t start = bench::allocationsSoFar().allocations;
    for (auto _ : state) generator.update();
    countAllocations(state, start);
}

// One position, one count and three button queries, with their compares.
void Floor_MouseQueries(benchmark::State& state) {
    const auto mouse = bench::makeMouse();
    const MouseDevice* device = mouse.get();
    vesk::math::Vector3 last;
    bool buttons[3] = {};
    const std::size_t start = bench::allocationsSoFar().allocations;
    for (auto _ : state) {
        int changed = 0;
        const vesk::math::Vector3 p = device->getPosition();
        if (p != last) {
            last = p;
            ++changed;
        }
        const unsigned char n = std::min<unsigned char>(device->getNumButtons(), 3);
        for (unsigned char i = 0; i < n; ++i) {
            const bool down = device->isButtonDown(static_cast<MouseButton>(i));
            if (down != buttons[i]) {
                buttons[i] = down;
                ++changed;
            }
        }
        benchmark::DoNotOptimize(changed);
    }
    countAllocations(state, start);
}

// Not a floor: the fixed cost of any call into the shared library (an update with no device,
// which returns at once), to read the generators' ratios against.
void Explain_LibraryCall(benchmark::State& state) {
    MouseEventGenerator generator;
    for (auto _ : state) generator.update();
}

// Not floors: the floors' own loops made from a shared module, as the generators make them.
void Explain_KeyboardQueriesFromLibrary(benchmark::State& state) {
    const auto keyboard = bench::makeKeyboard();
    bool states[256] = {};
    for (auto _ : state) benchmark::DoNotOptimize(bench::keyboardQueriesFromLibrary(*keyboard, states));
}

void Explain_MouseQueriesFromLibrary(benchmark::State& state) {
    const auto mouse = bench::makeMouse();
    vesk::math::Vector3 last;
    bool buttons[3] = {};
    for (auto _ : state) benchmark::DoNotOptimize(bench::mouseQueriesFromLibrary(*mouse, last, buttons));
}

}  // namespace

BENCHMARK(Explain_KeyboardQueriesFromLibrary);
BENCHMARK(Explain_MouseQueriesFromLibrary);
BENCHMARK(Explain_LibraryCall);
BENCHMARK(KeyboardGenerator_Quiet);
BENCHMARK(Floor_KeyboardQueries);
BENCHMARK(MouseGenerator_Quiet);
BENCHMARK(Floor_MouseQueries);
