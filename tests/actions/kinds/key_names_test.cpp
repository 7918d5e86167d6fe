// The key-name table and createKeyboardCondition.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actions/kinds/key_names.h"
#include "fake_devices.h"

namespace {

using namespace vesk::input;
using vesk::input::testing::FakeKeyboard;

// First in this file: the table must still be empty in a fresh process.
TEST(KeyNames, NullDeviceLeavesTheTableUnfilled) {
    // The table is shared by the whole process and is filled on first use, so this test means
    // something only while no other has touched it. If the tests run in another order it skips
    // instead of failing.
    if (!detail::keyNameTableIsEmpty()) GTEST_SKIP() << "another test of this process filled the table";
    // key_w is a known name, so only the null device can be the reason for the null result. That
    // the table is still empty afterwards shows the device is checked before any name is looked
    // up.
    EXPECT_EQ(createKeyboardCondition("key_w", KAM_PRESSED, nullptr), nullptr);
    EXPECT_TRUE(detail::keyNameTableIsEmpty());
    FakeKeyboard keyboard;
    // The caller owns the condition, so it goes into a unique_ptr. Making it with a real keyboard
    // is what fills the table.
    std::unique_ptr<KeyboardActionCondition> c(createKeyboardCondition("key_w", KAM_PRESSED, &keyboard));
    EXPECT_NE(c, nullptr);
    EXPECT_FALSE(detail::keyNameTableIsEmpty());
}

// The table as runs of consecutive DirectInput codes.
TEST(KeyNames, HoldsTheRunsOfDirectInputCodes) {
    // A run gives the code of its first name, and each name after it is one higher: key_w is the
    // 17th name of the run from 1, so its code is 17. Adding or dropping a name inside a run
    // therefore shifts the codes of those behind it. Codes between runs, such as 84 and 85, have
    // no name.
    const struct {
        int firstCode;
        std::vector<std::string> names;
    } runs[] = {
        {1,
         {"key_escape",
          "key_1",
          "key_2",
          "key_3",
          "key_4",
          "key_5",
          "key_6",
          "key_7",
          "key_8",
          "key_9",
          "key_0",
          "key_minus",
          "key_equals",
          "key_back",
          "key_tab",
          "key_q",
          "key_w",
          "key_e",
          "key_r",
          "key_t",
          "key_y",
          "key_u",
          "key_i",
          "key_o",
          "key_p",
          "key_lbracket",
          "key_rbracket",
          "key_return",
          "key_lcontrol",
          "key_a",
          "key_s",
          "key_d",
          "key_f",
          "key_g",
          "key_h",
          "key_j",
          "key_k",
          "key_l",
          "key_semicolon",
          "key_apostrophe",
          "key_grave",
          "key_lshift",
          "key_backslash",
          "key_z",
          "key_x",
          "key_c",
          "key_v",
          "key_b",
          "key_n",
          "key_m",
          "key_comma",
          "key_period",
          "key_slash",
          "key_rshift",
          "key_multiply",
          "key_lmenu",
          "key_space",
          "key_capital",
          "key_f1",
          "key_f2",
          "key_f3",
          "key_f4",
          "key_f5",
          "key_f6",
          "key_f7",
          "key_f8",
          "key_f9",
          "key_f10",
          "key_numlock",
          "key_scrolllock",
          "key_numpad_7",
          "key_numpad_8",
          "key_numpad_9",
          "key_numpad_subtract",
          "key_numpad_4",
          "key_numpad_5",
          "key_numpad_6",
          "key_numpad_add",
          "key_numpad_1",
          "key_numpad_2",
          "key_numpad_3",
          "key_numpad_0",
          "key_numpad_decimal"}},
        {86, {"key_vertical", "key_f11", "key_f12"}},
        {100, {"key_f13", "key_f14", "key_f15"}},
        {112, {"key_japan_kana"}},
        {115, {"key_slash_portugese"}},
        {121, {"key_japan_convert"}},
        {123, {"key_japan_noconvert"}},
        {125, {"key_japan_yen", "key_numpad_colon_portugese"}},
        {141, {"key_numpad_equals"}},
        {144,
         {"key_prev_track", "key_at", "key_colon", "key_underline", "key_japan_kanji", "key_stop", "key_japan_ax",
          "key_unlabeled"}},
        {153, {"key_next_track"}},
        {156, {"key_numpad_enter", "key_rcontrol"}},
        {160, {"key_mute"}},
        {162, {"key_playpause"}},
        {174, {"key_volume_down"}},
        {176, {"key_volume_up"}},
        {179, {"key_numpad_comma"}},
        {181, {"key_divide"}},
        {183, {"key_sysrq", "key_rmenu"}},
        {197, {"key_pause"}},
        {199, {"key_home", "key_up", "key_pgup"}},
        {203, {"key_left"}},
        {205, {"key_right"}},
        {207, {"key_end", "key_down", "key_pgdown", "key_insert", "key_delete"}},
        {219, {"key_lwin", "key_rwin", "key_apps", "key_power", "key_sleep"}},
        {227, {"key_wake"}},
    };
    std::size_t count = 0;
    for (const auto& run : runs) {
        int code = run.firstCode;
        for (const std::string& name : run.names) {
            SCOPED_TRACE(name);
            // Starts as unassigned, so a lookup that reports success without setting the code is
            // caught by the next check.
            KeyCode found = KC_UNASSIGNED;
            EXPECT_TRUE(detail::findKeyCode(name, found));
            EXPECT_EQ(found, code);
            // The way back from code to name is checked too, so no two names in the runs can share
            // a code.
            EXPECT_EQ(detail::keyNameOf(static_cast<KeyCode>(code)), name);
            ++code;
            ++count;
        }
    }
    const auto& table = detail::keyNameTable();
    // The runs list 132 names and the table has the same size, so a name added to the table alone
    // fails here as well.
    EXPECT_EQ(count, 132u);
    EXPECT_EQ(table.size(), 132u);
    // Strictly less, so the entries are in order of their first member and none appears twice.
    for (std::size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].first, table[i].first);
}

