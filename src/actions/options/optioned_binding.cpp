// A binding as the option rows see it, and the table that lists the rows.
#include <vesk/input/binding_file.h>

#include "actions/options/option_rows.h"

namespace vesk {
namespace input {
namespace detail {

OptionedBinding::OptionedBinding(std::string action, std::string text)
    : m_action(std::move(action)), m_text(std::move(text)) {}

void OptionedBinding::setText(std::string text) {
    m_text = std::move(text);
    m_explained = false;
}

void OptionedBinding::explain() const {
    if (m_explained) return;
    const BindingLineExplanation line = explainBindingLine(m_action + '=' + m_text);
    m_controls = line.outcome == BLO_BINDS ? line.binding.controls : std::vector<Control>();
    m_mode = line.outcome == BLO_BINDS ? line.binding.mode : -1;
    m_explained = true;
}

const std::vector<Control>& OptionedBinding::controls() const {
    explain();
    return m_controls;
}

int OptionedBinding::mode() const {
    explain();
    return m_mode;
}

const std::vector<const OptionRow*>& optionTable() {
    // The order they apply in: a binding's text is rewritten (swapped sticks before what reads
    // the stick it then reads), then its value adjusted.
    static const std::vector<const OptionRow*> table = [] {
        std::vector<const OptionRow*> rows;
        for (const OptionRows group : {padOptionRows(), gyroOptionRows(), mouseOptionRows(), actionOptionRows()})
            for (std::size_t i = 0; i < group.count; ++i) rows.push_back(&group.rows[i]);
        return rows;
    }();
    return table;
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
