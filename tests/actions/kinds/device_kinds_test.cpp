// The table of device kinds holds together: each control kind, name and device type has one row.
#include "actions/kinds/device_kinds.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/base/string_util.h>

#include "fake_devices.h"

namespace vesk {
namespace input {
namespace detail {
namespace {

TEST(DeviceKinds, EveryControlKindBelongsToExactlyOneKindOfDevice) {
    std::multiset<int> claimed;
    for (const DeviceKind* kind : kDeviceKinds) {
        for (std::size_t i = 0; i < kind->controlCount; ++i) {
            const ControlKind control = kind->controls[i].kind;
            SCOPED_TRACE(control);
            claimed.insert(control);
            // Looking a control kind up finds the row that lists it, and its traits there.
            EXPECT_EQ(kindOfControl(control), kind);
            EXPECT_EQ(traitsOf(control), &kind->controls[i]);
        }
    }
    for (int control = CTL_KEY; control <= CTL_TOUCH_BUTTON; ++control) {
        SCOPED_TRACE(control);
        EXPECT_EQ(claimed.count(control), 1u);
    }
    EXPECT_EQ(claimed.count(CTL_NONE), 0u);
    for (const int none : {static_cast<int>(CTL_NONE), -1, CTL_TOUCH_BUTTON + 1, 1000}) {
        SCOPED_TRACE(none);
        EXPECT_EQ(kindOfControl(static_cast<ControlKind>(none)), nullptr);
        EXPECT_EQ(traitsOf(static_cast<ControlKind>(none)), nullptr);
    }
}

TEST(DeviceKinds, TypesAndPrefixesAreEachOneRowsAndNoPrefixHidesAnother) {
    std::set<int> types;
    for (const DeviceKind* kind : kDeviceKinds) {
        SCOPED_TRACE(std::string(kind->prefix));
        // Names are told apart by their prefix's first byte, lower-cased, before the rest of it.
        ASSERT_FALSE(kind->prefix.empty());
        EXPECT_EQ(StringUtil::toLowerCase(kind->prefix), kind->prefix);
        EXPECT_TRUE(types.insert(kind->type).second);
        EXPECT_EQ(kindOfType(kind->type), kind);
        EXPECT_EQ(kDeviceKinds[position(*kind)], kind);
        for (const DeviceKind* other : kDeviceKinds) {
            if (other == kind) continue;
            EXPECT_NE(other->prefix.substr(0, kind->prefix.size()), kind->prefix);
        }
        // The player's file's word for "nothing of this kind" is of its prefix but names nothing.
        EXPECT_EQ(kindOfName(kind->noneName), kind);
        EXPECT_EQ(controlOfName(*kind, kind->noneName).kind, CTL_NONE);
        // What a line lacking the kind's device, or the clock one of its controls needs, says.
        EXPECT_EQ(kind->noun.substr(0, 2), "a ");
        for (std::size_t i = 0; i < kind->controlCount; ++i) {
            if (kind->controls[i].clocked) {
                EXPECT_NE(kind->noClockProblem.find("frame clock"), std::string::npos);
            }
        }
    }
    EXPECT_EQ(kindOfType(IDT_CHARACTER), nullptr);
}

TEST(DeviceKinds, EveryNameOfAKindHasItsPrefixAndNamesAControlOfThatKind) {
    for (const DeviceKind* kind : kDeviceKinds) {
        std::vector<std::string> names;
        appendNames(*kind, names);
        EXPECT_FALSE(names.empty());
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            EXPECT_EQ(kindOfName(name), kind);
            const Control control = controlOfName(*kind, name);
            EXPECT_EQ(kindOfControl(control.kind), kind);
            // The name the control is written with reads back to the same control.
            EXPECT_EQ(controlOfName(*kind, nameOf(*kind, control)), control);
            EXPECT_FALSE(labelOf(*kind, control).empty());
        }
    }
}

TEST(DeviceKinds, ALineOnGamepadsIsMadeOncePerPadAndOnTheOtherKindsOnce) {
    testing::FakeKeyboard keyboard;
    testing::FakeJoystick pad0, pad1;
    const BindingDevices devices{&keyboard, nullptr, {&pad0, nullptr, &pad1}, nullptr};
    const auto choices = [&](std::vector<Control> controls) {
        std::vector<DeviceChoice> made;
        forEachChoice(controls, devices, [&](const DeviceChoice& choice) { made.push_back(choice); });
        return made;
    };
    const std::size_t keys = position(kKeyboardKind), mice = position(kMouseKind), pads = position(kGamepadKind);

    const auto keyOnly = choices({{CTL_KEY, KC_W, 0}});
    ASSERT_EQ(keyOnly.size(), 1u);
    EXPECT_EQ(keyOnly[0][keys], &keyboard);
    EXPECT_EQ(keyOnly[0][mice], nullptr);
    EXPECT_EQ(keyOnly[0][pads], nullptr);

    const auto mixed = choices({{CTL_KEY, KC_W, 0}, {CTL_PAD_BUTTON, 0, 0}});
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_EQ(mixed[0][pads], &pad0);
    EXPECT_EQ(mixed[1][pads], &pad1);
    EXPECT_EQ(mixed[1][keys], &keyboard);

    EXPECT_EQ(choices({{CTL_PAD_HAT, 0, 1}}).size(), 2u);
    const BindingDevices noPads{&keyboard, nullptr, {nullptr}, nullptr};
    std::size_t calls = 0;
    forEachChoice({{CTL_PAD_HAT, 0, 1}}, noPads, [&](const DeviceChoice&) { ++calls; });
    EXPECT_EQ(calls, 0u);
}

}  // namespace
}  // namespace detail
}  // namespace input
}  // namespace vesk