TEST(KeyNames, NamedConstantsMatchTheTable) {
    // These tie the constants to the numbers of the runs above: KC_PGDOWN is third in the run from
    // 207, hence 209, and KC_NUMPAD_COLON_PORTUGESE second in the run from 125, hence 126.
    EXPECT_EQ(KC_ESCAPE, 1);
    EXPECT_EQ(KC_W, 17);
    EXPECT_EQ(KC_SPACE, 57);
    EXPECT_EQ(KC_VERTICAL, 86);
    EXPECT_EQ(KC_NUMPAD_COLON_PORTUGESE, 126);
    EXPECT_EQ(KC_NUMPAD_ENTER, 156);
    EXPECT_EQ(KC_PGDOWN, 209);
    EXPECT_EQ(KC_WAKE, 227);
}

TEST(KeyNames, LookupIsExact) {
    FakeKeyboard keyboard;
    // Nothing is trimmed, lower-cased or completed: a wrong case, a blank at either end, a missing
    // prefix, the prefix alone and one letter too few or too many all find nothing. kex_w and
    // xey_w differ from key_w in one byte of the prefix. The byte 0xff is negative where char is
    // signed, so a lookup that uses bytes as an index has to allow for it.
    for (const char* name : {"KEY_SPACE", "key_space ", " key_space", "key_", "", "key_spac", "key_spacex", "space",
                             "key", "key_0x", "key_zz", "key_\x7f", "key_\xff", "kex_w", "xey_w"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(createKeyboardCondition(name, KAM_PRESSED, &keyboard), nullptr);
    }
    // 84 lies just past the first run, which ends at 83. A code without a name gives an empty
    // string, not an error.
    EXPECT_TRUE(detail::keyNameOf(static_cast<KeyCode>(84)).empty());
    EXPECT_TRUE(detail::keyNameOf(KC_UNASSIGNED).empty());
}

TEST(KeyNames, ConditionCarriesDeviceCodeAndModeAndIsNewEachTime) {
    FakeKeyboard keyboard;
    // Keeps the conditions alive together; if one were freed before the next was made, its address
    // could be used again and the comparison of pointers below would mean nothing.
    std::vector<std::unique_ptr<KeyboardActionCondition>> made;
    for (KeyboardActionMode mode : {KAM_CONTINUOUS, KAM_PRESSED, KAM_RELEASED, KAM_PRESSED_RELEASED}) {
        made.emplace_back(createKeyboardCondition("key_pgdown", mode, &keyboard));
        // Stops the test before a null condition is dereferenced.
        ASSERT_NE(made.back(), nullptr);
        EXPECT_EQ(made.back()->getKeyboard(), &keyboard);
        EXPECT_EQ(made.back()->getKey(), KC_PGDOWN);
        EXPECT_EQ(made.back()->getMode(), mode);
    }
    EXPECT_NE(made[0].get(), made[1].get());
    // The key goes down only after the condition was made, and made[1] is the KAM_PRESSED one. Had
    // it begun with the key remembered as down, its first call would see no change and would not
    // fire.
    keyboard.press(KC_PGDOWN);
    EXPECT_TRUE((*made[1])().first) << "starts with the key remembered up";
}

}  // namespace
