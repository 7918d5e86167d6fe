// Updates over N gamepad button and axis conditions, held to the same update over N key
// conditions and, for axes, to minimal axis conditions of the benchmark's own.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "bench_fakes.h"
#include "floors.h"

namespace {

using namespace vesk::input;

constexpr float kDeadZone = 0.2f;

// The update over N conditions made by `make` from a bank's gamepad and control, nothing held.
template <typename Make>
void quietUpdate(benchmark::State& state, std::size_t perPad, Make make, bool features = false) {
    const auto count = static_cast<std::size_t>(state.range(0));
    bench::GamepadBank bank(count, perPad, features);
    ActionMap map;
    for (std::size_t i = 0; i < count; ++i)
        map.reg(bench::actionIds(count)[i], make(bank.gamepadOf(i), bank.controlOf(i)));
    map.start();
    map.update();
    bench::AllocationMeter meter(state);
    for (auto _ : state) map.update();
}

// As `Update_Quiet`, whose figures at the same N are this case's floor.
void Update_GamepadQuiet(benchmark::State& state) {
    quietUpdate(state, 16, [](JoystickDevice* pad, unsigned int button) {
        return new JoystickButtonActionCondition(pad, button, KAM_PRESSED);
    });
}

// The same over pads that offer every pad feature (type, player index, light, rumble, motion)
// and use none: `Update_GamepadQuiet/N` is its floor, since features unused must cost nothing.
void Update_FeaturePadQuiet(benchmark::State& state) {
    quietUpdate(
        state, 16,
        [](JoystickDevice* pad, unsigned int button) {
            return new JoystickButtonActionCondition(pad, button, KAM_PRESSED);
        },
        true);
}

// Every axis at rest: each binding reads its axis and stays inside its dead zone.
void Update_PadAxisQuiet(benchmark::State& state) {
    quietUpdate(state, 6, [](JoystickDevice* pad, unsigned int axis) {
        return new JoystickAxisActionCondition(pad, axis, AXD_POSITIVE, kDeadZone, KAM_PRESSED);
    });
}

// The floor: a minimal virtual axis condition per binding, one getAxis and one compare.
void Floor_MinimalAxisConditions(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    bench::GamepadBank bank(count, 6);
    std::vector<std::unique_ptr<bench::MinimalCondition>> conditions;
    for (std::size_t i = 0; i < count; ++i)
        conditions.push_back(bench::makeMinimalAxisCondition(bank.gamepadOf(i), bank.controlOf(i), kDeadZone));
    for (auto _ : state) benchmark::DoNotOptimize(bench::minimalConditionLoop(conditions));
}

}  // namespace

BENCHMARK(Update_GamepadQuiet)->Arg(256)->Arg(4096);
BENCHMARK(Update_FeaturePadQuiet)->Arg(256)->Arg(4096);
BENCHMARK(Update_PadAxisQuiet)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(Floor_MinimalAxisConditions)->Arg(16)->Arg(256)->Arg(4096);
