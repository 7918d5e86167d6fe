// Interactions and composites against the conditions they wrap: what wrapping adds per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "alloc_counter.h"
#include "bench_fakes.h"
#include "turns.h"

#include <vesk/input/composites.h>
#include <vesk/input/interactions.h>

namespace {

using namespace vesk::input;
using bench::Clock;
using bench::KeyboardBank;
using vesk::SharedPtr;

constexpr std::size_t kCount = 256;  // wrappers per frame, enough to time one update over them

// N wrappers bound in one map, one action each, and every condition they wrap bound in another,
// the same objects, each on an action of its own: what the map pays for the conditions alone.
// Each frame updates both maps, so that the difference is the wrapping, measured within one run.
struct WrappedSet {
    explicit WrappedSet(std::size_t keysPerWrapper) : bank(kCount * keysPerWrapper) {}

    SharedPtr<ActionCondition> key(std::size_t binding, KeyboardActionMode mode) {
        SharedPtr<ActionCondition> c(
            new KeyboardActionCondition(bank.keyboardOf(binding), KeyboardBank::keyOf(binding), mode));
        parts.reg(bench::actionIds(binding + 1)[binding], c);
        return c;
    }
    void add(const SharedPtr<ActionCondition>& wrapper) {
        wrappers.reg(bench::actionIds(m_wrappers + 1)[m_wrappers], wrapper);
        ++m_wrappers;
    }
    void start() {
        wrappers.start();
        parts.start();
    }
    // Updates both maps once; returns how much longer the wrappers took. The maps take turns at
    // going first, so that neither always finds the caches warmed by the other.
    Clock::duration frame() {
        m_wrappersFirst = !m_wrappersFirst;
        const bench::TurnTimes times = bench::timeInTurns(
            m_wrappersFirst, [this] { wrappers.update(); }, [this] { parts.update(); });
        return times.measured - times.reference;
    }

    KeyboardBank bank;
    ActionMap wrappers, parts;

private:
    std::size_t m_wrappers = 0;
    bool m_wrappersFirst = false;
};

// Runs frames of a set, nothing held, and reports the extra ns per wrapper per frame. Nothing held
// is the frame that nearly every frame is; with keys held the conditions' own map would fire each
// held one, which the wrappers' map does not, and the difference would no longer be the wrapping.
template <typename Advance>
void runFrames(benchmark::State& state, WrappedSet& set, Advance advance) {
    set.start();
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

BENCHMARK(Composite_Axis);
BENCHMARK(Composite_Vector);
BENCHMARK(Interaction_Hold);
BENCHMARK(Interaction_Chord);
