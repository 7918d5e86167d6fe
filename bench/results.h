// bench/results.h
// The medians of a run, collected while Google Benchmark's console report is printed.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

struct Median {
    double ns = 0;  ///< real time per iteration
    std::map<std::string, double> counters;
};

/// Every case's median by its name ("Update_Quiet/256").
class Results {
public:
    const Median* find(const std::string& name) const;
    /// The median time, or NaN when the case did not run.
    double ns(const std::string& name) const;
    /// A counter of the median, or NaN when the case or its counter is missing.
    double counter(const std::string& name, const std::string& counter) const;
    void add(const std::string& name, const Median& median) { m_medians[name] = median; }

private:
    std::map<std::string, Median> m_medians;
};

/// Keeps the median of every case while the console shows the usual report.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    const Results& results() const { return m_results; }

private:
    Results m_results;
};

}  // namespace bench
