// The keyboard condition in its four modes, its start behaviour, copies and setters.
#include <gtest/gtest.h>

#include <vesk/input/action_conditions.h>

#include "fake_devices.h"

namespace {

using namespace vesk::input;
using vesk::input::testing::FakeKeyboard;
using vesk::math::Vector3;

// Comparing with these checks the vector as well as the flag, so a condition that fails must also
// hand back zeros, not a leftover value.
const ActionCondition::Result kHolds{true, Vector3(1.0f, 0.0f, 0.0f)};
const ActionCondition::Result kFails{false, Vector3(0.0f, 0.0f, 0.0f)};

// Five evaluations with the key down at the second, third and fourth.
std::vector<bool> holdsOverSequence(KeyboardActionMode mode) {
    FakeKeyboard keyboard;
    // Built afresh for each mode while the key is up, so the condition starts from a remembered
    // state of up and one mode's run cannot leak into the next.
    KeyboardActionCondition condition(&keyboard, KC_W, mode);
    std::vector<bool> holds;
    for (bool down : {false, true, true, true, false}) {
        keyboard.keys[KC_W] = down;
        const auto result = condition();
        EXPECT_TRUE(result == kHolds || result == kFails);
        holds.push_back(result.first);
    }
    return holds;
}

TEST(KeyboardActionCondition, HoldsAtTheEvaluationsItsModeNames) {
    // The key is down from the second to the fourth evaluation, so the only changes are up to down
    // at the second and down to up at the fifth. The edge modes hold there and nowhere between; 4
    // lies outside the enumeration and holds at none.
    const struct {
        KeyboardActionMode mode;
        std::vector<bool> holds;
    } rows[] = {
        {KAM_CONTINUOUS, {false, true, true, true, false}},
        {KAM_PRESSED, {false, true, false, false, false}},
        {KAM_RELEASED, {false, false, false, false, true}},
        {KAM_PRESSED_RELEASED, {false, true, false, false, true}},
        {static_cast<KeyboardActionMode>(4), {false, false, false, false, false}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        EXPECT_EQ(holdsOverSequence(row.mode), row.holds);
    }
}

TEST(KeyboardActionCondition, AsksTheDeviceOncePerEvaluationAndNotWhenBuilt) {
    FakeKeyboard keyboard;
    KeyboardActionCondition condition(&keyboard, KC_SPACE, KAM_PRESSED);
    EXPECT_EQ(keyboard.queries, 0);
    condition();
    condition();
    EXPECT_EQ(keyboard.queries, 2);
}

TEST(KeyboardActionCondition, StartDecidesWhetherAHeldKeyCountsAsAPress) {
    FakeKeyboard keyboard;
    keyboard.press(KC_W);
    KeyboardActionCondition started(&keyboard, KC_W, KAM_PRESSED);
    KeyboardActionCondition unstarted(&keyboard, KC_W, KAM_PRESSED);
    // The start samples the held key as down, so the next evaluation compares down with down and
    // sees no press. The unstarted twin still remembers up from construction and takes the same
    // held key for a press.
    started.onStartConditionProcessing();
    EXPECT_EQ(started(), kFails);
    EXPECT_EQ(unstarted(), kHolds);
    keyboard.release(KC_W);
    // This evaluation in between is needed: it stores up. Without it the next press would be
    // compared with the old down and missed.
    EXPECT_EQ(started(), kFails);
    keyboard.press(KC_W);
    EXPECT_EQ(started(), kHolds);
}

TEST(KeyboardActionCondition, StartSamplesOnlyInEdgeModes) {
    FakeKeyboard keyboard;
    keyboard.press(KC_W);
    KeyboardActionCondition continuous(&keyboard, KC_W, KAM_CONTINUOUS);
    continuous.onStartConditionProcessing();
    continuous.onStopConditionProcessing();
    EXPECT_EQ(keyboard.queries, 0);
    KeyboardActionCondition released(&keyboard, KC_W, KAM_RELEASED);
    released.onStartConditionProcessing();
    EXPECT_EQ(keyboard.queries, 1);
    keyboard.release(KC_W);
    EXPECT_EQ(released(), kHolds);  // the start saw it down
}

TEST(KeyboardActionCondition, ReleasedDoesNotHoldWhileTheKeyStaysUp) {
    FakeKeyboard keyboard;
    KeyboardActionCondition condition(&keyboard, KC_W, KAM_RELEASED);
    EXPECT_EQ(condition(), kFails);
}

TEST(KeyboardActionCondition, CopiesCarryTheRememberedState) {
    FakeKeyboard keyboard;
    KeyboardActionCondition condition(&keyboard, KC_W, KAM_PRESSED);
    keyboard.press(KC_W);
    ASSERT_EQ(condition(), kHolds);
    // The evaluation above stored down and the key is still held. A copy that began again from up
    // would report a second press here.
    KeyboardActionCondition copy(condition);
    EXPECT_EQ(copy(), kFails);
    KeyboardActionCondition assigned(nullptr, KC_A, KAM_RELEASED);
    assigned = condition;
    EXPECT_EQ(assigned.getKey(), KC_W);
    EXPECT_EQ(assigned(), kFails);
}

TEST(KeyboardActionCondition, SettersChangeOnlyTheirField) {
    FakeKeyboard keyboard, other;
    KeyboardActionCondition condition(&keyboard, KC_W, KAM_CONTINUOUS);
    keyboard.press(KC_W);
    condition.setMode(KAM_PRESSED);  // the remembered state is still up from construction
    EXPECT_EQ(keyboard.queries, 0);
    EXPECT_EQ(condition(), kHolds);

    other.press(KC_A);
    condition.setKeyboard(&other);
    condition.setKey(KC_A);
    EXPECT_EQ(condition(), kFails);  // remembered down from W: no change seen
    // The evaluation before this stored A as down, so the switch to KAM_RELEASED finds a
    // down-to-up change without a start in between.
    other.release(KC_A);
    condition.setMode(KAM_RELEASED);
    EXPECT_EQ(condition(), kHolds);
}

TEST(KeyboardActionCondition, NullKeyboardNeverHoldsAndNeverFails) {
    for (KeyboardActionMode mode : {KAM_CONTINUOUS, KAM_PRESSED, KAM_RELEASED, KAM_PRESSED_RELEASED}) {
        KeyboardActionCondition condition(nullptr, KC_W, mode);
        condition.onStartConditionProcessing();
        EXPECT_EQ(condition(), kFails);
        condition.onStopConditionProcessing();
    }
}

TEST(KeyboardActionCondition, AnswersForEveryCode) {
    FakeKeyboard keyboard;
    // Code 255 is the largest that fits a byte. With it alone held, KC_UNASSIGNED is looked up
    // like other codes and reads as up.
    keyboard.press(static_cast<KeyCode>(255));
    KeyboardActionCondition top(&keyboard, static_cast<KeyCode>(255), KAM_CONTINUOUS);
    KeyboardActionCondition zero(&keyboard, KC_UNASSIGNED, KAM_CONTINUOUS);
    EXPECT_EQ(top(), kHolds);
    EXPECT_EQ(zero(), kFails);
}

}  // namespace
