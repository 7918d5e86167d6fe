// Loading a 100,000-line binding file against reading and splitting the same file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <vesk/input/binding_file.h>
#include <vesk/input/controls.h>
#include <vesk/input/interactions.h>
#include <vesk/input/load_report.h>
#include <vesk/input/loading.h>

#include "bench_fakes.h"

namespace {

using namespace vesk::input;

constexpr std::size_t kLines = 100000;

// A file made by `make`, written once to a temporary place and removed at exit.
struct TemporaryFile {
    explicit TemporaryFile(const std::string& content) {
        char pattern[] = "/tmp/vesk_input_bench_XXXXXX";
        const int fd = mkstemp(pattern);
        name = pattern;
        std::ofstream(name, std::ios::binary) << content;
        if (fd >= 0) close(fd);
    }
    ~TemporaryFile() { std::remove(name.c_str()); }
    std::string name;
};

const std::string& bindingFile() {
    static const TemporaryFile file(bench::makeBindingFile(kLines));
    return file.name;
}

const std::string& mixedBindingFile() {
    static const TemporaryFile file(bench::makeMixedBindingFile(kLines));
    return file.name;
}

void LoadFromFile(benchmark::State& state) {
    const auto keyboard = bench::makeKeyboard();
    std::size_t bound = 0;
    for (auto _ : state) {
        ActionMap map;
        ActionMap::loadFromFile(map, bindingFile(), keyboard.get(), [&bound](const ConditionConnection&) { ++bound; });
        state.PauseTiming();  // the map's destruction is not part of loading
        map.clear();
        state.ResumeTiming();
    }
    state.counters["bindings"] =
        benchmark::Counter(static_cast<double>(bound) / static_cast<double>(state.iterations()));
}

// Reading the file line by line and splitting each line at "=" and "," into views.
void Floor_ReadAndSplit(benchmark::State& state) {
    std::size_t fields = 0;
    for (auto _ : state) {
        std::ifstream in(bindingFile());
        std::string line;
        while (std::getline(in, line)) {
            std::string_view rest(line);
            for (std::size_t at = rest.find_first_of("=,"); at != std::string_view::npos;
                 at = rest.find_first_of("=,")) {
                bench::keep(rest.data());
                rest.remove_prefix(at + 1);
                ++fields;
            }
            bench::keep(rest.data());
        }
    }
    benchmark::DoNotOptimize(fields);
}

// Every word a field of the benchmark's files can be: the action names, every control name and
// the mode words, each with a number, in one hash table of views of the strings kept beside it.
const std::unordered_map<std::string_view, int>& fieldWords() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all = controlNames();
        for (const ActionId& id : ActionIdRegistry::getAll()) all.push_back(id.getName());
        for (const char* mode : {"continuous", "pressed", "released", "pressed_released"}) all.emplace_back(mode);
        return all;
    }();
    static const std::unordered_map<std::string_view, int> words = [] {
        std::unordered_map<std::string_view, int> table;
        for (const std::string& name : names) table.emplace(name, static_cast<int>(table.size()));
        return table;
    }();
    return words;
}

// The loaders' floor: reading a file as Floor_ReadAndSplit does, each field lower-cased (ASCII)
// into a buffer that is reused, and looked up once in the hash table of every word a field can be.
void readSplitAndLookUp(benchmark::State& state, const std::string& file) {
    const std::unordered_map<std::string_view, int>& words = fieldWords();
    std::size_t found = 0;
    std::string field;
    for (auto _ : state) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            std::string_view rest(line);
            for (;;) {
                const std::size_t at = rest.find_first_of("=,");
                const std::string_view piece = rest.substr(0, at);
                field.resize(piece.size());
                for (std::size_t i = 0; i < piece.size(); ++i)
                    field[i] =
                        piece[i] >= 'A' && piece[i] <= 'Z' ? static_cast<char>(piece[i] + ('a' - 'A')) : piece[i];
                found += words.count(std::string_view(field));
                if (at == std::string_view::npos) break;
                rest.remove_prefix(at + 1);
            }
        }
    }
    benchmark::DoNotOptimize(found);
}

void Floor_ReadSplitAndLookUp(benchmark::State& state) { readSplitAndLookUp(state, bindingFile()); }
void Floor_ReadSplitAndLookUpMixed(benchmark::State& state) { readSplitAndLookUp(state, mixedBindingFile()); }

