// Edit distance for "did you mean": nothing in the standard library or Boost computes one.
#include "suggest.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

#include <vesk/base/string_util.h>

namespace vesk_tool {
namespace {

// The optimal string alignment distance of `a` and `b` (Levenshtein plus the swap of two
// neighbours, "spcae") when it is at most `limit`, else `limit + 1`. A row whose every cell is
// past the limit ends the search, since no later cell can come back under it. `rows` is scratch
// space, kept by the caller so that a search allocates once.
std::size_t distance(std::string_view a, std::string_view b, std::size_t limit, std::vector<std::size_t>& rows) {
    // A shared start or end costs nothing ("key_" and "pad_" above all): only the rest is compared.
    // No swap can straddle its edge, since the first (or last) letters left differ.
    while (!a.empty() && !b.empty() && a.front() == b.front()) a.remove_prefix(1), b.remove_prefix(1);
    while (!a.empty() && !b.empty() && a.back() == b.back()) a.remove_suffix(1), b.remove_suffix(1);
    const std::size_t n = a.size(), m = b.size(), past = limit + 1;
    rows.assign(3 * (m + 1), past);
    std::size_t* before = rows.data();    // row i - 2
    std::size_t* above = before + m + 1;  // row i - 1
    std::size_t* row = above + m + 1;     // row i
    for (std::size_t j = 0; j <= m; ++j) above[j] = std::min(j, past);
    for (std::size_t i = 1; i <= n; ++i) {
        row[0] = std::min(i, past);
        std::size_t best = row[0];
        for (std::size_t j = 1; j <= m; ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            std::size_t d = std::min({above[j] + 1, row[j - 1] + 1, above[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d = std::min(d, before[j - 2] + 1);
            row[j] = std::min(d, past);
            best = std::min(best, row[j]);
        }
        if (best == past) return past;
        std::swap(before, above);
        std::swap(above, row);
    }
    return above[m];
}

}  // namespace

std::string nearest(const std::string& word, const std::vector<std::string>& candidates) {
    // Two edits in a long word, one in a short one: beyond that a hint misleads more than it helps.
    const std::size_t allowed = word.size() > 4 ? 2 : 1;
    const std::string lowered = vesk::StringUtil::toLowerCase(word);
    std::string best;
    std::size_t bestDistance = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> rows;
    for (const std::string& candidate : candidates) {
        if (candidate == word) continue;
        // Each edit changes the length by one at most: a candidate further off in length cannot
        // be near, and skipping it keeps a huge word from costing its length times every name's.
        const std::size_t lengthGap = std::max(word.size(), candidate.size()) - std::min(word.size(), candidate.size());
        if (lengthGap > allowed) continue;
        // A difference of case alone counts as the closest there is.
        const std::size_t d =
            vesk::StringUtil::equalsIgnoreCase(candidate, word) ? 0 : distance(lowered, candidate, allowed, rows);
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    return bestDistance <= allowed ? best : std::string();
}

}  // namespace vesk_tool
