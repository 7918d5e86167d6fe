// Key labels follow the X keyboard layout: the key at the W position reads "W" on a US layout
// and "Z" on a French one.
#include <string>

#include <gtest/gtest.h>

#include <vesk/input/input.h>
#include <vesk/input/sdl.h>

#include "x11_support.h"

namespace {

using namespace vesk::input;
using namespace vesk::input::testing;

bool setLayout(const std::string& layout) {
    return std::system(("setxkbmap " + layout + " >/dev/null 2>&1").c_str()) == 0;
}

class SdlKeyLabels : public ::testing::Test {
protected:
    void SetUp() override {
        VESK_REQUIRE_DISPLAY();
        ASSERT_TRUE(setLayout("us")) << "setxkbmap (x11-xkb-utils) is needed";
        ASSERT_TRUE(window.open("vesk-input labels", 0, 0, 320, 240));
        labels = findKeyLabels(window.keyboard);
        ASSERT_NE(labels, nullptr);
    }
    void TearDown() override {
        setLayout("us");
        window.system->shutdown();
    }

    SdlWindowSystem window;
    const KeyLabels* labels = nullptr;
};

TEST_F(SdlKeyLabels, LabelsFollowTheLayout) {
    const struct {
        const char* layout;
        KeyCode key;
        const char* label;
    } rows[] = {
        {"us", KC_W, "W"},         {"us", KC_Q, "Q"}, {"us", KC_SPACE, "Space"}, {"us", KC_LSHIFT, "Left Shift"},
        {"fr", KC_W, "Z"},         {"fr", KC_Q, "A"}, {"fr", KC_A, "Q"},         {"fr", KC_SEMICOLON, "M"},
        {"fr", KC_SPACE, "Space"}, {"de", KC_Y, "Z"}, {"de", KC_Z, "Y"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.layout) + " " + std::to_string(row.key));
        ASSERT_TRUE(setLayout(row.layout));
        // SDL sees the new layout at its next look at X's events.
        EXPECT_TRUE(window.settle([&] { return labels->getKeyLabel(row.key) == row.label; }))
            << "labelled " << labels->getKeyLabel(row.key);
    }
}

TEST_F(SdlKeyLabels, CodesWithoutAKeyHaveNoLabel) {
    EXPECT_EQ(labels->getKeyLabel(KC_UNASSIGNED), "");
    EXPECT_EQ(labels->getKeyLabel(static_cast<KeyCode>(0xFF)), "");
    EXPECT_EQ(labels->getKeyLabel(static_cast<KeyCode>(-1)), "");
}

}  // namespace
