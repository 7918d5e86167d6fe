// Reloading a binding file over a running map: the whole file first, then only what differs.
#include <fstream>
#include <map>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <vesk/input/binding_file.h>
#include <vesk/input/composites.h>
#include <vesk/input/interactions.h>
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
    return x.getJoystick() == y.getJoystick() && x.getAxis() == y.getAxis() && x.getDirection() == y.getDirection() &&
           x.getDeadZone() == y.getDeadZone() && x.getMode() == y.getMode();
}

bool sameMouseButton(const ActionCondition& a, const ActionCondition& b) {
    const auto& x = static_cast<const MouseButtonActionCondition&>(a);
    const auto& y = static_cast<const MouseButtonActionCondition&>(b);
    return x.getMouse() == y.getMouse() && x.getButton() == y.getButton() && x.getMode() == y.getMode();
}

// Whether two conditions read the same on the same devices, told by their kinds and fields where
// the library's own kinds make them up, all the way into composites and interactions: `Unknown`
// where a kind of the game's own, or one these do not look into, leaves the question to their text.
enum class Same { No, Yes, Unknown };

Same both(Same a, Same b) {
    if (a == Same::Unknown || b == Same::Unknown) return Same::Unknown;
    return a == Same::Yes && b == Same::Yes ? Same::Yes : Same::No;
}

Same is(bool same) { return same ? Same::Yes : Same::No; }

Same sameParts(const ActionCondition& a, const ActionCondition& b);

Same sameOrUnknown(const SharedPtr<ActionCondition>& a, const SharedPtr<ActionCondition>& b) {
    return a && b ? sameParts(*a, *b) : Same::Unknown;
}

// An analog condition whose dead zone leaves it never holding describes itself without text.
bool describable(const JoystickAnalogActionCondition& c) { return c.getDeadZone() < 1.0f; }

Same sameParts(const ActionCondition& a, const ActionCondition& b) {
    const std::type_info& type = typeid(a);
    if (type != typeid(b)) return Same::Unknown;
    if (type == typeid(KeyboardActionCondition)) return is(sameKey(a, b));
    if (type == typeid(JoystickButtonActionCondition)) return is(sameButton(a, b));
    if (type == typeid(MouseButtonActionCondition)) return is(sameMouseButton(a, b));
    if (type == typeid(JoystickAxisActionCondition)) return is(sameAxis(a, b));
    if (type == typeid(JoystickStickActionCondition)) {
        const auto& x = static_cast<const JoystickStickActionCondition&>(a);
        const auto& y = static_cast<const JoystickStickActionCondition&>(b);
        if (!describable(x)) return Same::Unknown;
        return is(x.getJoystick() == y.getJoystick() && x.getXAxis() == y.getXAxis() && x.getYAxis() == y.getYAxis() &&
                  x.getDeadZone() == y.getDeadZone() && x.getMode() == y.getMode());
    }
    if (type == typeid(JoystickHatActionCondition)) {
        const auto& x = static_cast<const JoystickHatActionCondition&>(a);
        const auto& y = static_cast<const JoystickHatActionCondition&>(b);
        return is(x.getJoystick() == y.getJoystick() && x.getHat() == y.getHat() &&
                  x.getDirection() == y.getDirection() && x.getMode() == y.getMode());
    }
    if (type == typeid(MouseMoveActionCondition)) {
        const auto& x = static_cast<const MouseMoveActionCondition&>(a);
        const auto& y = static_cast<const MouseMoveActionCondition&>(b);
        return is(x.getMouse() == y.getMouse() && x.getAxis() == y.getAxis() && x.getDirection() == y.getDirection());
    }
    if (type == typeid(AxisComposite) || type == typeid(VectorComposite)) {
        const auto& x = static_cast<const CompositeCondition&>(a);
        const auto& y = static_cast<const CompositeCondition&>(b);
        if (x.getPartCount() != y.getPartCount()) return Same::No;
        Same same = Same::Yes;
        for (std::size_t i = 0; i < x.getPartCount() && same != Same::Unknown; ++i)
            same = both(same, sameOrUnknown(x.getPart(i), y.getPart(i)));
        return same;
    }
    if (type == typeid(HoldInteraction)) {
        // The clock is not part of what a binding reads as: a hold on another clock is the same line.
        const auto& x = static_cast<const HoldInteraction&>(a);
        const auto& y = static_cast<const HoldInteraction&>(b);
        return both(is(x.getDuration() == y.getDuration() && x.isContinuous() == y.isContinuous()),
                    sameOrUnknown(x.getInner(), y.getInner()));
    }
    if (type == typeid(ChordInteraction)) {
        const auto& x = static_cast<const ChordInteraction&>(a);
        const auto& y = static_cast<const ChordInteraction&>(b);
        return both(sameOrUnknown(x.getInner(), y.getInner()), sameOrUnknown(x.getModifier(), y.getModifier()));
    }
    return Same::Unknown;
}

// What a binding reads as and which devices it watches, found only when its kinds and fields
// cannot tell: describing a condition as text costs more than making it.
class Likeness {
public:
    explicit Likeness(const ActionCondition& condition) : m_condition(condition) {}

    // Made of the library's kinds throughout, which always describe themselves, or described.
    bool described() { return sameParts(m_condition, m_condition) != Same::Unknown || look().described; }

    // `other` is made from the file.
    bool same(Likeness& other) {
        const Same parts = sameParts(m_condition, other.m_condition);
        if (parts != Same::Unknown) return parts == Same::Yes;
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
// the same devices, in the same place from the start or from the end, stay (with their edge and
// timing state); the rest go and the new ones take their place. `entry` is null for an action
// the map has no entry for.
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
    // Those that read the same at the end stay too, in their places from the end, so that a line
    // changed among an action's many replaces that line alone; the file's new ones go before them.
    std::size_t tail = 0;
    while (same + tail < described.size() && same + tail < wanted.size()) {
        Likeness next(*wanted[wanted.size() - 1 - tail]);
        if (!looks[described.size() - 1 - tail].same(next)) break;
        ++tail;
    }
    const void* const before = tail > 0 ? described[described.size() - tail]->get() : nullptr;
    for (std::size_t i = same; i + tail < described.size(); ++i)
        MapAccess::connectionOf(part, entry, *described[i]).disconnect();
    for (std::size_t i = same; i + tail < wanted.size(); ++i) MapAccess::bindBefore(map, id, wanted[i], before);
}

}  // namespace

namespace detail {

bool replaceReported(ActionMap& map, std::istream& in, const BindingDevices& devices, LoadReport& report) {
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

}  // namespace detail

bool reloadBindings(ActionMap& map, std::istream& in, const BindingDevices& devices, LoadReport& report) {
    return (report = replaceBindings(map, in, devices).report).status == BFS_READ;
}

bool reloadBindings(ActionMap& map, const std::string& fileName, const BindingDevices& devices, LoadReport& report) {
    return (report = replaceBindings(map, fileName, devices).report).status == BFS_READ;
}

}  // namespace input
}  // namespace vesk
