// A layered update over K maps against the sum of the same maps' own updates.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "bench_fakes.h"
#include "turns.h"

#include <vesk/input/action_map_layers.h>

namespace {

using namespace vesk::input;
using bench::Clock;
using bench::KeyboardBank;

constexpr std::size_t kLayers = 3;      // gameplay, vehicle, menu
constexpr std::size_t kBindings = 256;  // per layer

// Three layers of 256 key bindings each, nothing held. With argument 0 every layer watches keys
// of its own and nothing is consumed; with 1 they all watch the same keys, so that every binding
// below the top layer is blocked. Each frame updates the layers once and each map once by itself,
// the two taking turns at going first; the difference is what layering adds per frame.
void Layers_Update(benchmark::State& state) {
    const bool shared = state.range(0) != 0;
    KeyboardBank bank(shared ? kBindings : kLayers * kBindings);
    std::vector<std::unique_ptr<ActionMap>> maps;
    ActionMapLayers layers;
    for (std::size_t layer = 0; layer < kLayers; ++layer) {
        maps.push_back(std::make_unique<ActionMap>());
        for (std::size_t i = 0; i < kBindings; ++i) {
            const std::size_t key = shared ? i : layer * kBindings + i;
            maps.back()->reg(bench::actionIds(kBindings)[i],
                             new KeyboardActionCondition(bank.keyboardOf(key), KeyboardBank::keyOf(key), KAM_PRESSED));
        }
        maps.back()->start();
        layers.add(*maps.back(), static_cast<int>(10 * layer));
    }
    const std::function<void()> layered = [&] { layers.update(); };
    const std::function<void()> apart = [&] {
        for (const auto& map : maps) map->update();
    };
    bool layersFirst = false;
    auto frame = [&] {
        layersFirst = !layersFirst;
        const bench::TurnTimes times = bench::timeInTurns(layersFirst, layered, apart);
        return times.measured - times.reference;
    };
    for (int warm = 0; warm < 3; ++warm) frame();
    Clock::duration extra{};
    {
        bench::AllocationMeter meter(state);
        for (auto _ : state) extra += frame();
    }
    state.counters["extra_ns"] = benchmark::Counter(std::chrono::duration<double, std::nano>(extra).count() /
                                                    static_cast<double>(state.iterations()));
}

// Three small maps, as a game's gameplay, vehicle and menu are: 16 key bindings each, nothing
// held, the keys of their own (argument 0) or shared, so that the top map blocks the others (1).
// Layers_Small updates them as layers, Layers_SmallApart each by itself; the ratio of the two is
// what layering costs at the size where its own work weighs most.
struct SmallMaps {
    static constexpr std::size_t kSmall = 16;
    explicit SmallMaps(bool shared) : bank(shared ? kSmall : kLayers * kSmall) {
        for (std::size_t layer = 0; layer < kLayers; ++layer) {
            maps.push_back(std::make_unique<ActionMap>());
            for (std::size_t i = 0; i < kSmall; ++i) {
                const std::size_t key = shared ? i : layer * kSmall + i;
                maps.back()->reg(
                    bench::actionIds(kSmall)[i],
                    new KeyboardActionCondition(bank.keyboardOf(key), KeyboardBank::keyOf(key), KAM_PRESSED));
            }
            maps.back()->start();
            layers.add(*maps.back(), static_cast<int>(10 * layer));
        }
    }
    KeyboardBank bank;
    std::vector<std::unique_ptr<ActionMap>> maps;
    ActionMapLayers layers;
};

void Layers_Small(benchmark::State& state) {
    SmallMaps small(state.range(0) != 0);
    small.layers.update();
    for (auto _ : state) small.layers.update();
}

void Layers_SmallApart(benchmark::State& state) {
    SmallMaps small(state.range(0) != 0);
    small.layers.update();
    for (auto _ : state)
        for (const auto& map : small.maps) map->update();
}

}  // namespace

BENCHMARK(Layers_Update)->Arg(0)->Arg(1);
BENCHMARK(Layers_Small)->Arg(0)->Arg(1);
BENCHMARK(Layers_SmallApart)->Arg(0)->Arg(1);
