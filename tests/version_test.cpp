// The library's version as it reports itself, and which builds it accepts as compatible.
#include <string>

#include <gtest/gtest.h>

#include <vesk/input/version.h>

namespace {

using namespace vesk::input;

// The string is rebuilt from the three separate macros, so a release that raises
// VESK_INPUT_VERSION but not its parts, or the reverse, fails one of the two checks.
TEST(Version, LibraryReportsTheVersionOfItsHeaders) {
    EXPECT_EQ(version(), static_cast<unsigned int>(VESK_INPUT_VERSION));
    EXPECT_EQ(std::string(versionString()), std::to_string(VESK_INPUT_VERSION_MAJOR) + "." +
                                                std::to_string(VESK_INPUT_VERSION_MINOR) + "." +
                                                std::to_string(VESK_INPUT_VERSION_PATCH));
}

TEST(Version, CompatibleBuildsShareTheMajorAndWhileItIsZeroTheMinor) {
    const unsigned int major = VESK_INPUT_VERSION_MAJOR, minor = VESK_INPUT_VERSION_MINOR;
    const unsigned int patch = VESK_INPUT_VERSION_PATCH;
    // Two decimal digits each for minor and patch: 1, 2, 3 gives 10203.
    const auto encode = [](unsigned int ma, unsigned int mi, unsigned int pa) { return ma * 10000 + mi * 100 + pa; };
    // The third row's expectation follows the headers: at major 0 the next minor is refused, from
    // major 1 on it is accepted, so the table needs no edit when the major leaves zero.
    const struct {
        unsigned int built;
        bool compatible;
    } rows[] = {
        {encode(major, minor, patch), true},
        {encode(major, minor, patch + 1), true},
        {encode(major, minor + 1, 0), major != 0},
        {encode(major + 1, minor, patch), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.built);
        EXPECT_EQ(versionCompatible(row.built), row.compatible);
    }
    EXPECT_TRUE(versionCompatible());
}

}  // namespace
