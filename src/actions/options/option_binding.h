// A binding as the player's options make it: what it evaluates, and what it says it is.
#pragma once

#include <vector>

#include <vesk/input/action_conditions.h>
#include <vesk/input/action_map.h>
#include <vesk/input/binding_devices.h>
#include <vesk/input/player_options.h>

#include "actions/options/option_rows.h"

namespace vesk {
namespace input {
namespace detail {

/// Evaluates the binding that the options made (its text rewritten, other texts that hold it
/// too, its value adjusted) and describes itself as the binding the player bound, so that saving,
/// conflicts and menus see the player's binding and not the options. The map holds one only while
/// an option changes the binding: with every option at its default it holds what the file says.
class OptionBinding : public ConditionWrapper {
public:
    OptionBinding(BindingDescription bound, SharedPtr<ActionCondition> main,
                  std::vector<SharedPtr<ActionCondition>> alternatives, ValueAdjustment value);
    ~OptionBinding() override;

    /// The binding as the player bound it.
    const BindingDescription& bound() const { return m_bound; }
    /// What is evaluated: the binding as the options made it (`getInner`).
    const SharedPtr<ActionCondition>& evaluated() const { return m_inner; }

    Result operator()() override;
    void onStopConditionProcessing() override;
    void onStartConditionProcessing() override;
    bool describe(BindingDescription& out) const override;

private:
    BindingDescription m_bound;
    std::vector<SharedPtr<ActionCondition>> m_alternatives;
    ValueAdjustment m_value;
};

/// Puts the options to work on every described binding of `map`: a binding that an option changes
/// is replaced by an `OptionBinding` built on `devices`, one that none changes any more by the
/// binding its text makes, and the rest stay as they are.
void applyOptions(ActionMap& map, const PlayerOptions& options, const BindingDevices& devices);

}  // namespace detail
}  // namespace input
}  // namespace vesk
