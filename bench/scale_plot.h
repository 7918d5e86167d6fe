// An SVG plot of ns per binding against the number of bindings, written from a run's medians.
#pragma once

#include <string>

#include "results.h"

namespace bench {

/// Writes the update's and the floors' ns per binding against N (log scale) to `path`; returns
/// false, writing nothing useful, when the file cannot be written or the update cases did not run.
bool writeScalePlot(const std::string& path, const Results& results);

}  // namespace bench
