// The base library: vector arithmetic, string helpers and the registry templates.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include <vesk/base/registry.h>
#include <vesk/base/shared_ptr.h>
#include <vesk/base/string_util.h>
#include <vesk/base/vector3.h>

namespace {

using vesk::StringUtil;
using vesk::math::Vector3;

// The middle component comes out negative, so swapped operands would show. Small whole numbers are
// exact in a float and can be compared with ==.
TEST(Vector3, SubtractsComponentWiseLeftMinusRight) {
    const Vector3 d = Vector3(110.0f, 45.0f, 3.0f) - Vector3(100.0f, 50.0f, 0.0f);
    EXPECT_EQ(d, Vector3(10.0f, -5.0f, 3.0f));
}

TEST(Vector3, LengthIsEuclideanAndExactlyZeroForZero) {
    // 9 + 16 + 144 = 169, whose root is 13. The comparison allows a few units of rounding; the one
    // for zero below allows none.
    EXPECT_FLOAT_EQ(Vector3(3.0f, 4.0f, 12.0f).length(), 13.0f);
    EXPECT_EQ(Vector3::kZero.length(), 0.0f);
    EXPECT_EQ(Vector3::kZero, Vector3(0.0f, 0.0f, 0.0f));
}

TEST(Vector3, NaNComponentNeverComparesEqual) {
    const Vector3 v(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f);
    // Compares the vector with itself, so an equality that took a shortcut for the same object
    // would fail here.
    EXPECT_NE(v, v);
}

TEST(StringUtil, TrimsTheChosenEnds) {
    struct Row {
        const char* input;
        // Which ends to trim; the end that isn't chosen keeps its blanks.
        bool left, right;
        const char* expected;
    } rows[] = {
        {"  a b \t\r\n", true, true, "a b"},
        {"  a  ", true, false, "a  "},
        {"  a  ", false, true, "  a"},
        {" \t ", true, true, ""},
        {"", true, true, ""},
        {"x", true, true, "x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        std::string s = row.input;
        // Works on the string in place, whereas trimmed() below returns the result and takes off
        // both ends.
        StringUtil::trim(s, row.left, row.right);
        EXPECT_EQ(s, row.expected);
    }
    EXPECT_EQ(StringUtil::trimmed("  key_w \r"), "key_w");
}

TEST(StringUtil, LowerCasesAsciiLettersOnly) {
    // Digits, underscores and the two bytes above 0x7F have to come through unchanged.
    EXPECT_EQ(StringUtil::toLowerCase("KEY_Numpad_8 \xC3\x89"), "key_numpad_8 \xC3\x89");
}

TEST(StringUtil, StartsWith) {
    // The last argument makes the comparison ignore case. A text shorter than the prefix never
    // matches, and one equal to it does.
    EXPECT_TRUE(StringUtil::startsWith("key_w", "key_", true));
    EXPECT_TRUE(StringUtil::startsWith("KEY_W", "key_", true));
    EXPECT_FALSE(StringUtil::startsWith("KEY_W", "key_", false));
    EXPECT_FALSE(StringUtil::startsWith("key", "key_", true));
    EXPECT_TRUE(StringUtil::startsWith("key_", "key_", true));
}

struct Thing {
    virtual ~Thing() = default;
};
struct Config {
    using ICreator = Thing;
};
using Registry = vesk::templates::Registry<Config>;

TEST(Registry, KeepsNamedEntriesInRegistrationOrder) {
    Registry registry;
    auto a = vesk::SharedPtr<Thing>(new Thing), b = vesk::SharedPtr<Thing>(new Thing);
    EXPECT_TRUE(registry.empty());
    EXPECT_TRUE(registry.reg("zeta", a));
    EXPECT_TRUE(registry.reg("alpha", b));
    // "zeta" comes first because it was registered first; a sorted container would turn the two
    // round.
    EXPECT_EQ(registry.getIdentifiers(), (std::vector<std::string>{"zeta", "alpha"}));
    EXPECT_EQ(registry.get("alpha"), b);
    // An unknown name gives an empty pointer and no error.
    EXPECT_FALSE(registry.get("beta"));
}

TEST(Registry, RefusesTakenNamesAndEmptyValues) {
    Registry registry;
    auto a = vesk::SharedPtr<Thing>(new Thing), b = vesk::SharedPtr<Thing>(new Thing);
    ASSERT_TRUE(registry.reg("x", a));
    // A refused registration leaves the first entry in place; nothing is replaced.
    EXPECT_FALSE(registry.reg("x", b));
    EXPECT_EQ(registry.get("x"), a);
    EXPECT_FALSE(registry.reg("y", vesk::SharedPtr<Thing>()));
    EXPECT_EQ(registry.size(), 1u);
}

TEST(Registry, UnregRemovesOnlyPresentNames) {
    Registry registry;
    auto a = vesk::SharedPtr<Thing>(new Thing);
    registry.reg("x", a);
    // The same object may stand under two names, and removing one of them leaves the other.
    registry.reg("y", a);
    EXPECT_FALSE(registry.unreg("nope"));
    EXPECT_TRUE(registry.unreg("x"));
    EXPECT_FALSE(registry.unreg("x"));
    EXPECT_EQ(registry.getIdentifiers(), std::vector<std::string>{"y"});
}

TEST(Registry, ReleasesItsEntriesWhenDestroyed) {
    auto a = vesk::SharedPtr<Thing>(new Thing);
    {
        Registry registry;
        registry.reg("x", a);
        // One reference is `a`, the other the registry's. The inner block ends the registry's
        // life, after which only `a` is left.
        EXPECT_EQ(a.use_count(), 2);
    }
    EXPECT_EQ(a.use_count(), 1);
}

}  // namespace
