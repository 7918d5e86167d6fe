// The medians of a run, collected while Google Benchmark's console report is printed.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

struct Median {
    double ns = 0;  ///< real time per iteration
    double cv = 0;  ///< the repetitions' coefficient of variation, 0 without repetitions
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
    /// The case's entry, made empty if it was not there.
    Median& entry(const std::string& name) { return m_medians[name]; }
    /// Prints every case's median, its spread and its counters, by name.
    void print() const;

private:
    std::map<std::string, Median> m_medians;
};

/// Keeps the median of every case. With repetitions interleaved, Google Benchmark's console report
/// would print each repetition apart; `Results::print` gives the medians in one table instead.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    const Results& results() const { return m_results; }

private:
    Results m_results;
};

}  // namespace bench
