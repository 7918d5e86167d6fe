// The key-name table: DirectInput codes under the names that binding files use, with labels.
#include "actions/kinds/key_names.h"

#include <algorithm>
#include <iterator>

namespace vesk {
namespace input {
namespace detail {
namespace {

// In ascending code order; the runs of consecutive codes are DirectInput's.
struct KeyNameRow {
    // Begins with "key_" and goes on for at least one more byte: `findKeyCode` reads the byte at
    // index 4 of each table name.
    const char* name;
    // Doubles as the index into the 256 slots of `RowsByCode`, so it must lie in 0 to 255 and be
    // used by one row only; a second row with the same code would replace the first in the reverse
    // lookups.
    KeyCode code;
    const char* label;  // by the key's place on a US keyboard
};

// The one source for both directions: `fillTable` sorts a copy by name and `makeRowsByCode`
// indexes the rows by code, so neither lookup depends on the order here. It is constexpr because
// the index is computed from it at compile time.
constexpr KeyNameRow kKeyNames[] = {
    {"key_escape", KC_ESCAPE, "Escape"},
    {"key_1", KC_1, "1"},
    {"key_2", KC_2, "2"},
    {"key_3", KC_3, "3"},
    {"key_4", KC_4, "4"},
    {"key_5", KC_5, "5"},
    {"key_6", KC_6, "6"},
    {"key_7", KC_7, "7"},
    {"key_8", KC_8, "8"},
    {"key_9", KC_9, "9"},
    {"key_0", KC_0, "0"},
    {"key_minus", KC_MINUS, "-"},
    {"key_equals", KC_EQUALS, "="},
    {"key_back", KC_BACK, "Backspace"},
    {"key_tab", KC_TAB, "Tab"},
    {"key_q", KC_Q, "Q"},
    {"key_w", KC_W, "W"},
    {"key_e", KC_E, "E"},
    {"key_r", KC_R, "R"},
    {"key_t", KC_T, "T"},
    {"key_y", KC_Y, "Y"},
    {"key_u", KC_U, "U"},
    {"key_i", KC_I, "I"},
    {"key_o", KC_O, "O"},
    {"key_p", KC_P, "P"},
    {"key_lbracket", KC_LBRACKET, "["},
    {"key_rbracket", KC_RBRACKET, "]"},
    {"key_return", KC_RETURN, "Enter"},
    {"key_lcontrol", KC_LCONTROL, "Left Ctrl"},
    {"key_a", KC_A, "A"},
    {"key_s", KC_S, "S"},
    {"key_d", KC_D, "D"},
    {"key_f", KC_F, "F"},
    {"key_g", KC_G, "G"},
    {"key_h", KC_H, "H"},
    {"key_j", KC_J, "J"},
    {"key_k", KC_K, "K"},
    {"key_l", KC_L, "L"},
    {"key_semicolon", KC_SEMICOLON, ";"},
    {"key_apostrophe", KC_APOSTROPHE, "'"},
    {"key_grave", KC_GRAVE, "`"},
    {"key_lshift", KC_LSHIFT, "Left Shift"},
    {"key_backslash", KC_BACKSLASH, "\\"},
    {"key_z", KC_Z, "Z"},
    {"key_x", KC_X, "X"},
    {"key_c", KC_C, "C"},
    {"key_v", KC_V, "V"},
    {"key_b", KC_B, "B"},
    {"key_n", KC_N, "N"},
    {"key_m", KC_M, "M"},
    {"key_comma", KC_COMMA, ","},
    {"key_period", KC_PERIOD, "."},
    {"key_slash", KC_SLASH, "/"},
    {"key_rshift", KC_RSHIFT, "Right Shift"},
    {"key_multiply", KC_MULTIPLY, "Numpad *"},
    {"key_lmenu", KC_LMENU, "Left Alt"},
    {"key_space", KC_SPACE, "Space"},
    {"key_capital", KC_CAPITAL, "Caps Lock"},
    {"key_f1", KC_F1, "F1"},
    {"key_f2", KC_F2, "F2"},
    {"key_f3", KC_F3, "F3"},
    {"key_f4", KC_F4, "F4"},
    {"key_f5", KC_F5, "F5"},
    {"key_f6", KC_F6, "F6"},
    {"key_f7", KC_F7, "F7"},
    {"key_f8", KC_F8, "F8"},
    {"key_f9", KC_F9, "F9"},
    {"key_f10", KC_F10, "F10"},
    {"key_numlock", KC_NUMLOCK, "Num Lock"},
    {"key_scrolllock", KC_SCROLLLOCK, "Scroll Lock"},
    {"key_numpad_7", KC_NUMPAD_7, "Numpad 7"},
    {"key_numpad_8", KC_NUMPAD_8, "Numpad 8"},
    {"key_numpad_9", KC_NUMPAD_9, "Numpad 9"},
    {"key_numpad_subtract", KC_NUMPAD_SUBTRACT, "Numpad -"},
    {"key_numpad_4", KC_NUMPAD_4, "Numpad 4"},
    {"key_numpad_5", KC_NUMPAD_5, "Numpad 5"},
    {"key_numpad_6", KC_NUMPAD_6, "Numpad 6"},
    {"key_numpad_add", KC_NUMPAD_ADD, "Numpad +"},
    {"key_numpad_1", KC_NUMPAD_1, "Numpad 1"},
    {"key_numpad_2", KC_NUMPAD_2, "Numpad 2"},
    {"key_numpad_3", KC_NUMPAD_3, "Numpad 3"},
    {"key_numpad_0", KC_NUMPAD_0, "Numpad 0"},
    {"key_numpad_decimal", KC_NUMPAD_DECIMAL, "Numpad ."},
    {"key_vertical", KC_VERTICAL, "\\ (102-key)"},
    {"key_f11", KC_F11, "F11"},
    {"key_f12", KC_F12, "F12"},
    {"key_f13", KC_F13, "F13"},
    {"key_f14", KC_F14, "F14"},
    {"key_f15", KC_F15, "F15"},
    {"key_japan_kana", KC_JAPAN_KANA, "Kana"},
    {"key_slash_portugese", KC_SLASH_PORTUGESE, "/ (Brazilian)"},
    {"key_japan_convert", KC_JAPAN_CONVERT, "Convert"},
    {"key_japan_noconvert", KC_JAPAN_NOCONVERT, "No convert"},
    {"key_japan_yen", KC_JAPAN_YEN, "Yen"},
    {"key_numpad_colon_portugese", KC_NUMPAD_COLON_PORTUGESE, "Numpad . (Brazilian)"},
    {"key_numpad_equals", KC_NUMPAD_EQUALS, "Numpad ="},
    {"key_prev_track", KC_PREV_TRACK, "Previous track"},
    {"key_at", KC_AT, "@"},
    {"key_colon", KC_COLON, ":"},
    {"key_underline", KC_UNDERLINE, "_"},
    {"key_japan_kanji", KC_JAPAN_KANJI, "Kanji"},
    {"key_stop", KC_STOP, "Stop"},
    {"key_japan_ax", KC_JAPAN_AX, "AX"},
    {"key_unlabeled", KC_UNLABELED, "Unlabeled"},
    {"key_next_track", KC_NEXT_TRACK, "Next track"},
    {"key_numpad_enter", KC_NUMPAD_ENTER, "Numpad Enter"},
    {"key_rcontrol", KC_RCONTROL, "Right Ctrl"},
    {"key_mute", KC_MUTE, "Mute"},
    {"key_playpause", KC_PLAYPAUSE, "Play/Pause"},
    {"key_volume_down", KC_VOLUME_DOWN, "Volume down"},
    {"key_volume_up", KC_VOLUME_UP, "Volume up"},
    {"key_numpad_comma", KC_NUMPAD_COMMA, "Numpad ,"},
    {"key_divide", KC_DIVIDE, "Numpad /"},
    {"key_sysrq", KC_SYSRQ, "Print Screen"},
    {"key_rmenu", KC_RMENU, "Right Alt"},
    {"key_pause", KC_PAUSE, "Pause"},
    {"key_home", KC_HOME, "Home"},
    {"key_up", KC_UP, "Up arrow"},
    {"key_pgup", KC_PGUP, "Page Up"},
    {"key_left", KC_LEFT, "Left arrow"},
    {"key_right", KC_RIGHT, "Right arrow"},
    {"key_end", KC_END, "End"},
    {"key_down", KC_DOWN, "Down arrow"},
    {"key_pgdown", KC_PGDOWN, "Page Down"},
    {"key_insert", KC_INSERT, "Insert"},
    {"key_delete", KC_DELETE, "Delete"},
    {"key_lwin", KC_LWIN, "Left Windows"},
    {"key_rwin", KC_RWIN, "Right Windows"},
    {"key_apps", KC_APPS, "Menu"},
    {"key_power", KC_POWER, "Power"},
    {"key_sleep", KC_SLEEP, "Sleep"},
    {"key_wake", KC_WAKE, "Wake"},
};

// Empty until the first lookup, so that a program that never resolves a key name pays nothing.
KeyNameTable g_table;

// Byte-wise order, as std::string's.
bool nameLess(const KeyNameTable::value_type& pair, std::string_view name) {
    // Filling and searching must agree on this order, or the binary search misses names. A name
    // that is the start of another comes first: "key_f1", "key_f10", "key_f2".
    return std::string_view(pair.first) < name;
}

// Sorts by insertion: each row goes where a binary search over the names placed so far puts it.
// "key_0" comes after "key_9" in the rows, yet lands at the front, since '0' is the lowest byte.
void fillTable() {
    KeyNameTable table;
    // One allocation for the whole array, so that the insertions only shift elements and never
    // move them to a larger block.
    table.reserve(std::size(kKeyNames));
    for (const KeyNameRow& row : kKeyNames) {
        auto at = std::lower_bound(table.begin(), table.end(), std::string_view(row.name), nameLess);
        table.emplace(at, row.name, row.code);
    }
    g_table.swap(table);  // all or nothing, should an allocation fail halfway
}

}  // namespace

const KeyNameTable& keyNameTable() {
    // If filling throws, the table is still empty and the next call tries again. Once filled it is
    // not changed, so the returned reference keeps showing the same pairs.
    if (g_table.empty()) fillTable();
    return g_table;
}

// Asks without filling, unlike `keyNameTable`, so the check does not alter what it reports.
bool keyNameTableIsEmpty() { return g_table.empty(); }

// `code` is written only on success; a caller's starting value survives a failed search.
bool findKeyCode(std::string_view name, KeyCode& code) {
    // Every key name is the prefix and more: the byte past the prefix decides most steps of the
    // search, so that they compare one byte instead of calling on to compare the rest.
    constexpr std::string_view kPrefix = "key_";
    // A bare "key_" is refused too, which guarantees that index 4 exists in `name` when the
    // comparison below reads it.
    if (name.size() <= kPrefix.size() || name.substr(0, kPrefix.size()) != kPrefix) return false;
    const KeyNameTable& table = keyNameTable();
    auto it = std::lower_bound(table.begin(), table.end(), name,
                               [&](const KeyNameTable::value_type& pair, std::string_view text) {
                                   // Unsigned, to match the order of std::string. Where char is
                                   // signed, a byte such as 0xE9 would count as negative, the
                                   // search would stop at "key_0", and the check after it would
                                   // accept that entry as a match.
                                   const auto first = static_cast<unsigned char>(pair.first[kPrefix.size()]);
                                   const auto other = static_cast<unsigned char>(text[kPrefix.size()]);
                                   return first != other ? first < other : nameLess(pair, text);
                               });
    // The search gives the first name not less than `name`, so equality still has to be shown.
    // "key_wa" stops at "key_wake" and is refused, being less than it; "key_w" stops at "key_w"
    // and passes.
    if (it == table.end() || name < std::string_view(it->first)) return false;
    code = it->second;
    return true;
}

namespace {

// Rows by code, for the reverse lookups: constant data, made by the compiler.
struct RowsByCode {
    // Null stays in the slots of codes that no row names.
    const KeyNameRow* rows[256] = {};
};

constexpr RowsByCode makeRowsByCode() {
    RowsByCode byCode;
    // Runs during compilation, where a code outside the array is an error rather than a stray
    // write.
    for (const KeyNameRow& row : kKeyNames) byCode.rows[row.code] = &row;
    return byCode;
}

constexpr RowsByCode kRowsByCode = makeRowsByCode();

const KeyNameRow* rowOf(KeyCode code) {
    // Callers cast plain integers to `KeyCode`, so any value can arrive here; 255 is the last
    // slot, and 256 gives null.
    if (code < 0 || code > 255) return nullptr;
    return kRowsByCode.rows[code];
}

}  // namespace

// The view points into a string literal, so it stays valid without the name table, which is not
// filled for this. An empty result is how `keyDown` and `newKeyCondition` recognise a key to leave
// out.
std::string_view keyNameOf(KeyCode code) {
    const KeyNameRow* row = rowOf(code);
    return row != nullptr ? row->name : std::string_view();
}

std::string_view keyLabelOf(KeyCode code) {
    const KeyNameRow* row = rowOf(code);
    return row != nullptr ? row->label : std::string_view();
}

}  // namespace detail

KeyboardActionCondition* createKeyboardCondition(const std::string& keyName, KeyboardActionMode mode,
                                                 KeyboardDevice* device) {
    // Comes before the lookup, which could otherwise fill the table for nothing.
    if (device == nullptr) return nullptr;
    KeyCode code = KC_UNASSIGNED;
    // The name is taken as it stands, with no change of case: "Key_W" yields null where "key_w"
    // yields a condition.
    if (!detail::findKeyCode(keyName, code)) return nullptr;
    return new KeyboardActionCondition(device, code, mode);
}

}  // namespace input
}  // namespace vesk
