// The table of targets that every run prints: each case's figure beside its target, met or missed.
#pragma once

#include <string>

#include "memory_figures.h"
#include "results.h"

namespace bench {

/// Prints the targets table and the notes that explain its rows; returns how many were missed.
/// Rows whose cases did not run (a filter) say so and count as neither.
int printTargets(const Results& results, const MemoryFigures& memory);

/// Prints cost per binding against N and the memory per action, as the README's scale table.
void printScale(const Results& results, const MemoryFigures& memory);

}  // namespace bench
