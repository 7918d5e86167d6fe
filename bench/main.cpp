// bench/main.cpp
// Runs every case beside its floor, then prints each ratio against its target and the memory figures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "bench_fakes.h"

namespace {

using namespace vesk::input;

struct Median {
    double ns = 0;  // real time per iteration
    std::map<std::string, double> counters;
};

// Keeps the median of every benchmark while the console shows the usual report.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
            Median& m = medians[run.run_name.str()];
            m.ns = run.GetAdjustedRealTime() * nanosecondsPer(run.time_unit);
            for (const auto& counter : run.counters) m.counters[counter.first] = counter.second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Median> medians;

private:
    static double nanosecondsPer(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kSecond:
                return 1e9;
            case benchmark::kMillisecond:
                return 1e6;
            case benchmark::kMicrosecond:
                return 1e3;
            default:
                return 1.0;
        }
    }
};

struct Summary {
    explicit Summary(const std::map<std::string, Median>& m) : medians(m) {}

    const Median* find(const std::string& name) const {
        auto it = medians.find(name);
        return it == medians.end() ? nullptr : &it->second;
    }
    void ratio(const std::string& what, const std::string& test, const std::string& floor, double target) {
        const Median *a = find(test), *b = find(floor);
        if (!a || !b) return;
        row(what, a->ns / b->ns, target);
    }
    void row(const std::string& what, double value, double target) {
        const bool met = value <= target;
        missed += met ? 0 : 1;
        std::printf("  %-58s %8.3f   <= %-6.2f %s\n", what.c_str(), value, target, met ? "met" : "MISSED");
    }
    void allocations(const std::string& name) {
        const Median* m = find(name);
        if (!m) return;
        const auto it = m->counters.find("allocs");
        if (it != m->counters.end()) row(name + ": allocations per call", it->second, 0.0);
    }

    const std::map<std::string, Median>& medians;
    int missed = 0;
};

