// tests/sdl/sdl_pad_identity_test.cpp
// What the SDL back end takes for the same pad when one comes back: the device it returns to,
// and whether its gyro calibration stays. No display needed.
#include <gtest/gtest.h>

#include "sdl_joystick.h"

namespace {

using Identity = vesk::input::sdl::SdlJoystick::Identity;

TEST(SdlPadIdentity, ThePlaceGoesByWhatSdlTellsAndTheCalibrationStaysUnlessItTellsAnotherPad) {
    const Identity ds4{"030000004c050000cc09000000010000", true, "", ""};
    const struct {
        const char* what;
        Identity back;
        Identity left;   // the pad that left the device
        bool samePad;    // the device is this pad's own place
        bool toldApart;  // its bias goes
    } rows[] = {
        {"the same serial",
         {ds4.guid, true, "a4:53:85:01", ""},
         {ds4.guid, true, "a4:53:85:01", "/dev/hidraw1"},
         true,
         false},
        {"another serial", {ds4.guid, true, "a4:53:85:02", ""}, {ds4.guid, true, "a4:53:85:01", ""}, false, true},
        {"a serial on one only", {ds4.guid, true, "a4:53:85:01", ""}, ds4, false, true},
        {"no serial, the same path",
         {ds4.guid, true, "", "/dev/input/event7"},
         {ds4.guid, true, "", "/dev/input/event7"},
         true,
         false},
        {"no serial, another path",
         {ds4.guid, true, "", "/dev/input/event9"},
         {ds4.guid, true, "", "/dev/input/event7"},
         false,
         true},
        {"no serial, a path on one only", {ds4.guid, true, "", "/dev/input/event9"}, ds4, false, false},
        {"nothing told, as of a virtual pad", ds4, ds4, false, false},
        {"another kind", {"030000007e0500000920000000010000", true, "", ""}, ds4, false, true},
        {"the kind opened raw", {ds4.guid, false, "", ""}, ds4, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.left.samePad(row.back), row.samePad);
        EXPECT_EQ(row.back.samePad(row.left), row.samePad);
        EXPECT_EQ(row.left.toldApart(row.back), row.toldApart);
        EXPECT_EQ(row.back.toldApart(row.left), row.toldApart);
    }
}

}  // namespace
