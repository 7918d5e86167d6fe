// The key names of binding files and the conditions made from them; internal to the library.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <vesk/input/action_conditions.h>
#include <vesk/input/input_devices.h>

namespace vesk {
namespace input {
namespace detail {

using KeyNameTable = std::vector<std::pair<std::string, KeyCode>>;

/// The 132 (name, code) pairs, sorted by name; filled on first use.
const KeyNameTable& keyNameTable();

/// Finds an exact (case-sensitive) key name by binary search; false when it names no key.
bool findKeyCode(std::string_view name, KeyCode& code);

/// The name of a key code, or an empty view for a code that has none.
std::string_view keyNameOf(KeyCode code);

/// A readable label of a key code ("W", "Left Shift"), or an empty view for a code without a name.
std::string_view keyLabelOf(KeyCode code);

/// True while the table has not been filled yet.
bool keyNameTableIsEmpty();

}  // namespace detail

/// A new condition on `device` for the named key, owned by the caller; null when `device` is
/// null (the table is then left alone) or the name is not an exact key name.
KeyboardActionCondition* createKeyboardCondition(const std::string& keyName, KeyboardActionMode mode,
                                                 KeyboardDevice* device);

}  // namespace input
}  // namespace vesk
