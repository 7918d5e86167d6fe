// The bindings that the player's options make, and putting them in a map's place.
#include "actions/options/option_binding.h"

#include <algorithm>
#include <cmath>

#include <boost/make_shared.hpp>

#include <vesk/input/binding_file.h>

#include "actions/conditions/fast_path.h"

namespace vesk {
namespace input {
namespace detail {
namespace {

// Adjusts a held value; false when it falls below the cut.
bool adjust(const ValueAdjustment& a, vesk::math::Vector3& v) {
    // Subtracted from 0, so that a zero component stays +0.
    if (a.negateAll) v = vesk::math::Vector3(0.0f - v.x, 0.0f - v.y, 0.0f - v.z);
    if (a.negateX) v.x = 0.0f - v.x;
    if (a.negateY) v.y = 0.0f - v.y;
    float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (a.cut > 0.0f && !(length >= a.cut)) return false;
    if (a.outer < 1.0f) {
        v = vesk::math::Vector3(v.x / a.outer, v.y / a.outer, v.z / a.outer);
        length /= a.outer;
        if (length > 1.0f) v = vesk::math::Vector3(v.x / length, v.y / length, v.z);
    }
    if (a.curve != 1.0f) {
        const auto bend = [&](float c) { return std::copysign(std::pow(std::fabs(c), a.curve), c); };
        v = vesk::math::Vector3(bend(v.x), bend(v.y), bend(v.z));
    }
    if (a.scale != 1.0f) v = vesk::math::Vector3(v.x * a.scale, v.y * a.scale, v.z * a.scale);
    return true;
}

// The devices to build one binding on: the pad it is on alone, so that a gamepad line makes one.
BindingDevices devicesFor(const BindingDevices& devices, const InputDevice* device) {
    BindingDevices on = devices;
    const auto pad = std::find(devices.gamepads.begin(), devices.gamepads.end(), device);
    if (pad != devices.gamepads.end()) on.gamepads = {*pad};
    return on;
}

SharedPtr<ActionCondition> build(const std::string& action, const std::string& text, const BindingDevices& devices) {
    LineConditions made = conditionsFromLine(action + '=' + text, devices);
    return made.conditions.empty() ? SharedPtr<ActionCondition>() : made.conditions.front();
}

}  // namespace

OptionBinding::OptionBinding(BindingDescription bound, SharedPtr<ActionCondition> main,
                             std::vector<SharedPtr<ActionCondition>> alternatives, ValueAdjustment value)
    : ConditionWrapper(std::move(main)),
      m_bound(std::move(bound)),
      m_alternatives(std::move(alternatives)),
      m_value(value) {}

OptionBinding::~OptionBinding() = default;

ActionCondition::Result OptionBinding::operator()() {
    vesk::math::Vector3 value;
    bool held = evaluatePart(m_inner.get(), value);
    if (held && !adjust(m_value, value)) held = false;
    // Every alternative is evaluated, so that its edge state follows the device.
    for (const SharedPtr<ActionCondition>& alternative : m_alternatives) {
        vesk::math::Vector3 other;
        if (evaluatePart(alternative.get(), other) && !held) {
            held = true;
            value = other;
        }
    }
    if (!held) return {false, vesk::math::Vector3::kZero};
    return {true, value};
}

void OptionBinding::onStopConditionProcessing() {
    ConditionWrapper::onStopConditionProcessing();
    for (const SharedPtr<ActionCondition>& alternative : m_alternatives) alternative->onStopConditionProcessing();
}

void OptionBinding::onStartConditionProcessing() {
    ConditionWrapper::onStartConditionProcessing();
    for (const SharedPtr<ActionCondition>& alternative : m_alternatives) alternative->onStartConditionProcessing();
}

bool OptionBinding::describe(BindingDescription& out) const {
    out = m_bound;
    return true;
}

void applyOptions(ActionMap& map, const PlayerOptions& options, const BindingDevices& devices) {
    const std::vector<const OptionRow*>& table = optionTable();
    for (const ActionMap::ActionBindings& action : map.listBindings()) {
        const std::string name = action.id.getName();
        const std::string prefix = "action." + name + '.';
        for (const ActionMap::BindingInfo& binding : action.bindings) {
            if (!binding.described || binding.description.text.empty()) continue;
            const auto* current = static_cast<const ActionCondition*>(binding.connection.condition());
            const bool wrapped = dynamic_cast<const OptionBinding*>(current) != nullptr;
            OptionedBinding made(name, binding.description.text);
            if (!options.isDefault()) {
                for (const OptionRow* row : table) {
                    const double value =
                        options.getValue(row->perAction ? prefix + std::string(row->name) : std::string(row->name));
                    if (value != row->defaultValue) row->adjust(value, made);
                }
            }
            const bool changed =
                made.text() != binding.description.text || !made.alternatives.empty() || made.value.any();
            if (!changed && !wrapped) continue;
            const BindingDevices on = devicesFor(devices, binding.device);
            if (!changed) {
                const SharedPtr<ActionCondition> bound = build(name, binding.description.text, on);
                if (bound) map.replace(binding.connection, bound);
                continue;
            }
            SharedPtr<ActionCondition> main = build(name, made.text(), on);
            if (!main) continue;  // what the options asked for binds nothing here: the binding stays
            std::vector<SharedPtr<ActionCondition>> alternatives;
            for (const std::string& text : made.alternatives)
                if (SharedPtr<ActionCondition> alternative = build(name, text, on)) alternatives.push_back(alternative);
            map.replace(binding.connection, boost::make_shared<OptionBinding>(binding.description, std::move(main),
                                                                              std::move(alternatives), made.value));
        }
    }
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
