// The nearest of a set of names, for "did you mean" hints.
#pragma once

#include <string>
#include <vector>

namespace vesk_tool {

/// The candidate closest to `word`: equal but for case, or within two edits (insertions,
/// deletions, substitutions, or a swap of neighbours). Empty when none is that close.
std::string nearest(const std::string& word, const std::vector<std::string>& candidates);

}  // namespace vesk_tool
