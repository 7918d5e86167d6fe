// bench/results.cpp
// Collecting the medians.
#include "results.h"

#include <limits>

namespace bench {
namespace {

double nanosecondsPer(benchmark::TimeUnit unit) {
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

constexpr double kNotRun = std::numeric_limits<double>::quiet_NaN();

}  // namespace

const Median* Results::find(const std::string& name) const {
    const auto it = m_medians.find(name);
    return it == m_medians.end() ? nullptr : &it->second;
}

double Results::ns(const std::string& name) const {
    const Median* m = find(name);
    return m ? m->ns : kNotRun;
}

double Results::counter(const std::string& name, const std::string& counter) const {
    const Median* m = find(name);
    if (!m) return kNotRun;
    const auto it = m->counters.find(counter);
    return it == m->counters.end() ? kNotRun : it->second;
}

void CollectingReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // A median when there are repetitions; the one run's figures when there are not.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        const bool single = run.run_type == Run::RT_Iteration && !m_results.find(run.run_name.str());
        if (!median && !single) continue;
        Median m;
        m.ns = run.GetAdjustedRealTime() * nanosecondsPer(run.time_unit);
        for (const auto& counter : run.counters) m.counters[counter.first] = counter.second.value;
        m_results.add(run.run_name.str(), m);
    }
    ConsoleReporter::ReportRuns(runs);
}

}  // namespace bench
