// Device features found from the device, the core's standard-gamepad answer, and pad type names.
#include <gtest/gtest.h>

#include <vesk/input/device_features.h>
#include <vesk/input/key_labels.h>

#include "fake_devices.h"

namespace {

using namespace vesk::input;
using namespace vesk::input::testing;

// A keyboard that knows its layout, as a back end's would.
class LabelledKeyboard : public FakeKeyboard, public KeyLabels {
public:
    // KC_W is the one key with a label, and it differs from the key's own letter; every other key
    // gives the empty string.
    std::string getKeyLabel(KeyCode key) const override { return key == KC_W ? "Z" : ""; }
};

TEST(DeviceFeatures, AreFoundOnTheDevicesThatOfferThemAndNullElsewhere) {
    LabelledKeyboard labelled;
    FakeKeyboard plain;
    FakePad pad;
    FakeJoystick joystick;
    // The lookup returns the KeyLabels part of the object. Comparing it with &labelled converts
    // that address to the same base, so equality means the very same object was found, not a copy.
    EXPECT_EQ(findDeviceFeature<KeyLabels>(&labelled), &labelled);
    EXPECT_EQ(findKeyLabels(&labelled), findDeviceFeature<KeyLabels>(&labelled)) << "the key labels are one feature";
    EXPECT_EQ(findDeviceFeature<KeyLabels>(&plain), nullptr);
    EXPECT_EQ(findDeviceFeature<KeyLabels>(&pad), nullptr);
    EXPECT_EQ(findDeviceFeature<PadInfo>(&labelled), nullptr);
    EXPECT_EQ(findDeviceFeature<PadInfo>(&joystick), nullptr);
    EXPECT_EQ(findDeviceFeature<PadPlayerIndex>(&pad), nullptr) << "a feature the device does not implement";
    // A bare nullptr carries no device type, so the casts pick the const and the non-const form of
    // the lookup; both must take null and answer null.
    EXPECT_EQ(findDeviceFeature<PadInfo>(static_cast<const InputDevice*>(nullptr)), nullptr);
    EXPECT_EQ(findDeviceFeature<PadLight>(static_cast<InputDevice*>(nullptr)), nullptr);
    // Going through the base reference hides FakePad from the compiler, so PadInfo has to be found
    // from the object itself at run time.
    InputDevice& device = pad;
    const PadInfo* info = findDeviceFeature<PadInfo>(&device);
    ASSERT_NE(info, nullptr);
    // Equal addresses show that the details belong to this pad; equal contents could also come
    // from another pad or a copy.
    EXPECT_EQ(&info->getPadDetails(), &pad.details);
}

TEST(DeviceFeatures, StandardGamepadsAreThoseWhosePadInfoSaysSo) {
    FakePad generic, ps5(PT_PS5), raw(PT_NOT_STANDARD);
    FakeJoystick withoutInfo;
    FakeKeyboard keyboard;
    const struct {
        const char* what;
        const InputDevice* device;
        bool standard;
    } rows[] = {
        {"a generic standard pad", &generic, true},
        {"a PlayStation 5 pad", &ps5, true},
        {"a raw joystick", &raw, false},
        {"a joystick that offers no details", &withoutInfo, false},
        {"a device of another kind", &keyboard, false},
        {"null", nullptr, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(isStandardPad(row.device), row.standard);
    }
}

TEST(DeviceFeatures, PadTypeNamesReadBackToTheirTypes) {
    // The loop relies on pad types running from 0 up to PT_COUNT without gaps. A type added
    // without a name stops the test at the empty-name check.
    for (int i = 0; i < PT_COUNT; ++i) {
        const auto type = static_cast<PadType>(i);
        const std::string name(padTypeName(type));
        SCOPED_TRACE(name);
        ASSERT_FALSE(name.empty());
        // PT_COUNT is a value that no pass expects, so a call that returned true without writing
        // its result would fail the comparison below.
        PadType read = PT_COUNT;
        EXPECT_TRUE(padTypeFromName(name, read));
        EXPECT_EQ(read, type);
    }
    PadType read = PT_PS4;
    EXPECT_TRUE(padTypeFromName("Switch_Pro", read)) << "names are read case-insensitively";
    EXPECT_EQ(read, PT_SWITCH_PRO);
}

TEST(DeviceFeatures, UnknownPadTypeNamesLeaveTheTypeAlone) {
    // Near misses on real names: "ps" is too short, "ps44" too long and " ps4" has a leading
    // space. Names must therefore match whole, with no prefix matching and no trimming.
    for (const char* name : {"", "ps6", "ps", "ps44", " ps4", "xbox", "joycon"}) {
        SCOPED_TRACE(name);
        PadType type = PT_PS3;
        EXPECT_FALSE(padTypeFromName(name, type));
        EXPECT_EQ(type, PT_PS3);
    }
    // The values just below the first type and just past the last one give an empty name, so an
    // out-of-range type can be passed in.
    EXPECT_TRUE(padTypeName(static_cast<PadType>(-1)).empty());
    EXPECT_TRUE(padTypeName(PT_COUNT).empty());
}

}  // namespace
