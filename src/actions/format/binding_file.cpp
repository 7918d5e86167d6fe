// src/actions/format/binding_file.cpp
// Loading binding files onto every kind of device, and the calls that explain their lines.
#include <vesk/input/binding_file.h>

#include <fstream>
#include <utility>

#include "actions/format/action_map_file.h"
#include "actions/format/binding_conditions.h"
#include "actions/format/binding_forms.h"
#include "actions/format/binding_line.h"

namespace vesk {
namespace input {
namespace {

using ConditionPtr = vesk::SharedPtr<ActionCondition>;

void add(std::vector<ConditionPtr>& conditions, ConditionPtr condition) {
    if (condition) conditions.push_back(std::move(condition));
}

// One condition per device the explained line binds to.
std::vector<ConditionPtr> makeConditions(const BindingLineExplanation& line, const BindingDevices& devices) {
    std::vector<ConditionPtr> conditions;
    if (line.outcome != BLO_BINDS) return conditions;
    detail::forEachChoice(line.binding.controls, devices, [&](const detail::DeviceChoice& choice) {
        add(conditions, detail::makeBindingCondition(line, choice, devices.clock));
    });
    return conditions;
}

bool bindLines(ActionMap& map, std::istream& in, const BindingDevices& devices,
               const boost::function<void(const ConditionConnection&)>& callback) {
    return detail::explainLines(in, detail::Explain::ForBinding, [&](const BindingLineExplanation& line) {
        for (const ConditionPtr& condition : makeConditions(line, devices)) {
            const ConditionConnection connection = map.reg(line.action, condition);
            if (callback) callback(connection);
        }
    });
}

}  // namespace

LineConditions conditionsFromLine(std::string_view line, const BindingDevices& devices) {
    LineConditions result;
    result.explanation = explainBindingLine(line);
    result.conditions = makeConditions(result.explanation, devices);
    return result;
}

bool loadBindings(ActionMap& map, std::istream& in, const BindingDevices& devices,
                  const boost::function<void(const ConditionConnection&)>& callback) {
    return bindLines(map, in, devices, callback);
}

bool loadBindings(ActionMap& map, const std::string& fileName, const BindingDevices& devices,
                  const boost::function<void(const ConditionConnection&)>& callback) {
    std::ifstream in(fileName, std::ios::in | std::ios::binary);
    if (!in.is_open()) return false;
    return bindLines(map, in, devices, callback);
}

bool explainBindingFile(std::istream& in,
                        const boost::function<void(const BindingLineExplanation&, std::size_t)>& onLine) {
    std::size_t lineNumber = 0;
    return detail::explainLines(in, detail::Explain::Fully,
                                [&](const BindingLineExplanation& line) { onLine(line, ++lineNumber); });
}

bool forEachFileLine(std::istream& in, const boost::function<void(std::string_view, std::size_t)>& onLine) {
    return detail::forEachLine(in, onLine);
}

}  // namespace input
}  // namespace vesk
