// Action states: what an update pays per action whose phases are subscribed, against the same map
// with no state asked for, and what one state query costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "alloc_counter.h"
#include "bench_fakes.h"
#include "floors.h"
#include "turns.h"

namespace {

using namespace vesk::input;
using bench::Clock;
using bench::KeyboardBank;

// Two maps over the same keys, pressed-mode bindings, one action per key: one map no one asks
// about, one whose every action's state was asked for once (range(1) 0) or has a phase subscriber
// (1). Each frame a tenth of the keys go down
// (a different tenth each frame) and last frame's go up, so that the tracked map starts, performs
// and ends a tenth of its actions every frame. Both maps are updated every frame, taking turns at
// going first; the difference, per action, is what tracking costs.
void State_UpdateTracked(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::size_t stride = std::max<std::size_t>(1, std::min<std::size_t>(10, count));
    KeyboardBank bank(count);
    ActionMap plain, tracked;
    bench::bindPressedKeys(plain, bank, count);
    bench::bindPressedKeys(tracked, bank, count);
    long phases = 0, told = 0;
    // The list may hold more identifiers than `count`, for other cases.
    const std::vector<ActionId>& ids = bench::actionIds(count);
    const bool subscribed = state.range(1) != 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (subscribed) {
            tracked.subscribeToActionPhase(ids[i], [&phases, &told](ActionPhase, const ActionState& s) {
                phases += s.frames;
                ++told;
            });
        } else {
            benchmark::DoNotOptimize(tracked.getState(ids[i]));
        }
    }
    plain.start();
    tracked.start();
    std::size_t frame = 0;
    Clock::duration difference{}, trackedTime{}, plainTime{};
    auto oneFrame = [&] {
        for (std::size_t i = frame % stride; i < count; i += stride) bank.set(i, false);
        ++frame;
        for (std::size_t i = frame % stride; i < count; i += stride) bank.set(i, true);
        const bench::TurnTimes times = bench::timeInTurns(
            frame % 2 == 0, [&] { tracked.update(); }, [&] { plain.update(); });
        trackedTime += times.measured;
        plainTime += times.reference;
        return times.measured - times.reference;
    };
    for (int warm = 0; warm < 20; ++warm) oneFrame();
    phases = 0;
    told = 0;
    trackedTime = plainTime = Clock::duration{};
    {
        bench::AllocationMeter meter(state, 2.0);
        for (auto _ : state) difference += oneFrame();
    }
    const double iterations = static_cast<double>(state.iterations());
    const double nanoseconds = std::chrono::duration<double, std::nano>(difference).count();
    state.counters["per_action_ns"] = benchmark::Counter(nanoseconds / iterations / static_cast<double>(count));
    // Phases told per frame, so that a run that tells none shows.
    state.counters["phases"] = benchmark::Counter(static_cast<double>(phases) / iterations);
    state.counters["tracked_ns"] =
        benchmark::Counter(std::chrono::duration<double, std::nano>(trackedTime).count() / iterations);
    state.counters["plain_ns"] =
        benchmark::Counter(std::chrono::duration<double, std::nano>(plainTime).count() / iterations);
    state.counters["events"] = benchmark::Counter(static_cast<double>(told) / iterations);
}

// `getState` for every action of the map in turn, each already tracked, a tenth of them held.
void State_Query(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    KeyboardBank bank(count);
    ActionMap map;
    bench::bindPressedKeys(map, bank, count);
    // The list may hold more identifiers than `count`, for other cases.
    const std::vector<ActionId> ids(bench::actionIds(count).begin(),
                                    bench::actionIds(count).begin() + static_cast<long>(count));
    for (std::size_t i = 0; i < count; ++i) {
        benchmark::DoNotOptimize(map.getState(ids[i]));
        bank.set(i, i % 10 == 0);
    }
    map.start();
    map.update();
    bench::AllocationMeter meter(state, static_cast<double>(count));
    for (auto _ : state) {
        for (const ActionId& id : ids) benchmark::DoNotOptimize(map.getState(id));
    }
}

// The floor of `State_Query`: the same fields read from a plain array of states, one per action,
// a tenth of them held.
void Floor_StateArray(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<ActionState> states(count);
    for (std::size_t i = 0; i < count; ++i) {
        states[i].bound = true;
        states[i].held = states[i].active = i % 10 == 0;
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i) benchmark::DoNotOptimize(bench::stateFromArray(states, i));
    }
}

// Two maps of N pressed-key actions, nothing held: one whose every action's state was asked for
// (range(1) 0) or has a phase subscriber (1), one with none. The ratio of their updates, taken in
// turns, is what keeping states costs a quiet map.
void State_Quiet(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    KeyboardBank bank(count);
    ActionMap plain, kept;
    bench::bindPressedKeys(plain, bank, count);
    bench::bindPressedKeys(kept, bank, count);
    const std::vector<ActionId>& ids = bench::actionIds(count);
    long phases = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (state.range(1) != 0) {
            kept.subscribeToActionPhase(ids[i], [&phases](ActionPhase, const ActionState&) { ++phases; });
        } else {
            benchmark::DoNotOptimize(kept.getState(ids[i]));
        }
    }
    plain.start();
    kept.start();
    Clock::duration keptTime{}, plainTime{};
    std::size_t frame = 0;
    auto oneFrame = [&] {
        const bench::TurnTimes times = bench::timeInTurns(
            ++frame % 2 == 0, [&] { kept.update(); }, [&] { plain.update(); });
        keptTime += times.measured;
        plainTime += times.reference;
    };
    for (int warm = 0; warm < 20; ++warm) oneFrame();
    keptTime = plainTime = Clock::duration{};
    {
        bench::AllocationMeter meter(state, 2.0);
        for (auto _ : state) oneFrame();
    }
    state.counters["ratio"] = benchmark::Counter(std::chrono::duration<double>(keptTime).count() /
                                                 std::chrono::duration<double>(plainTime).count());
    state.counters["phases"] = benchmark::Counter(static_cast<double>(phases));
}

// What one phase costs at the least: a signal of the phases' type with one subscriber, called
// with a state built once, the subscriber doing what `State_UpdateTracked`'s do.
void Floor_PhaseSignal(benchmark::State& state) {
    Signal<void(ActionPhase, const ActionState&)> signal;
    long frames = 0;
    signal.connect([&frames](ActionPhase, const ActionState& s) { frames += s.frames; });
    ActionState given;
    given.frames = 1;
    for (auto _ : state) {
        signal(AP_PERFORMED, given);
        benchmark::DoNotOptimize(frames);
    }
}

}  // namespace

BENCHMARK(Floor_StateArray)->Arg(256)->Arg(4096);
BENCHMARK(State_Quiet)->Args({256, 0})->Args({4096, 0})->Args({256, 1})->Args({4096, 1});
BENCHMARK(Floor_PhaseSignal);
BENCHMARK(State_UpdateTracked)->Args({256, 0})->Args({4096, 0})->Args({256, 1})->Args({4096, 1});
BENCHMARK(State_Query)->Arg(256)->Arg(4096);