// The mixed file loaded onto a keyboard, a mouse, two gamepads and a clock.
void LoadBindings_Mixed(benchmark::State& state) {
    const auto keyboard = bench::makeKeyboard();
    const auto mouse = bench::makeMouse();
    const auto pad0 = bench::makeGamepad(), pad1 = bench::makeGamepad();
    const FrameClock clock;
    BindingDevices devices;
    devices.keyboard = keyboard.get();
    devices.mouse = mouse.get();
    devices.gamepads = {pad0.get(), pad1.get()};
    devices.clock = &clock;
    std::size_t bound = 0;
    for (auto _ : state) {
        ActionMap map;
        loadBindings(map, mixedBindingFile(), devices, [&bound](const ConditionConnection&) { ++bound; });
        state.PauseTiming();
        map.clear();
        state.ResumeTiming();
    }
    state.counters["bindings"] =
        benchmark::Counter(static_cast<double>(bound) / static_cast<double>(state.iterations()));
}

// Reloading and reporting: files of 10,000 lines, keys only (range 0) or mixed (1), and each with
// one line changed, an action's binding in the middle of the file put on another key.
constexpr std::size_t kReloadLines = 10000;

std::string withOneLineChanged(std::string file) {
    const std::size_t line = file.find("\nforward=", file.size() / 2);
    const std::size_t end = file.find('\n', line + 1);
    file.replace(line + 1, end - line - 1, "forward=key_f5,pressed");
    return file;
}

const std::string& reloadFile(long kind, bool changed) {
    static const std::string keys = bench::makeBindingFile(kReloadLines);
    static const std::string mixed = bench::makeMixedBindingFile(kReloadLines);
    static const TemporaryFile files[2][2] = {{TemporaryFile(keys), TemporaryFile(withOneLineChanged(keys))},
                                              {TemporaryFile(mixed), TemporaryFile(withOneLineChanged(mixed))}};
    return files[kind != 0 ? 1 : 0][changed ? 1 : 0].name;
}

struct ReloadDevices {
    ReloadDevices() {
        devices.keyboard = keyboard.get();
        devices.mouse = mouse.get();
        devices.gamepads = {pad0.get(), pad1.get()};
        devices.clock = &clock;
    }
    std::unique_ptr<KeyboardDevice> keyboard = bench::makeKeyboard();
    std::unique_ptr<MouseDevice> mouse = bench::makeMouse();
    std::unique_ptr<JoystickDevice> pad0 = bench::makeGamepad(), pad1 = bench::makeGamepad();
    FrameClock clock;
    BindingDevices devices;
};

// A full load without a report: the floor of a reload and of a load with one.
void LoadBindings_Full(benchmark::State& state) {
    const ReloadDevices d;
    for (auto _ : state) {
        ActionMap map;
        loadBindings(map, reloadFile(state.range(0), false), d.devices);
        state.PauseTiming();
        map.clear();
        state.ResumeTiming();
    }
}

void LoadBindings_Report(benchmark::State& state) {
    const ReloadDevices d;
    std::size_t lines = 0;
    for (auto _ : state) {
        ActionMap map;
        LoadResult loaded = addBindings(map, reloadFile(state.range(0), false), d.devices);
        state.PauseTiming();
        lines += loaded.report.lines.size();
        map.clear();
        loaded = LoadResult();
        state.ResumeTiming();
    }
    state.counters["lines"] = benchmark::Counter(static_cast<double>(lines) / static_cast<double>(state.iterations()));
}

// A started map loaded once, then reloaded from the file with one line changed and back, one
// reload an iteration.
void Reload_OneChanged(benchmark::State& state) {
    const ReloadDevices d;
    ActionMap map;
    LoadResult loaded = replaceBindings(map, reloadFile(state.range(0), false), d.devices);
    map.start();
    bool changed = false;
    for (auto _ : state) {
        changed = !changed;
        loaded = replaceBindings(map, reloadFile(state.range(0), changed), d.devices);
        state.PauseTiming();
        loaded = LoadResult();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(LoadBindings_Full)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadBindings_Report)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Reload_OneChanged)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor_ReadAndSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor_ReadSplitAndLookUp)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadBindings_Mixed)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor_ReadSplitAndLookUpMixed)->Unit(benchmark::kMillisecond);
