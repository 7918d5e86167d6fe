// bench/gamepad_bench.cpp
// An update over N gamepad button conditions, held to the same update over N key conditions.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "bench_fakes.h"

namespace {

using namespace vesk::input;

// Nothing held, as `Update_Quiet`, whose figures at the same N are this case's floor.
void Update_GamepadQuiet(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    bench::GamepadBank bank(count);
    ActionMap map;
    for (std::size_t i = 0; i < count; ++i)
        map.reg(bench::actionIds(count)[i],
                new JoystickButtonActionCondition(bank.gamepadOf(i), bench::GamepadBank::buttonOf(i), KAM_PRESSED));
    map.start();
    map.update();
    bench::AllocationMeter meter(state);
    for (auto _ : state) map.update();
}

}  // namespace

BENCHMARK(Update_GamepadQuiet)->Arg(256)->Arg(4096);
