// ActionMap::update with nothing held, against the floors of the benchmark's own, N = 16 to 65536.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "bench_fakes.h"
#include "floors.h"

namespace {

using namespace vesk::input;
using bench::KeyboardBank;

// Every binding evaluated, nothing held, nothing fired.
void Update_Quiet(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    KeyboardBank bank(count);
    ActionMap map;
    bench::bindPressedKeys(map, bank, count);
    map.start();
    map.update();
    bench::AllocationMeter meter(state);
    for (auto _ : state) map.update();
}

// Floor a: a virtual isKeyDown and a compare per binding.
void Floor_KeyLoop(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    KeyboardBank bank(count);
    std::vector<bench::KeyRecord> records;
    for (std::size_t i = 0; i < count; ++i) records.push_back({bank.keyboardOf(i), KeyboardBank::keyOf(i), false});
    for (auto _ : state) benchmark::DoNotOptimize(bench::keyLoop(records.data(), records.size()));
}

// Calls N conditions, made by `make` from a keyboard and a key, through `loop` in another unit.
template <typename Condition, typename Make, typename Loop>
void conditionLoop(benchmark::State& state, Make make, Loop loop) {
    const auto count = static_cast<std::size_t>(state.range(0));
    KeyboardBank bank(count);
    std::vector<std::unique_ptr<Condition>> conditions;
    for (std::size_t i = 0; i < count; ++i) conditions.push_back(make(bank.keyboardOf(i), KeyboardBank::keyOf(i)));
    for (auto _ : state) benchmark::DoNotOptimize(loop(conditions));
}

// Floor a2: a minimal virtual condition per binding, calling floor a's query.
void Floor_MinimalConditions(benchmark::State& state) {
    conditionLoop<bench::MinimalCondition>(state, bench::makeMinimalKeyCondition, bench::minimalConditionLoop);
}

// Not a floor: floor a2 with each condition followed by a block of its own size, so that the
// conditions lie as far apart as one action's share of the map's memory puts them.
void Explain_SpreadConditions(benchmark::State& state) {
    constexpr std::size_t kActionBytes = 344;  // memory per action, as the memory figures measure it
    const auto count = static_cast<std::size_t>(state.range(0));
    KeyboardBank bank(count);
    std::vector<std::unique_ptr<bench::MinimalCondition>> conditions;
    std::vector<std::unique_ptr<char[]>> gaps;
    conditions.reserve(count);
    gaps.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        conditions.push_back(bench::makeMinimalKeyCondition(bank.keyboardOf(i), KeyboardBank::keyOf(i)));
        gaps.push_back(std::make_unique<char[]>(kActionBytes - 32));
    }
    for (auto _ : state) benchmark::DoNotOptimize(bench::minimalConditionLoop(conditions));
}

// Not a floor: floor a2's logic returning the library's `ActionCondition::Result`.
void Explain_ResultConditions(benchmark::State& state) {
    conditionLoop<ActionCondition>(state, bench::makeResultKeyCondition, bench::resultConditionLoop);
}

// Not a floor: the library's own key conditions called from a plain vector, without the map.
void Explain_LibraryConditions(benchmark::State& state) {
    conditionLoop<ActionCondition>(
        state,
        [](KeyboardDevice* keyboard, KeyCode key) {
            return std::make_unique<KeyboardActionCondition>(keyboard, key, KAM_PRESSED);
        },
        bench::resultConditionLoop);
}

void scale(benchmark::internal::Benchmark* b) {
    for (long n : {16, 64, 256, 1024, 4096, 16384, 65536}) b->Arg(n);
}

}  // namespace

BENCHMARK(Update_Quiet)->Apply(scale);
BENCHMARK(Floor_KeyLoop)->Apply(scale);
BENCHMARK(Floor_MinimalConditions)->Apply(scale);
BENCHMARK(Explain_SpreadConditions)->Arg(4096)->Arg(16384)->Arg(65536);
BENCHMARK(Explain_ResultConditions)->Arg(256)->Arg(4096);
BENCHMARK(Explain_LibraryConditions)->Arg(256)->Arg(4096);
