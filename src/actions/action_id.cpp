// Action identifiers, their registry tables and the predefined identifiers.
#include <vesk/input/action_id.h>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

#include "actions/action_names.h"

namespace vesk {
namespace input {
namespace {

// Function-local statics: the predefined identifiers below register themselves during static
// construction, and the tables must exist by then whatever the order of that construction.
// Names are only ever looked up exactly, never listed in order: a hash table, which a file
// loader asks once per line.
std::unordered_map<std::string, unsigned int>& nameTable() {
    static std::unordered_map<std::string, unsigned int> table;
    return table;
}

std::map<unsigned int, std::string>& numberTable() {
    static std::map<unsigned int, std::string> table;
    return table;
}

// The length of the longest name in the tables, which a loader asks once per file: names are
// never unregistered, so it only grows, and keeping it spares a pass over every name.
std::size_t& longestName() {
    static std::size_t longest = 0;
    return longest;
}

}  // namespace

ActionId::ActionId(unsigned int id, const std::string& name) : m_id(id), m_name(name) { ActionIdRegistry::reg(*this); }

ActionId::ActionId(const ActionId& other) = default;

ActionId::ActionId(unsigned int id) : m_id(id), m_name(ActionIdRegistry::getById(id).m_name) {}

ActionId::~ActionId() = default;

ActionId& ActionId::operator=(const ActionId& other) = default;

ActionId::ActionId(ActionId&& other) noexcept : m_id(other.m_id), m_name(std::move(other.m_name)) {}

ActionId& ActionId::operator=(ActionId&& other) noexcept {
    m_id = other.m_id;
    m_name.swap(other.m_name);
    return *this;
}

void ActionIdRegistry::reg(const ActionId& id) {
    const std::string name = id.getName();
    auto& names = nameTable();
    auto& numbers = numberTable();
    if (names.count(name) != 0 || numbers.count(id.id()) != 0) return;
    // Insert into the number table first and undo it if the second insertion fails, so that
    // an allocation failure leaves both tables holding the same pairs.
    auto numberIt = numbers.emplace(id.id(), name).first;
    try {
        names.emplace(name, id.id());
    } catch (...) {
        numbers.erase(numberIt);
        throw;
    }
    longestName() = std::max(longestName(), name.size());
}

ActionId ActionIdRegistry::getByName(const std::string& name) {
    const auto& names = nameTable();
    if (names.empty()) return ACTIONID_NONE;
    auto it = names.find(name);
    if (it == names.end()) return ACTIONID_NONE;
    return ActionId(it->second, it->first, ActionId::Registered{});
}

ActionId ActionIdRegistry::getById(const unsigned int& id) {
    const auto& numbers = numberTable();
    if (numbers.empty()) return ACTIONID_NONE;
    auto it = numbers.find(id);
    if (it == numbers.end()) return ACTIONID_NONE;
    return ActionId(it->first, it->second, ActionId::Registered{});
}

std::vector<ActionId> ActionIdRegistry::getAll() {
    const auto& numbers = numberTable();
    std::vector<ActionId> all;
    all.reserve(numbers.size());
    for (const auto& pair : numbers) all.push_back(ActionId(pair.first, pair.second, ActionId::Registered{}));
    return all;
}

ActionIdStatus ActionIdRegistry::status(const ActionId& id) {
    const std::string name = id.getName();
    const ActionId byName = getByName(name);
    // A failed lookup gives "none", which is registered under 0 itself: comparing the names found
    // tells a registered name from a missing one.
    const bool nameRegistered = byName.getName() == name;
    const bool numberRegistered = getById(id.id()).id() == id.id();
    if (nameRegistered && byName.id() == id.id()) return AIS_REGISTERED;
    if (nameRegistered && numberRegistered) return AIS_BOTH_TAKEN;
    if (nameRegistered) return AIS_NAME_TAKEN;
    if (numberRegistered) return AIS_NUMBER_TAKEN;
    return AIS_NOT_REGISTERED;
}

ActionIdRegistry& ActionIdRegistry::operator=(const ActionIdRegistry&) = default;

namespace detail {

std::size_t longestRegisteredName() { return longestName(); }

}  // namespace detail

// Constructed in this order at load, each registering itself; destroyed in reverse at unload,
// before the tables, which were completed during the first of these constructions.
const ActionId ACTIONID_NONE(0, "none");
const ActionId ACTIONID_FORWARD(1, "forward");
const ActionId ACTIONID_REVERSE(2, "reverse");
const ActionId ACTIONID_STRAFE_LEFT(3, "strafe_left");
const ActionId ACTIONID_STRAFE_RIGHT(4, "strafe_right");
const ActionId ACTIONID_ROTATE_LEFT(5, "rotate_left");
const ActionId ACTIONID_ROTATE_RIGHT(6, "rotate_right");
const ActionId ACTIONID_UP(7, "up");
const ActionId ACTIONID_DOWN(8, "down");
const ActionId ACTIONID_LEFT(9, "left");
const ActionId ACTIONID_RIGHT(10, "right");
const ActionId ACTIONID_PITCH_UP(11, "pitch_up");
const ActionId ACTIONID_PITCH_DOWN(12, "pitch_down");
const ActionId ACTIONID_USE(13, "use");
const ActionId ACTIONID_FIRE1(14, "fire1");
const ActionId ACTIONID_FIRE2(15, "fire2");
const ActionId ACTIONID_USER(10000, "user");

}  // namespace input
}  // namespace vesk
