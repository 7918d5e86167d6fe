// bench/file_bench.cpp
// Loading a 100,000-line binding file against reading and splitting the same file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "bench_fakes.h"

namespace {

using namespace vesk::input;

constexpr std::size_t kLines = 100000;

// The file, written once to a temporary place and removed at exit.
const std::string& bindingFile() {
    static const struct File {
        File() {
            char pattern[] = "/tmp/vesk_input_bench_XXXXXX";
            const int fd = mkstemp(pattern);
            name = pattern;
            const std::string content = bench::makeBindingFile(kLines);
            std::ofstream(name, std::ios::binary) << content;
            if (fd >= 0) close(fd);
        }
        ~File() { std::remove(name.c_str()); }
        std::string name;
    } file;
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

}  // namespace

BENCHMARK(LoadFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor_ReadAndSplit)->Unit(benchmark::kMillisecond);
