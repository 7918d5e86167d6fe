// The option table: each option of the library is one row, in a file of its own, and says what
// it does to a binding. A new option (the gyro's, say) is a row file and one line in the table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <vesk/input/controls.h>

namespace vesk {
namespace input {
namespace detail {

/// What the options do to a binding's value; each field at its default does nothing.
struct ValueAdjustment {
    float cut = 0.0f;    // below this length the binding does not hold (a dead zone, a threshold)
    float outer = 1.0f;  // the length at which the value is full
    float curve = 1.0f;  // the exponent of a response curve, per component
    float scale = 1.0f;  // a factor on the value
    bool negateX = false;
    bool negateY = false;
    bool negateAll = false;  // a one-axis value (a stick's axis either way)

    bool any() const {
        return cut > 0.0f || outer < 1.0f || curve != 1.0f || scale != 1.0f || negateX || negateY || negateAll;
    }
};

/// One binding as the rows see and change it, in the table's order.
class OptionedBinding {
public:
    OptionedBinding(std::string action, std::string text);

    /// The binding's text as it is to be built, rewritten by the rows so far.
    const std::string& text() const { return m_text; }
    /// Rewrites the text; its controls are read again when next asked for.
    void setText(std::string text);
    /// The controls of the text as it stands; empty when it binds nothing.
    const std::vector<Control>& controls() const;
    /// The text's mode (a `KeyboardActionMode`), -1 for none.
    int mode() const;
    /// The action's name.
    const std::string& action() const { return m_action; }

    /// Texts whose conditions hold the binding too, with their own values.
    std::vector<std::string> alternatives;
    /// What is done to the value of the text's condition.
    ValueAdjustment value;

private:
    void explain() const;

    std::string m_action;
    std::string m_text;
    mutable bool m_explained = false;
    mutable std::vector<Control> m_controls;
    mutable int m_mode = -1;
};

/// A row: an option and what it does. `adjust` is called only when the option is away from its
/// default, with its value; a per-action row only for the bindings of its action.
struct OptionRow {
    std::string_view name;  // the whole name, or for a per-action row the part after "action.NAME."
    std::string_view label;
    double minimum;
    double maximum;
    double defaultValue;
    bool isSwitch;
    bool perAction;
    void (*adjust)(double value, OptionedBinding& binding);
};

/// A file's rows.
struct OptionRows {
    const OptionRow* rows;
    std::size_t count;
};

/// Each row file's rows; the table lists them in the order they apply.
OptionRows actionOptionRows();
OptionRows padOptionRows();
OptionRows mouseOptionRows();
OptionRows gyroOptionRows();

/// The table: every row of the library, in the order they apply to a binding.
const std::vector<const OptionRow*>& optionTable();

/// The text with each whole name of `swaps` (a control or form name, between the separators of a
/// binding) put in the place of its pair, in both directions.
std::string swapNames(std::string_view text, const std::vector<std::pair<std::string_view, std::string_view>>& swaps);

/// A form's replacement: given its name (lower case) and its arguments (rewritten already), the
/// text to put in its place, or empty to keep it.
using FormRewrite = std::string (*)(std::string_view name, const std::vector<std::string>& arguments, double factor);

/// The text with every form in it, nested ones first, passed through `rewrite`.
std::string rewriteForms(std::string_view text, FormRewrite rewrite, double factor);

}  // namespace detail
}  // namespace input
}  // namespace vesk
