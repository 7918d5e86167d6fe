// tools/vesk-input/suggest.cpp
// Edit distance for "did you mean": nothing in the standard library or Boost computes one.
#include "suggest.h"

#include <algorithm>
#include <limits>

#include <vesk/base/string_util.h>

namespace vesk_tool {
namespace {

// Optimal string alignment distance: Levenshtein plus the swap of two neighbours ("spcae").
std::size_t distance(const std::string& a, const std::string& b) {
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
    for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= m; ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[n][m];
}

}  // namespace

std::string nearest(const std::string& word, const std::vector<std::string>& candidates) {
    // Two edits in a long word, one in a short one: beyond that a hint misleads more than it helps.
    const std::size_t allowed = word.size() > 4 ? 2 : 1;
    const std::string lowered = vesk::StringUtil::toLowerCase(word);
    std::string best;
    std::size_t bestDistance = std::numeric_limits<std::size_t>::max();
    for (const std::string& candidate : candidates) {
        if (candidate == word) continue;
        // Each edit changes the length by one at most: a candidate further off in length cannot
        // be near, and skipping it keeps a huge word from costing its length times every name's.
        const std::size_t lengthGap = std::max(word.size(), candidate.size()) - std::min(word.size(), candidate.size());
        if (lengthGap > allowed) continue;
        // A difference of case alone counts as the closest there is.
        const std::size_t d = vesk::StringUtil::toLowerCase(candidate) == lowered ? 0 : distance(lowered, candidate);
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    return bestDistance <= allowed ? best : std::string();
}

}  // namespace vesk_tool
