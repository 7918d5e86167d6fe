// src/actions/key_names.cpp
// The key-name table: DirectInput codes under the names that binding files use.
#include "key_names.h"

#include <algorithm>
#include <iterator>

namespace vesk {
namespace input {
namespace detail {
namespace {

// In ascending code order; the runs of consecutive codes are DirectInput's.
struct KeyNameRow {
    // Points to a string literal, which is why keyNameOf can return a view of it that stays valid
    // for the whole run.
    const char* name;
    KeyCode code;
};

// The order here serves keyNameOf, which returns the first row with a given code; lookups by name
// use the sorted copy that fillTable makes. Names should stay unique: of two rows with the same
// name, the later one would be inserted in front and found first.
constexpr KeyNameRow kKeyNames[] = {
    {"key_escape", KC_ESCAPE},
    {"key_1", KC_1},
    {"key_2", KC_2},
    {"key_3", KC_3},
    {"key_4", KC_4},
    {"key_5", KC_5},
    {"key_6", KC_6},
    {"key_7", KC_7},
    {"key_8", KC_8},
    {"key_9", KC_9},
    {"key_0", KC_0},
    {"key_minus", KC_MINUS},
    {"key_equals", KC_EQUALS},
    {"key_back", KC_BACK},
    {"key_tab", KC_TAB},
    {"key_q", KC_Q},
    {"key_w", KC_W},
    {"key_e", KC_E},
    {"key_r", KC_R},
    {"key_t", KC_T},
    {"key_y", KC_Y},
    {"key_u", KC_U},
    {"key_i", KC_I},
    {"key_o", KC_O},
    {"key_p", KC_P},
    {"key_lbracket", KC_LBRACKET},
    {"key_rbracket", KC_RBRACKET},
    {"key_return", KC_RETURN},
    {"key_lcontrol", KC_LCONTROL},
    {"key_a", KC_A},
    {"key_s", KC_S},
    {"key_d", KC_D},
    {"key_f", KC_F},
    {"key_g", KC_G},
    {"key_h", KC_H},
    {"key_j", KC_J},
    {"key_k", KC_K},
    {"key_l", KC_L},
    {"key_semicolon", KC_SEMICOLON},
    {"key_apostrophe", KC_APOSTROPHE},
    {"key_grave", KC_GRAVE},
    {"key_lshift", KC_LSHIFT},
    {"key_backslash", KC_BACKSLASH},
    {"key_z", KC_Z},
    {"key_x", KC_X},
    {"key_c", KC_C},
    {"key_v", KC_V},
    {"key_b", KC_B},
    {"key_n", KC_N},
    {"key_m", KC_M},
    {"key_comma", KC_COMMA},
    {"key_period", KC_PERIOD},
    {"key_slash", KC_SLASH},
    {"key_rshift", KC_RSHIFT},
    {"key_multiply", KC_MULTIPLY},
    {"key_lmenu", KC_LMENU},
    {"key_space", KC_SPACE},
    {"key_capital", KC_CAPITAL},
    {"key_f1", KC_F1},
    {"key_f2", KC_F2},
    {"key_f3", KC_F3},
    {"key_f4", KC_F4},
    {"key_f5", KC_F5},
    {"key_f6", KC_F6},
    {"key_f7", KC_F7},
    {"key_f8", KC_F8},
    {"key_f9", KC_F9},
    {"key_f10", KC_F10},
    {"key_numlock", KC_NUMLOCK},
    {"key_scrolllock", KC_SCROLLLOCK},
    {"key_numpad_7", KC_NUMPAD_7},
    {"key_numpad_8", KC_NUMPAD_8},
    {"key_numpad_9", KC_NUMPAD_9},
    {"key_numpad_subtract", KC_NUMPAD_SUBTRACT},
    {"key_numpad_4", KC_NUMPAD_4},
    {"key_numpad_5", KC_NUMPAD_5},
    {"key_numpad_6", KC_NUMPAD_6},
    {"key_numpad_add", KC_NUMPAD_ADD},
    {"key_numpad_1", KC_NUMPAD_1},
    {"key_numpad_2", KC_NUMPAD_2},
    {"key_numpad_3", KC_NUMPAD_3},
    {"key_numpad_0", KC_NUMPAD_0},
    {"key_numpad_decimal", KC_NUMPAD_DECIMAL},
    {"key_vertical", KC_VERTICAL},
    {"key_f11", KC_F11},
    {"key_f12", KC_F12},
    {"key_f13", KC_F13},
    {"key_f14", KC_F14},
    {"key_f15", KC_F15},
    {"key_japan_kana", KC_JAPAN_KANA},
    {"key_slash_portugese", KC_SLASH_PORTUGESE},
    {"key_japan_convert", KC_JAPAN_CONVERT},
    {"key_japan_noconvert", KC_JAPAN_NOCONVERT},
    {"key_japan_yen", KC_JAPAN_YEN},
    {"key_numpad_colon_portugese", KC_NUMPAD_COLON_PORTUGESE},
    {"key_numpad_equals", KC_NUMPAD_EQUALS},
    {"key_prev_track", KC_PREV_TRACK},
    {"key_at", KC_AT},
    {"key_colon", KC_COLON},
    {"key_underline", KC_UNDERLINE},
    {"key_japan_kanji", KC_JAPAN_KANJI},
    {"key_stop", KC_STOP},
    {"key_japan_ax", KC_JAPAN_AX},
    {"key_unlabeled", KC_UNLABELED},
    {"key_next_track", KC_NEXT_TRACK},
    {"key_numpad_enter", KC_NUMPAD_ENTER},
    {"key_rcontrol", KC_RCONTROL},
    {"key_mute", KC_MUTE},
    {"key_playpause", KC_PLAYPAUSE},
    {"key_volume_down", KC_VOLUME_DOWN},
    {"key_volume_up", KC_VOLUME_UP},
    {"key_numpad_comma", KC_NUMPAD_COMMA},
    {"key_divide", KC_DIVIDE},
    {"key_sysrq", KC_SYSRQ},
    {"key_rmenu", KC_RMENU},
    {"key_pause", KC_PAUSE},
    {"key_home", KC_HOME},
    {"key_up", KC_UP},
    {"key_pgup", KC_PGUP},
    {"key_left", KC_LEFT},
    {"key_right", KC_RIGHT},
    {"key_end", KC_END},
    {"key_down", KC_DOWN},
    {"key_pgdown", KC_PGDOWN},
    {"key_insert", KC_INSERT},
    {"key_delete", KC_DELETE},
    {"key_lwin", KC_LWIN},
    {"key_rwin", KC_RWIN},
    {"key_apps", KC_APPS},
    {"key_power", KC_POWER},
    {"key_sleep", KC_SLEEP},
    {"key_wake", KC_WAKE},
};

// Empty until the first lookup, so that a program that never resolves a key name pays nothing.
KeyNameTable g_table;

// Compares a table entry with a bare name, the form lower_bound needs. Filling and searching share
// it, because a search works only in the order the table was built in. That order is bytewise and
// case-sensitive: "key_f1", "key_f10", "key_f2".
bool nameLess(const KeyNameTable::value_type& pair, std::string_view name) { return pair.first < name; }

// Builds the table by sorted insertion: each row goes in at the place lower_bound finds, so the
// table is in name order after every step. "key_escape" goes in first, then "key_1" lands in front
// of it, since '1' sorts before 'e'.
void fillTable() {
    KeyNameTable table;
    // Room for all rows at once, so that the insertions only shift entries and never grow the
    // vector.
    table.reserve(std::size(kKeyNames));
    for (const KeyNameRow& row : kKeyNames) {
        auto at = std::lower_bound(table.begin(), table.end(), std::string_view(row.name), nameLess);
        table.emplace(at, row.name, row.code);
    }
    g_table.swap(table);  // all or nothing, should an allocation fail halfway
}

}  // namespace

// Every lookup by name comes through here, which is what guarantees a filled table. Once filled,
// the table is not changed again in this code, so the returned reference keeps showing the same
// entries.
const KeyNameTable& keyNameTable() {
    if (g_table.empty()) fillTable();
    return g_table;
}

// Looks at the table directly rather than through keyNameTable, which would fill it and make the
// answer false every time.
bool keyNameTableIsEmpty() { return g_table.empty(); }

// Binary search for an exact, case-sensitive match. When it returns false, code keeps the value it
// had.
bool findKeyCode(std::string_view name, KeyCode& code) {
    const KeyNameTable& table = keyNameTable();
    auto it = std::lower_bound(table.begin(), table.end(), name, nameLess);
    // lower_bound gives the first entry not less than the name, which need not be equal to it. For
    // "key_f16" that is "key_f2", and since "key_f16" sorts before it, the name is unknown. The
    // end test has to come first, because the end iterator must not be dereferenced.
    if (it == table.end() || name < it->first) return false;
    code = it->second;
    return true;
}

// The sorted table is no help in finding a code, so this scans the rows one by one. It works on
// the constant array and therefore neither needs nor fills the lookup table.
std::string_view keyNameOf(KeyCode code) {
    for (const KeyNameRow& row : kKeyNames)
        if (row.code == code) return row.name;
    // A code without a row gives an empty view, which no row's name equals.
    return {};
}

}  // namespace detail

// Returns null when there is no device or the name is unknown, so callers must check the result.
// Otherwise the condition is newly allocated and the caller takes ownership of it.
KeyboardActionCondition* createKeyboardCondition(const std::string& keyName, KeyboardActionMode mode,
                                                 KeyboardDevice* device) {
    // Tested before the name, so that a call without a device does not cause the table to be
    // built.
    if (device == nullptr) return nullptr;
    // Left uninitialised on purpose of the lookup below: it is read only after findKeyCode has
    // returned true and set it.
    KeyCode code;
    if (!detail::findKeyCode(keyName, code)) return nullptr;
    return new KeyboardActionCondition(device, code, mode);
}

}  // namespace input
}  // namespace vesk
