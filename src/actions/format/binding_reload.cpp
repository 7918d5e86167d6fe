// src/actions/format/binding_reload.cpp
// Reloading a binding file over a running map: the whole file first, then only what differs.
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <vesk/input/binding_file.h>
#include <vesk/input/load_report.h>

#include "actions/format/reported_load.h"

namespace vesk {
namespace input {
namespace {

using ConditionPtr = SharedPtr<ActionCondition>;

// One binding the file asks for. The text comes from the condition's own description, not from the
// file's line, so apply can compare it with the description text of a binding that is already
// registered.
struct NewBinding {
    std::string text;
    ConditionPtr condition;
};

// Bindings stand in file order, gathered from all lines that name the action; apply compares them
// by position, so the order matters.
struct NewAction {
    ActionId id;
    std::vector<NewBinding> bindings;
};

using NewActions = std::map<unsigned int, NewAction>;

// Makes the action's described bindings those of `wanted`: those that already read the same, in
// the same place, stay (with their edge and timing state); the rest go and the new ones follow.
void apply(ActionMap& map, const ActionMap::ActionBindings* current, const ActionId& id,
           const std::vector<NewBinding>& wanted) {
    // These point into current->bindings, so that list must outlive this call. Bindings that are
    // not described are left out here and so are never disconnected.
    std::vector<const ActionMap::BindingInfo*> described;
    if (current != nullptr)
        for (const ActionMap::BindingInfo& info : current->bindings)
            if (info.described) described.push_back(&info);
    // Length of the common prefix. With A, B, C running and A, C wanted it stops at 1: B and C are
    // disconnected and C is registered anew, losing its state. An empty text never matches, so
    // such a binding is always replaced.
    std::size_t same = 0;
    while (same < described.size() && same < wanted.size() && !wanted[same].text.empty() &&
           described[same]->description.text == wanted[same].text)
        ++same;
    if (same == described.size() && same == wanted.size()) return;
    for (std::size_t i = same; i < described.size(); ++i) ConditionConnection(described[i]->connection).disconnect();
    for (std::size_t i = same; i < wanted.size(); ++i) map.reg(id, wanted[i].condition);
}

}  // namespace

// The map is not touched until the whole stream has been read, so a read error leaves the running
// bindings as they were.
bool reloadBindings(ActionMap& map, std::istream& in, const BindingDevices& devices, LoadReport& report) {
    NewActions actions;
    const bool read = detail::readReported(
        in, devices, report, [&](const BindingLineExplanation& line, std::vector<ConditionPtr>& conditions) {
            // A line without conditions adds no entry. An action that has only such lines
            // therefore counts as absent from the file and loses its described bindings below.
            if (conditions.empty()) return false;
            // emplace keeps an entry that already exists, so a later line for the same action
            // appends to its bindings.
            NewAction& action = actions.emplace(line.action.id(), NewAction{line.action, {}}).first->second;
            for (ConditionPtr& condition : conditions) {
                BindingDescription description;
                condition->describe(description);
                action.bindings.push_back({description.text, std::move(condition)});
            }
            return false;
        });
    if (!read) {
        detail::unbindReport(report);
        return false;
    }
    // A copy of the list, so that disconnecting and registering in the loop cannot disturb what is
    // being walked.
    const std::vector<ActionMap::ActionBindings> before = map.listBindings();
    for (const ActionMap::ActionBindings& action : before) {
        const auto found = actions.find(action.id.id());
        if (found == actions.end()) {
            apply(map, &action, action.id, {});
            continue;
        }
        apply(map, &action, action.id, found->second.bindings);
        // Erasing what was handled leaves only actions that the map did not list, which the last
        // loop registers in full.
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
