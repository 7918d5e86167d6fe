// Runs every case beside its floor, then prints the targets table, the scale table and the memory
// figures, and writes the scale plot when asked to.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "memory_figures.h"
#include "results.h"
#include "scale_plot.h"
#include "targets.h"

namespace {

bool given(const std::vector<char*>& args, const char* flag) {
    for (const char* arg : args)
        if (std::strncmp(arg, flag, std::strlen(flag)) == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // --scale_plot=FILE and --no_memory (for profiles of the cases alone) are ours; everything
    // else goes to Google Benchmark.
    std::string plot;
    bool memoryFigures = true;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--scale_plot=", 13) == 0)
            plot = argv[i] + 13;
        else if (std::strcmp(argv[i], "--no_memory") == 0)
            memoryFigures = false;
        else
            args.push_back(argv[i]);
    }
    // Seven repetitions of every case, interleaved at random, so that a drift of the machine's
    // speed during the run falls on cases and floors alike; a fifth of a second each keeps a
    // whole run within a few minutes.
    static char repetitions[] = "--benchmark_repetitions=7";
    static char minTime[] = "--benchmark_min_time=0.2";
    static char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    if (!given(args, "--benchmark_repetitions")) {
        args.push_back(repetitions);
        args.push_back(aggregatesOnly);
    }
    if (!given(args, "--benchmark_min_time")) args.push_back(minTime);
    if (!given(args, "--benchmark_enable_random_interleaving")) args.push_back(interleaving);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    bench::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    reporter.results().print();
    const bench::MemoryFigures memory = memoryFigures ? bench::measureMemory(4096) : bench::MemoryFigures{};
    const int missed = bench::printTargets(reporter.results(), memory);
    bench::printScale(reporter.results(), memory);
    if (!plot.empty())
        std::printf("\nscale plot %s %s\n",
                    bench::writeScalePlot(plot, reporter.results()) ? "written to" : "not written:", plot.c_str());
    std::printf("\n%s\n", missed == 0 ? "every target measured is met" : "some targets missed");
    return 0;
}
