// The nearest-name hints of vesk-input: which candidate, and none for a name too far from all.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "suggest.h"

namespace {

TEST(NearestName, HintsOnlyAtASmallDistance) {
    const std::vector<std::string> names{"key_space", "key_w", "key_s", "forward", "reverse"};
    const struct {
        std::string word;
        const char* nearest;
    } rows[] = {
        {"key_spce", "key_space"},   // one deletion
        {"key_sapce", "key_space"},  // neighbours swapped
        {"KEY_W", "key_w"},          // case alone
        {"forwrad", "forward"},
        {"kye", ""},                               // one edit at most in a short word
        {"key_spacebar", ""},                      // three insertions
        {"key_", "key_w"},                         // the first of the nearest
        {"key_" + std::string(1 << 20, 'x'), ""},  // a huge name is compared with nothing
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.word.substr(0, 20));
        EXPECT_EQ(vesk_tool::nearest(row.word, names), row.nearest);
    }
}

}  // namespace
