// Updates over N touch bindings with no finger down, held to the same update over N key bindings.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <vesk/input/input.h>

#include "alloc_counter.h"
#include "bench_fakes.h"

namespace {

using namespace vesk::input;

// A screen with no finger on it, as a quiet frame of a game on a phone has.
class QuietScreen : public TouchDevice {
public:
    std::string getName() const override { return "bench touch screen"; }
    bool isConnected() const override { return true; }
    std::size_t getNumFingers() const override { return 0; }
    TouchFinger getFinger(std::size_t) const override { return {}; }
    TouchScreenSize getScreenSize() const override { return {1920, 1080}; }
};

// The bindings a touch game has, in turn: taps and buttons in regions, a drag, a stick, swipes.
ActionCondition* touchBinding(TouchDevice* screen, const FrameClock* clock, std::size_t i) {
    const float x = static_cast<float>(i % 8) / 8.0f;
    const TouchRegion region = touchRegion(x, 0.5f, 0.125f, 0.5f);
    switch (i % 4) {
        case 0:
            return new TouchGestureCondition(screen, TG_TAP, clock, region);
        case 1:
            return new TouchButtonCondition(screen, region, KAM_PRESSED);
        case 2:
            return new TouchGestureCondition(screen, TG_DRAG, nullptr, region);
        default:
            return new TouchStickCondition(screen, region);
    }
}

// Every binding evaluated, no finger down, nothing fired: `Update_Quiet/N` is its floor.
void Update_TouchQuiet(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<std::unique_ptr<QuietScreen>> screens;
    for (std::size_t i = 0; i < (count + 255) / 256; ++i) screens.push_back(std::make_unique<QuietScreen>());
    FrameClock clock;
    ActionMap map;
    for (std::size_t i = 0; i < count; ++i)
        map.reg(bench::actionIds(count)[i], touchBinding(screens[i / 256].get(), &clock, i));
    map.start();
    map.update();
    bench::AllocationMeter meter(state);
    for (auto _ : state) map.update();
}

}  // namespace

BENCHMARK(Update_TouchQuiet)->Arg(256)->Arg(4096);
