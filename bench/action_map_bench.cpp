// bench/action_map_bench.cpp
// ActionMap::update against plain loops over the same device calls, quiet and firing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "bench_fakes.h"

namespace {

using namespace vesk::input;
using bench::KeyboardBank;

// N identifiers of the benchmark's own, registered once.
const std::vector<ActionId>& actions(std::size_t count) {
    static std::vector<ActionId> ids;
    while (ids.size() < count)
        ids.emplace_back(50000 + static_cast<unsigned int>(ids.size()), "bench_" + std::to_string(ids.size()));
    return ids;
}

// Reports allocations per iteration over the timed loop.
struct AllocationMeter {
    explicit AllocationMeter(benchmark::State& s) : state(s), start(bench::allocationsSoFar().allocations) {}
    ~AllocationMeter() {
        const double made = static_cast<double>(bench::allocationsSoFar().allocations - start);
        state.counters["allocs"] = benchmark::Counter(made / static_cast<double>(state.iterations()));
    }
    benchmark::State& state;
    std::size_t start;
};

void bindPressed(ActionMap& map, KeyboardBank& bank, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        map.reg(actions(count)[i],
                new KeyboardActionCondition(bank.keyboardOf(i), KeyboardBank::keyOf(i), KAM_PRESSED));
}

// Gives every action one argument-less and one result subscriber, both counting into `calls`.
void subscribeAll(ActionMap& map, std::size_t count, long& calls) {
    for (std::size_t i = 0; i < count; ++i) {
        map.subscribeToActionIdV(actions(count)[i], [&calls] { ++calls; });
        map.subscribeToActionIdR(actions(count)[i],
                                 [&calls](const ActionMap::ActionResult& r) { calls += r.id.id() != 0; });
    }
}

// a. Nothing held: every binding is evaluated and nothing fires.
void Update_Quiet(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    KeyboardBank bank(count);
    ActionMap map;
    bindPressed(map, bank, count);
    map.start();
    map.update();
    AllocationMeter meter(state);
    for (auto _ : state) map.update();
}

// Floor a: the device calls and compares that the update cannot avoid.
void Floor_KeyLoop(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    KeyboardBank bank(count);
    struct Record {
        const KeyboardDevice* keyboard;
        KeyCode key;
        bool last;
    };
    std::vector<Record> records;
    for (std::size_t i = 0; i < count; ++i) records.push_back({bank.keyboardOf(i), KeyboardBank::keyOf(i), false});
    AllocationMeter meter(state);
    for (auto _ : state) {
        int changed = 0;
        for (Record& r : records) {
            const bool down = r.keyboard->isKeyDown(r.key);
            if (down != r.last) {
                r.last = down;
                ++changed;
            }
        }
        benchmark::DoNotOptimize(changed);
    }
}

// Floor a2: the same conditions called through their interface, from a plain vector.
void Floor_ConditionLoop(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    KeyboardBank bank(count);
    std::vector<vesk::SharedPtr<ActionCondition>> conditions;
    for (std::size_t i = 0; i < count; ++i)
        conditions.emplace_back(new KeyboardActionCondition(bank.keyboardOf(i), KeyboardBank::keyOf(i), KAM_PRESSED));
    AllocationMeter meter(state);
    for (auto _ : state) {
        int held = 0;
        for (const auto& c : conditions) held += (*c)().first;
        benchmark::DoNotOptimize(held);
    }
}

// b. 1 % of the bindings (at least one) pressed anew each frame, every action subscribed twice.
void Update_Firing(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::size_t firing = std::max<std::size_t>(1, count / 100), stride = count / firing;
    KeyboardBank bank(count);
    ActionMap map;
    bindPressed(map, bank, count);
    long calls = 0;
    subscribeAll(map, count, calls);
    map.start();
    std::size_t frame = 0;
    auto play = [&] {
        for (std::size_t j = 0; j < firing; ++j) {
            const std::size_t previous = j * stride + (frame + stride - 1) % stride, next = j * stride + frame % stride;
            bank.set(previous, false);
            bank.set(next, true);
        }
        ++frame;
        map.update();
    };
    for (int warm = 0; warm < 3; ++warm) play();
    calls = 0;
    {
        AllocationMeter meter(state);
        for (auto _ : state) play();
    }
    state.counters["fired"] =
        benchmark::Counter(static_cast<double>(calls) / 2.0 / static_cast<double>(state.iterations()));
}

// Floor b: one action's two signals, one subscriber each, called directly.
template <typename VoidSignal, typename ResultSignal>
void signalFloor(benchmark::State& state) {
    VoidSignal voidSignal;
    ResultSignal resultSignal;
    long calls = 0;
    voidSignal.connect([&calls] { ++calls; });
    resultSignal.connect([&calls](const ActionMap::ActionResult& r) { calls += r.id.id() != 0; });
    const ActionId& id = actions(1)[0];
    AllocationMeter meter(state);
    for (auto _ : state) {
        voidSignal();
        const ActionMap::ActionResult result{id, {1.0f, 0.0f, 0.0f}};
        resultSignal(result);
    }
    benchmark::DoNotOptimize(calls);
}

void Floor_Signals(benchmark::State& state) {
    signalFloor<Signal<void()>, Signal<void(const ActionMap::ActionResult&)>>(state);
}

void Floor_SignalsWithMutex(benchmark::State& state) {
    signalFloor<boost::signals2::signal<void()>, boost::signals2::signal<void(const ActionMap::ActionResult&)>>(state);
}

// Not a floor: the same two signals, but one pair per action for N actions, each fired once every
// N/k calls as the firing case fires them, so that their cache state matches the update's.
void Explain_ColdSignals(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::size_t firing = std::max<std::size_t>(1, count / 100), stride = count / firing;
    struct Pair {
        Signal<void()> voidSignal;
        Signal<void(const ActionMap::ActionResult&)> resultSignal;
    };
    std::vector<std::unique_ptr<Pair>> pairs;
    long calls = 0;
    for (std::size_t i = 0; i < count; ++i) {
        pairs.push_back(std::make_unique<Pair>());
        pairs.back()->voidSignal.connect([&calls] { ++calls; });
        pairs.back()->resultSignal.connect([&calls](const ActionMap::ActionResult& r) { calls += r.id.id() != 0; });
    }
    const ActionId& id = actions(1)[0];
    std::size_t frame = 0;
    for (auto _ : state) {
        for (std::size_t j = 0; j < firing; ++j) {
            Pair& pair = *pairs[j * stride + frame % stride];
            pair.voidSignal();
            const ActionMap::ActionResult result{id, {1.0f, 0.0f, 0.0f}};
            pair.resultSignal(result);
        }
        ++frame;
    }
    state.counters["fired"] = benchmark::Counter(static_cast<double>(firing));
    benchmark::DoNotOptimize(calls);
}

// Not a floor: the cost of firing measured within one run, as the difference between a frame in
// which 1 % of the keys go down and the frame before it, in which they were let go and nothing
// fired. Both frames evaluate every binding in the same cache state, so the difference is the
// firing alone, free of the run-to-run noise that separates the two cases above.
void Explain_PairedFiring(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::size_t firing = std::max<std::size_t>(1, count / 100), stride = count / firing;
    KeyboardBank bank(count);
    ActionMap map;
    bindPressed(map, bank, count);
    long calls = 0;
    subscribeAll(map, count, calls);
    map.start();
    using Clock = std::chrono::steady_clock;
    Clock::duration difference{};
    std::size_t frame = 0;
    for (auto _ : state) {
        for (std::size_t j = 0; j < firing; ++j) bank.set(j * stride + frame % stride, false);
        const auto t0 = Clock::now();
        map.update();
        const auto t1 = Clock::now();
        ++frame;
        for (std::size_t j = 0; j < firing; ++j) bank.set(j * stride + frame % stride, true);
        const auto t2 = Clock::now();
        map.update();
        const auto t3 = Clock::now();
        difference += (t3 - t2) - (t1 - t0);
    }
    const double nanoseconds = std::chrono::duration<double, std::nano>(difference).count();
    state.counters["per_fired_ns"] =
        benchmark::Counter(nanoseconds / static_cast<double>(state.iterations()) / static_cast<double>(firing));
    benchmark::DoNotOptimize(calls);
}

}  // namespace

BENCHMARK(Explain_PairedFiring)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(Explain_ColdSignals)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(Update_Quiet)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(Floor_KeyLoop)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(Floor_ConditionLoop)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(Update_Firing)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(Floor_Signals);
BENCHMARK(Floor_SignalsWithMutex);
