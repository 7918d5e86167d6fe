// A frame of a local game of four seats, with players joining and owning the devices, against
// the same maps updated without players.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "bench_fakes.h"
#include "turns.h"

#include <vesk/input/players.h>

namespace {

using namespace vesk::input;
using bench::Clock;

constexpr std::size_t kSeats = 4;
constexpr std::size_t kButtons = 16;  // per pad, every one bound
constexpr std::size_t kKeys = 16;     // per seat, on the one shared keyboard

// Four seats, each a map of 16 pad buttons on its own pad and 16 keys of the shared keyboard,
// all in `KAM_PRESSED`, nothing held. `joined` seats are players who own their pad and the
// keyboard, their maps bound on the devices `Players` gives them; the other pads are free, so
// that every `Players::update` asks them for the join button.
struct Couch {
    explicit Couch(std::size_t joined) : keyboard(bench::makeKeyboard()) {
        std::vector<JoystickDevice*> raw;
        for (std::size_t s = 0; s < kSeats; ++s) {
            pads.push_back(bench::makeGamepad());
            raw.push_back(pads.back().get());
        }
        system = bench::makeSystem(keyboard.get(), raw);
        const auto& ids = bench::actionIds(kSeats * (kButtons + kKeys));
        for (std::size_t s = 0; s < kSeats; ++s) {
            BindingDevices devices{keyboard.get(), nullptr, {raw[s]}};
            if (s < joined) {
                const std::size_t player = players.addPlayer();
                players.giveDevice(player, keyboard.get());
                players.giveDevice(player, raw[s]);
                devices = players.getBindingDevices(player);
            }
            maps.push_back(std::make_unique<ActionMap>());
            const std::size_t first = s * (kButtons + kKeys);
            for (std::size_t b = 0; b < kButtons; ++b) {
                const auto button = static_cast<unsigned int>(b);
                maps.back()->reg(ids[first + b],
                                 new JoystickButtonActionCondition(devices.gamepads.front(), button, KAM_PRESSED));
            }
            for (std::size_t k = 0; k < kKeys; ++k) {
                const auto key = static_cast<KeyCode>(s * kKeys + k);
                maps.back()->reg(ids[first + kButtons + k],
                                 new KeyboardActionCondition(devices.keyboard, key, KAM_PRESSED));
            }
            maps.back()->start();
        }
    }
    void updateMaps() {
        for (const auto& map : maps) map->update();
    }

    std::unique_ptr<KeyboardDevice> keyboard;
    std::vector<std::unique_ptr<JoystickDevice>> pads;
    std::unique_ptr<IInputSystem> system;
    Players players{kSeats};
    std::vector<std::unique_ptr<ActionMap>> maps;
};

// The argument is how many of the four seats are players (4: all joined; 2: two pads free). Each
// frame runs the game's frame with players (`Players::update`, then the four maps) and the same
// four maps alone, taking turns at going first; `ratio` is the first over the second, and
// `extra_ns` what players add per frame.
void Players_Frame(benchmark::State& state) {
    Couch couch(static_cast<std::size_t>(state.range(0)));
    const std::function<void()> withPlayers = [&] {
        couch.players.update(*couch.system);
        couch.updateMaps();
    };
    const std::function<void()> alone = [&] { couch.updateMaps(); };
    bool playersFirst = false;
    Clock::duration with{}, without{};
    auto frame = [&] {
        playersFirst = !playersFirst;
        const bench::TurnTimes times = bench::timeInTurns(playersFirst, withPlayers, alone);
        with += times.measured;
        without += times.reference;
    };
    for (int warm = 0; warm < 3; ++warm) frame();  // every device seen once: no allocation after
    with = without = {};
    {
        bench::AllocationMeter meter(state);
        for (auto _ : state) frame();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["ratio"] = benchmark::Counter(
        without.count() > 0 ? static_cast<double>(with.count()) / static_cast<double>(without.count()) : 0.0);
    state.counters["extra_ns"] =
        benchmark::Counter(std::chrono::duration<double, std::nano>(with - without).count() / frames);
}

}  // namespace

BENCHMARK(Players_Frame)->Arg(4)->Arg(2);
