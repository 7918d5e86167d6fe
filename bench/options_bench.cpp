// A map loaded through a player's file whose options are all at their defaults, put to work on
// it, against the same bindings loaded alone: the options must cost nothing until one is set.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <string>

#include "bench_fakes.h"
#include "turns.h"

#include <vesk/input/binding_file.h>
#include <vesk/input/loading.h>
#include <vesk/input/player_bindings.h>

namespace {

using namespace vesk::input;
using bench::Clock;

// Keys held down, pad buttons and the sticks' directions, every action its own: what options
// would adjust (toggles, stick dead zones) if any were set.
std::string defaultsText(std::size_t actions) {
    const auto& ids = bench::actionIds(actions);
    std::string text;
    for (std::size_t i = 0; i < actions; ++i) {
        const std::string name = ids[i].getName();
        text += name + "=key_" + std::string(1, static_cast<char>('a' + i % 26)) + ",continuous\n";
        text += name + (i % 2 == 0 ? "=pad_a\n" : "=pad_left_stick_up,continuous,0.3\n");
    }
    return text;
}

struct Maps {
    explicit Maps(std::size_t actions) : keyboard(bench::makeKeyboard()), pad(bench::makeGamepad()) {
        devices.keyboard = keyboard.get();
        devices.gamepads = {pad.get()};
        const std::string text = defaultsText(actions);
        std::istringstream plainIn(text), defaultsIn(text), playerFile("");
        addBindings(plain, plainIn, devices);
        addBindings(optioned, defaultsIn, devices);
        player.apply(optioned, playerFile, devices);
        player.applyOptions(optioned);
        plain.start();
        optioned.start();
    }

    std::unique_ptr<KeyboardDevice> keyboard;
    std::unique_ptr<JoystickDevice> pad;
    BindingDevices devices;
    ActionMap plain;
    ActionMap optioned;
    PlayerBindings player;
};

// The argument is the number of actions (two bindings each). Each frame updates both maps,
// taking turns at going first; `ratio` is the optioned map's time over the plain one's.
void Options_DefaultMap(benchmark::State& state) {
    Maps maps(static_cast<std::size_t>(state.range(0)));
    const std::function<void()> optioned = [&] { maps.optioned.update(); };
    const std::function<void()> plain = [&] { maps.plain.update(); };
    bool optionedFirst = false;
    Clock::duration with{}, without{};
    for (auto _ : state) {
        optionedFirst = !optionedFirst;
        const bench::TurnTimes times = bench::timeInTurns(optionedFirst, optioned, plain);
        with += times.measured;
        without += times.reference;
    }
    state.counters["ratio"] = benchmark::Counter(
        without.count() > 0 ? static_cast<double>(with.count()) / static_cast<double>(without.count()) : 0.0);
}

// The same maps one at a time, for callgrind to count each map's updates apart
// (`--toggle-collect='vesk::input::ActionMap::update()'`, one case per run).
void Options_UpdateOptioned(benchmark::State& state) {
    Maps maps(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) maps.optioned.update();
}

void Options_UpdatePlain(benchmark::State& state) {
    Maps maps(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) maps.plain.update();
}

}  // namespace

BENCHMARK(Options_DefaultMap)->Arg(256);
// A fixed count, so that callgrind's total over `ActionMap::update` divides into updates.
BENCHMARK(Options_UpdateOptioned)->Arg(256)->Iterations(1000);
BENCHMARK(Options_UpdatePlain)->Arg(256)->Iterations(1000);
