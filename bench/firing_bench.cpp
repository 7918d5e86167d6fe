// Firing: the cost per fired action of an update against the two signals called directly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "bench_fakes.h"

namespace {

using namespace vesk::input;
using bench::KeyboardBank;

// Which bindings fire in a frame: one in ten (at least one), a different one of each ten every frame.
struct FiringPattern {
    explicit FiringPattern(std::size_t count) : firing(std::max<std::size_t>(1, count / 10)), stride(count / firing) {}
    template <typename F>
    void forEach(std::size_t frame, F f) const {
        for (std::size_t j = 0; j < firing; ++j) f(j * stride + frame % stride);
    }
    std::size_t firing;
    std::size_t stride;
};

// Measured within one run, frame against frame: a frame in which a tenth of the keys go down
// against the frame before it, in which the keys pressed before were let go and nothing fired.
// Both frames evaluate every binding in the same cache state, so their difference is the firing
// (queueing the result and calling both subscribers), free of the drift between separate cases.
void Update_Firing(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const FiringPattern pattern(count);
    KeyboardBank bank(count);
    ActionMap map;
    bench::bindPressedKeys(map, bank, count);
    long calls = 0;
    bench::subscribeCounting(map, count, calls);
    map.start();
    using Clock = std::chrono::steady_clock;
    Clock::duration difference{};
    std::size_t frame = 0;
    // One quiet frame, then one firing frame; returns how much longer the firing frame took.
    auto pairOfFrames = [&] {
        pattern.forEach(frame, [&](std::size_t i) { bank.set(i, false); });
        const auto t0 = Clock::now();
        map.update();
        const auto t1 = Clock::now();
        pattern.forEach(++frame, [&](std::size_t i) { bank.set(i, true); });
        const auto t2 = Clock::now();
        map.update();
        const auto t3 = Clock::now();
        return (t3 - t2) - (t1 - t0);
    };
    for (int warm = 0; warm < 3; ++warm) pairOfFrames();
    calls = 0;
    {
        bench::AllocationMeter meter(state, 2.0);
        for (auto _ : state) difference += pairOfFrames();
    }
    const double iterations = static_cast<double>(state.iterations());
    const double nanoseconds = std::chrono::duration<double, std::nano>(difference).count();
    state.counters["fired"] = benchmark::Counter(static_cast<double>(calls) / 2.0 / iterations);
    state.counters["per_fired_ns"] = benchmark::Counter(nanoseconds / iterations / static_cast<double>(pattern.firing));
}

using VoidSignal = Signal<void()>;
using ResultSignal = Signal<void(const ActionMap::ActionResult&)>;

// What one action's subscribers are in the update cases.
template <typename V, typename R>
void connectCounting(V& voidSignal, R& resultSignal, long& calls) {
    voidSignal.connect([&calls] { ++calls; });
    resultSignal.connect([&calls](const ActionMap::ActionResult& r) { calls += r.id.id() != 0; });
}

// The hot floor: one action's two signals, one subscriber each, called with a result built once.
template <typename V, typename R>
void signalFloor(benchmark::State& state) {
    V voidSignal;
    R resultSignal;
    long calls = 0;
    connectCounting(voidSignal, resultSignal, calls);
    const ActionMap::ActionResult result{bench::actionIds(1)[0], {1.0f, 0.0f, 0.0f}};
    bench::AllocationMeter meter(state);
    for (auto _ : state) {
        voidSignal();
        resultSignal(result);
    }
    benchmark::DoNotOptimize(calls);
}

void Floor_Signals(benchmark::State& state) { signalFloor<VoidSignal, ResultSignal>(state); }

// Not a floor: Boost's default mutex, which the library's signal type leaves out.
void Explain_SignalsWithMutex(benchmark::State& state) {
    signalFloor<boost::signals2::signal<void()>, boost::signals2::signal<void(const ActionMap::ActionResult&)>>(state);
}

// The cold floor: one pair of signals per action for N actions, fired in the update's pattern, so
// that each pair is as far out of the caches as the update finds it.
void Floor_ColdSignals(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const FiringPattern pattern(count);
    struct Pair {
        explicit Pair(const ActionId& id) : result{id, {1.0f, 0.0f, 0.0f}} {}
        VoidSignal voidSignal;
        ResultSignal resultSignal;
        ActionMap::ActionResult result;
    };
    std::vector<std::unique_ptr<Pair>> pairs;
    long calls = 0;
    for (std::size_t i = 0; i < count; ++i) {
        pairs.push_back(std::make_unique<Pair>(bench::actionIds(count)[i]));
        connectCounting(pairs.back()->voidSignal, pairs.back()->resultSignal, calls);
    }
    std::size_t frame = 0;
    for (auto _ : state) {
        pattern.forEach(frame++, [&](std::size_t i) {
            Pair& pair = *pairs[i];
            pair.voidSignal();
            pair.resultSignal(pair.result);
        });
    }
    state.counters["fired"] = benchmark::Counter(static_cast<double>(pattern.firing));
    benchmark::DoNotOptimize(calls);
}

}  // namespace

BENCHMARK(Update_Firing)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(Floor_Signals);
BENCHMARK(Floor_ColdSignals)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(Explain_SignalsWithMutex);
