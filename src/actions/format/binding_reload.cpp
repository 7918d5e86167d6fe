// Reloading a binding file over a running map: the whole file first, then only what differs.
#include <fstream>
#include <map>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <vesk/input/binding_file.h>
#include <vesk/input/load_report.h>

#include "actions/conditions/fast_path.h"
#include "actions/format/reported_load.h"
#include "actions/map/action_map_internal.h"
#include "actions/map/binding_devices.h"

namespace vesk {
namespace input {
namespace {

using ConditionPtr = SharedPtr<ActionCondition>;
using detail::ActionMapImpl;
using detail::Entry;
using detail::MapAccess;

struct NewAction {
    ActionId id;
    std::vector<ConditionPtr> bindings;
};

using NewActions = std::map<unsigned int, NewAction>;

// Comparisons of the plain kinds by their fields, which say all that their text and device would.
bool sameKey(const ActionCondition& a, const ActionCondition& b) {
    const auto& x = static_cast<const KeyboardActionCondition&>(a);
    const auto& y = static_cast<const KeyboardActionCondition&>(b);
    return x.getKeyboard() == y.getKeyboard() && x.getKey() == y.getKey() && x.getMode() == y.getMode();
}

bool sameButton(const ActionCondition& a, const ActionCondition& b) {
    const auto& x = static_cast<const JoystickButtonActionCondition&>(a);
    const auto& y = static_cast<const JoystickButtonActionCondition&>(b);
    return x.getJoystick() == y.getJoystick() && x.getButton() == y.getButton() && x.getMode() == y.getMode();
}

bool sameAxis(const ActionCondition& a, const ActionCondition& b) {
    const auto& x = static_cast<const JoystickAxisActionCondition&>(a);
    const auto& y = static_cast<const JoystickAxisActionCondition&>(b);
    return x.getJoystick() == y.getJoystick() && x.getAxis() == y.getAxis() &&
           x.getDirection() == y.getDirection() && x.getDeadZone() == y.getDeadZone() && x.getMode() == y.getMode();
}

bool sameMouseButton(const ActionCondition& a, const ActionCondition& b) {
    const auto& x = static_cast<const MouseButtonActionCondition&>(a);
    const auto& y = static_cast<const MouseButtonActionCondition&>(b);
    return x.getMouse() == y.getMouse() && x.getButton() == y.getButton() && x.getMode() == y.getMode();
}

// What a binding reads as and which devices it watches, found only when a cheaper comparison
// cannot tell: describing a condition as text costs more than making it.
class Likeness {
public:
    explicit Likeness(const ActionCondition& condition) : m_condition(condition) {}

    bool described() { return look().described; }

    // `other` is made from the file: a condition of the library's plain kinds whose fields equal
    // one made from a line reads as that line, on the same device.
    bool same(Likeness& other) {
        const ActionCondition& a = m_condition;
        const ActionCondition& b = other.m_condition;
        const std::type_info& type = typeid(a);
        if (type == typeid(b)) {
            if (type == typeid(KeyboardActionCondition)) return sameKey(a, b);
            if (type == typeid(JoystickButtonActionCondition)) return sameButton(a, b);
            if (type == typeid(JoystickAxisActionCondition)) return sameAxis(a, b);
            if (type == typeid(MouseButtonActionCondition)) return sameMouseButton(a, b);
        }
        const Look& mine = look();
        const Look& theirs = other.look();
        return mine.described && theirs.described && !mine.text.empty() && mine.text == theirs.text &&
               mine.devices == theirs.devices;
    }

private:
    struct Look {
        bool described = false;
        std::string text;
        // The device of each control, in the description's order: the same line on another pad
        // reads the same and is another binding.
        std::vector<const InputDevice*> devices;
    };

    const Look& look() {
        if (m_looked) return m_look;
        m_looked = true;
        BindingDescription description;
        m_look.described = m_condition.describe(description);
        if (!m_look.described) return m_look;
        m_look.text = std::move(description.text);
        std::vector<detail::DeviceControl> controls;
        detail::describeOnDevices(m_condition, controls);
        for (const detail::DeviceControl& control : controls) m_look.devices.push_back(control.device);
        return m_look;
    }

    const ActionCondition& m_condition;
    bool m_looked = false;
    Look m_look;
};

// Makes the action's described bindings those of `wanted`: those that already read the same, on
// the same devices, in the same place, stay (with their edge and timing state); the rest go and
// the new ones follow. `entry` is null for an action the map has no entry for.
void apply(ActionMap& map, const SharedPtr<Entry>& entry, const ActionId& id, const std::vector<ConditionPtr>& wanted) {
    const SharedPtr<ActionMapImpl>& part = MapAccess::partOf(map);
    // The list as it stands: unbinding makes the entry a list of its own and leaves this one whole.
    const SharedPtr<detail::ConditionList> current = entry ? entry->conditions : SharedPtr<detail::ConditionList>();
    std::vector<const ConditionPtr*> described;
    std::vector<Likeness> looks;
    if (current) {
        described.reserve(current->size());
        looks.reserve(current->size());
        for (const ConditionPtr& condition : *current) {
            const ActionCondition& c = *condition;
            looks.emplace_back(c);
            // The library's plain kinds always describe themselves; other kinds are asked.
            if (detail::alwaysDescribed(detail::fastKindOf(&c)) || looks.back().described()) {
                described.push_back(&condition);
            } else {
                looks.pop_back();
            }
        }
    }
    std::size_t same = 0;
    while (same < described.size() && same < wanted.size()) {
        Likeness next(*wanted[same]);
        if (!looks[same].same(next)) break;
        ++same;
    }
    if (same == described.size() && same == wanted.size()) return;
    for (std::size_t i = same; i < described.size(); ++i)
        MapAccess::connectionOf(part, entry, *described[i]).disconnect();
    for (std::size_t i = same; i < wanted.size(); ++i) map.reg(id, wanted[i]);
}

}  // namespace

bool reloadBindings(ActionMap& map, std::istream& in, const BindingDevices& devices, LoadReport& report) {
    NewActions actions;
    const bool read = detail::readReported(
        in, devices, report, [&](const BindingLineExplanation& line, std::vector<ConditionPtr>& conditions) {
            if (conditions.empty()) return false;
            NewAction& action = actions.emplace(line.action.id(), NewAction{line.action, {}}).first->second;
            for (ConditionPtr& condition : conditions) action.bindings.push_back(std::move(condition));
            return false;
        });
    if (!read) {
        detail::unbindReport(report);
        return false;
    }
    // The entries as they stand: binding and unbinding below may add entries, and conditions'
    // start and stop notifications may change the map.
    const ActionMapImpl::Entries before = MapAccess::partOf(map)->entries;
    for (const SharedPtr<Entry>& entry : before) {
        const auto found = actions.find(entry->number());
        if (found == actions.end()) {
            apply(map, entry, entry->result.id, {});
            continue;
        }
        apply(map, entry, entry->result.id, found->second.bindings);
        actions.erase(found);
    }
    for (const auto& action : actions) apply(map, nullptr, action.second.id, action.second.bindings);
    return true;
}

bool reloadBindings(ActionMap& map, const std::string& fileName, const BindingDevices& devices, LoadReport& report) {
    std::ifstream in;
    if (!detail::openReported(fileName, in, report)) return false;
    return reloadBindings(map, in, devices, report);
}

}  // namespace input
}  // namespace vesk
