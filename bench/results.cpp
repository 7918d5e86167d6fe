// Collecting the medians.
#include "results.h"

#include <cstdio>
#include <limits>

namespace bench {
namespace {

// Reduces the runs Google Benchmark reports to one entry per case, holding its median time, spread
// and counters. `ReportRuns` fills the entries during the run, bringing times to nanoseconds; the
// lookups read them afterwards. A case or counter that is missing reads as NaN, which passes
// through the ratios built on it, so it cannot be mistaken for a measured zero.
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

// Does not insert, unlike `entry`, so asking for a case that did not run leaves no empty row in
// `print`.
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

void Results::print() const {
    std::printf("\nMedians (time per iteration; cv: the repetitions' spread)\n");
    // The map orders names as text, not by size: "Update_Quiet/16384" comes before
    // "Update_Quiet/256".
    for (const auto& [name, m] : m_medians) {
        std::printf("  %-42s %12.1f ns %6.1f %%", name.c_str(), m.ns, m.cv * 100.0);
        for (const auto& [counter, value] : m.counters) std::printf("  %s=%g", counter.c_str(), value);
        std::printf("\n");
    }
}

void CollectingReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // The run's name carries no aggregate suffix, so the median and the cv of a case meet in
        // the same entry.
        const std::string name = run.run_name.str();
        const bool aggregate = run.run_type == Run::RT_Aggregate;
        if (aggregate && run.aggregate_name == "cv") {
            m_results.entry(name).cv = run.real_accumulated_time;  // a fraction, not a time
            continue;
        }
        // A median when there are repetitions; the one run's figures when there are not.
        const bool median = aggregate && run.aggregate_name == "median";
        // Without a median, the first run of a case is kept; a median that arrives later
        // overwrites it.
        const bool single = !aggregate && !m_results.find(name);
        if (!median && !single) continue;
        Median& m = m_results.entry(name);
        // The adjusted time is per iteration but in the case's own unit: 2.5 in microseconds is
        // stored as 2500.
        m.ns = run.GetAdjustedRealTime() * nanosecondsPer(run.time_unit);
        for (const auto& counter : run.counters) m.counters[counter.first] = counter.second.value;
    }
}

}  // namespace bench
