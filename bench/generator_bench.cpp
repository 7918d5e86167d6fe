// The keyboard and mouse generators' updates, nothing changing, against their device calls made
// from a shared module, as the generators make them from the library.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "alloc_counter.h"
#include "bench_fakes.h"
#include "far_queries.h"

namespace {

using namespace vesk::input;

void KeyboardGenerator_Quiet(benchmark::State& state) {
    const auto keyboard = bench::makeKeyboard();
    KeyboardEventGenerator generator;
    generator.subscribeToKeyDown([](const KeyboardEvent&) {});
    generator.attachDevice(keyboard.get());
    generator.update();
    bench::AllocationMeter meter(state);
    for (auto _ : state) generator.update();
}

// The floor: 256 queries and byte compares, made from a shared module.
void Floor_KeyboardQueriesFromModule(benchmark::State& state) {
    const auto keyboard = bench::makeKeyboard();
    bool states[256] = {};
    for (auto _ : state) benchmark::DoNotOptimize(bench::keyboardQueriesFromLibrary(*keyboard, states));
}

void MouseGenerator_Quiet(benchmark::State& state) {
    const auto mouse = bench::makeMouse();
    MouseEventGenerator generator;
    generator.subscribeToMouseMoved([](const vesk::math::Vector3&) {});
    generator.attachDevice(mouse.get());
    generator.update();
    bench::AllocationMeter meter(state);
    for (auto _ : state) generator.update();
}

// The floor: one position, one count and three button queries with their compares, from a module.
void Floor_MouseQueriesFromModule(benchmark::State& state) {
    const auto mouse = bench::makeMouse();
    vesk::math::Vector3 last;
    bool buttons[3] = {};
    for (auto _ : state) benchmark::DoNotOptimize(bench::mouseQueriesFromLibrary(*mouse, last, buttons));
}

// Not a floor: the keyboard floor's loop compiled into the program that defines the devices.
void Explain_KeyboardQueriesInProgram(benchmark::State& state) {
    const auto keyboard = bench::makeKeyboard();
    const KeyboardDevice* device = keyboard.get();
    bool states[256] = {};
    for (auto _ : state) {
        int changed = 0;
        for (int code = 0; code < 256; ++code) {
            const bool down = device->isKeyDown(static_cast<KeyCode>(code));
            if (down == states[code]) continue;
            states[code] = down;
            ++changed;
        }
        benchmark::DoNotOptimize(changed);
    }
}

// Not a floor: the fixed cost of any call into the shared library (an update with no device,
// which returns at once).
void Explain_LibraryCall(benchmark::State& state) {
    MouseEventGenerator generator;
    for (auto _ : state) generator.update();
}

}  // namespace

BENCHMARK(KeyboardGenerator_Quiet);
BENCHMARK(Floor_KeyboardQueriesFromModule);
BENCHMARK(MouseGenerator_Quiet);
BENCHMARK(Floor_MouseQueriesFromModule);
BENCHMARK(Explain_KeyboardQueriesInProgram);
BENCHMARK(Explain_LibraryCall);