void printMemory() {
    constexpr std::size_t count = 1000;
    const auto keyboard = bench::makeKeyboard();
    std::vector<ActionId> ids;
    for (std::size_t i = 0; i < count; ++i)
        ids.emplace_back(70000 + static_cast<unsigned int>(i), "memory_" + std::to_string(i));
    std::vector<vesk::SharedPtr<ActionCondition>> conditions;
    for (std::size_t i = 0; i < count; ++i)
        conditions.emplace_back(new KeyboardActionCondition(keyboard.get(), KC_W, KAM_PRESSED));

    ActionMap map;
    const std::size_t before = bench::allocationsSoFar().liveBytes;
    for (std::size_t i = 0; i < count; ++i) map.reg(ids[i], conditions[i]);
    const std::size_t firstBindings = bench::allocationsSoFar().liveBytes;
    // Further bindings fill the condition list's blocks: measure enough of them to see the average.
    constexpr std::size_t further = 64;
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t k = 0; k < further; ++k) map.reg(ids[i], conditions[i]);
    const std::size_t furtherBindings = bench::allocationsSoFar().liveBytes;
    map.update();
    const std::size_t evaluated = bench::allocationsSoFar().liveBytes;

    const std::size_t beforeIds = bench::allocationsSoFar().liveBytes;
    for (std::size_t i = 0; i < count; ++i)
        ActionId(80000 + static_cast<unsigned int>(i), "registered_" + std::to_string(i));
    const std::size_t afterIds = bench::allocationsSoFar().liveBytes;

    const double perBinding = double(furtherBindings - firstBindings) / double(count * further);
    std::printf("\nMemory (live heap bytes, as the allocator rounds them; %zu of each)\n", count);
    std::printf("  action entry with its first binding (two signals, lists)   %8.1f\n",
                double(firstBindings - before) / count);
    std::printf("  further binding of an action                               %8.1f\n", perBinding);
    std::printf("  binding's share of the evaluation list                     %8.1f\n",
                double(evaluated - furtherBindings) / double(count * (further + 1)));
    std::printf("  a KeyboardActionCondition object (its shared count apart)  %8.1f\n",
                double(sizeof(KeyboardActionCondition)));
    std::printf("  registered identifier (name and number tables)             %8.1f\n",
                double(afterIds - beforeIds) / count);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; ++i) repetitionsGiven |= std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    static char repetitions[] = "--benchmark_repetitions=7";
    static char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    if (!repetitionsGiven) {
        args.push_back(repetitions);
        args.push_back(aggregatesOnly);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    Summary s(reporter.medians);
    std::printf("\nRatios of medians against their floors (lower is better)\n");
    for (const char* n : {"16", "256", "4096"}) {
        const std::string N = n;
        s.ratio("a. update, N=" + N + ", vs conditions called in a loop (a2)", "Update_Quiet/" + N,
                "Floor_ConditionLoop/" + N, N == "4096" ? 1.8 : 1.3);
        const Median *quiet = s.find("Update_Quiet/" + N), *keys = s.find("Floor_KeyLoop/" + N);
        if (quiet && keys) std::printf("     (the same against bare key queries (a): %.3f)\n", quiet->ns / keys->ns);
    }
    const Median* signals = s.find("Floor_Signals");
    for (const char* n : {"16", "256", "4096"}) {
        const std::string N = n;
        const Median *firing = s.find("Update_Firing/" + N), *quiet = s.find("Update_Quiet/" + N);
        if (!firing || !quiet || !signals) continue;
        const double fired = firing->counters.at("fired");
        s.row("b. update, N=" + N + ": cost per fired action vs two signals",
              (firing->ns - quiet->ns) / fired / signals->ns, 1.5);
    }
    for (const char* n : {"16", "256", "4096"}) {
        const Median* paired = s.find(std::string("Explain_PairedFiring/") + n);
        if (paired && signals)
            std::printf("     (N=%s: firing measured within one run, frame against frame: %.2fx the floor)\n", n,
                        paired->counters.at("per_fired_ns") / signals->ns);
    }
    for (const char* n : {"16", "256", "4096"}) {
        const Median* cold = s.find(std::string("Explain_ColdSignals/") + n);
        if (cold && signals)
            std::printf("     (N=%s: the same two signals fired as seldom as the update fires them: %.2fx the floor)\n",
                        n, cold->ns / cold->counters.at("fired") / signals->ns);
    }
    if (const Median* mutexed = s.find("Floor_SignalsWithMutex"); mutexed && signals)
        std::printf("     (two signals with Boost's default mutex cost %.2fx those without)\n",
                    mutexed->ns / signals->ns);
    s.ratio("c. keyboard generator update vs 256 queries and compares", "KeyboardGenerator_Quiet",
            "Floor_KeyboardQueries", 1.2);
    s.ratio("c. mouse generator update vs its five queries and compares", "MouseGenerator_Quiet", "Floor_MouseQueries",
            1.2);
    if (const Median* call = s.find("Explain_LibraryCall"))
        std::printf("     (one call into the shared library that does nothing costs %.1f ns)\n", call->ns);
    const Median *keyboardFar = s.find("Explain_KeyboardQueriesFromLibrary"),
                 *keyboard = s.find("KeyboardGenerator_Quiet");
    const Median *mouseFar = s.find("Explain_MouseQueriesFromLibrary"), *mouse = s.find("MouseGenerator_Quiet");
    if (keyboardFar && keyboard && mouseFar && mouse)
        std::printf("     (against the floors' own loops run from a shared module: keyboard %.3f, mouse %.3f)\n",
                    keyboard->ns / keyboardFar->ns, mouse->ns / mouseFar->ns);
    s.ratio("d. loadFromFile, 100,000 lines, vs getline and split", "LoadFromFile", "Floor_ReadAndSplit", 5.0);
    for (const char* name :
         {"Update_Quiet/16", "Update_Quiet/256", "Update_Quiet/4096", "Update_Firing/16", "Update_Firing/256",
          "Update_Firing/4096", "KeyboardGenerator_Quiet", "MouseGenerator_Quiet"})
        s.allocations(name);
    printMemory();
    std::printf("\n%s\n", s.missed == 0 ? "every target met" : "some targets missed");
    return 0;
}
