// bench/interaction_bench.cpp
// Interactions and composites against the conditions they wrap: what wrapping adds per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "alloc_counter.h"
#include "bench_fakes.h"
#include "floors.h"

#include <vesk/input/composites.h>
#include <vesk/input/interactions.h>

namespace {

using namespace vesk::input;
using bench::KeyboardBank;
using Clock = std::chrono::steady_clock;
using vesk::SharedPtr;

constexpr std::size_t kCount = 256;  // wrappers per frame, enough to time one walk over them

// N wrappers and, apart, every condition they wrap, the same objects. Each frame walks both, so
// that the difference is the wrapping alone, measured within one run.
struct WrappedSet {
    explicit WrappedSet(std::size_t keysPerWrapper) : bank(kCount * keysPerWrapper) {}

    SharedPtr<ActionCondition> key(std::size_t binding, KeyboardActionMode mode) {
        SharedPtr<ActionCondition> c(
            new KeyboardActionCondition(bank.keyboardOf(binding), KeyboardBank::keyOf(binding), mode));
        inner.push_back(c.get());
        return c;
    }
    void add(SharedPtr<ActionCondition> wrapper) {
        wrappers.push_back(wrapper.get());
        owned.push_back(std::move(wrapper));
    }
    void holdAll(bool held) {
        for (std::size_t i = 0; i < inner.size(); ++i) bank.set(i, held);
    }
    // Evaluates the wrappers and the wrapped conditions once each; returns the extra time. The
    // walks take turns at going first, so that neither always finds the caches warmed by the other.
    Clock::duration frame() {
        m_wrappersFirst = !m_wrappersFirst;
        const Clock::duration first = walk(m_wrappersFirst ? wrappers : inner);
        const Clock::duration second = walk(m_wrappersFirst ? inner : wrappers);
        return m_wrappersFirst ? first - second : second - first;
    }
    static Clock::duration walk(const std::vector<ActionCondition*>& conditions) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(bench::conditionPointerLoop(conditions.data(), conditions.size()));
        return Clock::now() - start;
    }

    KeyboardBank bank;
    std::vector<ActionCondition*> inner, wrappers;
    std::vector<SharedPtr<ActionCondition>> owned;

private:
    bool m_wrappersFirst = false;
};

// Runs frames of a set, every wrapped key held or none (the argument), and reports the extra ns
// per wrapper per frame.
template <typename Advance>
void runFrames(benchmark::State& state, WrappedSet& set, Advance advance) {
    set.holdAll(state.range(0) != 0);
    for (int warm = 0; warm < 3; ++warm) set.frame();
    Clock::duration extra{};
    {
        bench::AllocationMeter meter(state);
        for (auto _ : state) {
            advance();
            extra += set.frame();
        }
    }
    const double ns = std::chrono::duration<double, std::nano>(extra).count();
    state.counters["extra_ns"] =
        benchmark::Counter(ns / static_cast<double>(state.iterations()) / static_cast<double>(kCount));
}

// A hold of half a second on a continuous key, the clock stepping 1/60 s a frame.
void Interaction_Hold(benchmark::State& state) {
    FrameClock clock;
    WrappedSet set(1);
    for (std::size_t i = 0; i < kCount; ++i)
        set.add(SharedPtr<ActionCondition>(new HoldInteraction(set.key(i, KAM_CONTINUOUS), &clock, 0.5)));
    runFrames(state, set, [&] { clock.advance(1.0 / 60.0); });
}

// A chord: a pressed key with a continuous modifier.
void Interaction_Chord(benchmark::State& state) {
    WrappedSet set(2);
    for (std::size_t i = 0; i < kCount; ++i) {
        SharedPtr<ActionCondition> inner = set.key(2 * i, KAM_PRESSED);
        set.add(SharedPtr<ActionCondition>(new ChordInteraction(inner, set.key(2 * i + 1, KAM_CONTINUOUS))));
    }
    runFrames(state, set, [] {});
}

// A 1D axis from two continuous keys.
void Composite_Axis(benchmark::State& state) {
    WrappedSet set(2);
    for (std::size_t i = 0; i < kCount; ++i) {
        SharedPtr<ActionCondition> negative = set.key(2 * i, KAM_CONTINUOUS);
        set.add(SharedPtr<ActionCondition>(new AxisComposite(negative, set.key(2 * i + 1, KAM_CONTINUOUS))));
    }
    runFrames(state, set, [] {});
}

// A 2D vector from four continuous keys.
void Composite_Vector(benchmark::State& state) {
    WrappedSet set(4);
    for (std::size_t i = 0; i < kCount; ++i) {
        SharedPtr<ActionCondition> up = set.key(4 * i, KAM_CONTINUOUS), down = set.key(4 * i + 1, KAM_CONTINUOUS),
                                   left = set.key(4 * i + 2, KAM_CONTINUOUS);
        set.add(SharedPtr<ActionCondition>(new VectorComposite(up, down, left, set.key(4 * i + 3, KAM_CONTINUOUS))));
    }
    runFrames(state, set, [] {});
}

}  // namespace

BENCHMARK(Composite_Axis)->Arg(0)->Arg(1);
BENCHMARK(Composite_Vector)->Arg(0)->Arg(1);
BENCHMARK(Interaction_Hold)->Arg(0)->Arg(1);
BENCHMARK(Interaction_Chord)->Arg(0)->Arg(1);
