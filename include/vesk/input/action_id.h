/// @file vesk/input/action_id.h
/// Action identifiers, their process-wide registry and the seventeen predefined actions.
///
/// Threads: every call comes from the game's thread.
#pragma once

#include <string>
#include <vector>

#include <vesk/input/export.h>

namespace vesk {
namespace input {

/// Names one action: a number, by which actions are compared everywhere, and a written name.
class VESK_INPUT_API ActionId {
public:
    /// Stores both fields and offers the identifier to `ActionIdRegistry`, which keeps it
    /// only when neither its name nor its number is registered yet.
    ActionId(unsigned int id, const std::string& name);
    ActionId(const ActionId& other);  ///< Copies both fields; registers nothing.
    /// Takes both fields, leaving `other` with its number and an empty name; registers nothing.
    /// Never throws, so that vectors of what holds identifiers move them as they grow. @since 0.3
    ActionId(ActionId&& other) noexcept;
    ~ActionId();  ///< Releases the name; the registry keeps what it registered.
    /// Copies number and name; registers nothing.
    ActionId& operator=(const ActionId& other);
    /// Takes number and name, leaving `other` with its number and an unspecified name; registers
    /// nothing and never throws. @since 0.3
    ActionId& operator=(ActionId&& other) noexcept;

    /// The number, by which the identifier is compared.
    unsigned int id() const { return m_id; }
    /// The number, so that `switch (result.id)` works on const identifiers too.
    operator unsigned int() const { return m_id; }
    /// The same for non-const identifiers, kept for callers built against it.
    operator unsigned int() { return m_id; }
    /// A copy of the written name.
    std::string getName() const { return m_name; }

    /// Compare numbers only; names play no part.
    bool operator==(const ActionId& other) const { return m_id == other.m_id; }
    /// The same as the const overload.
    bool operator==(const ActionId& other) { return m_id == other.m_id; }
    /// True when the numbers differ.
    bool operator!=(const ActionId& other) const { return m_id != other.m_id; }

protected:
    /// Takes the name registered for `id`, or "none" when the number is not registered; registers nothing.
    explicit ActionId(unsigned int id);

private:
    friend class ActionIdRegistry;
    struct Registered {};
    // For the registry's own answers: the pair is registered already, so offering it again is skipped.
    ActionId(unsigned int id, const std::string& name, Registered) : m_id(id), m_name(name) {}

    unsigned int m_id;
    std::string m_name;
};

/// Whether an identifier is the one registered under its name and number, and if not, what took
/// them before it.
/// @since 0.2
enum ActionIdStatus : int {
    AIS_REGISTERED = 0,      ///< its name and number are registered together: binding files can name it
    AIS_NAME_TAKEN = 1,      ///< its name is registered with another number (`getByName` tells which)
    AIS_NUMBER_TAKEN = 2,    ///< its number is registered with another name (`getById` tells which)
    AIS_BOTH_TAKEN = 3,      ///< its name and its number are each registered with another partner
    AIS_NOT_REGISTERED = 4,  ///< neither is registered (its registration ran out of memory)
};

/// The process-wide table of registered identifiers. Registration only adds; the first
/// identifier to take a name or a number keeps it. Copying it copies nothing: the tables are the
/// process's, not the object's.
class VESK_INPUT_API ActionIdRegistry {
public:
    /// Registers the identifier's name and number unless either is taken; silent otherwise.
    static void reg(const ActionId& id);
    /// The identifier registered under exactly this name (case-sensitive), else `ACTIONID_NONE`.
    static ActionId getByName(const std::string& name);
    /// The identifier registered under this number, else `ACTIONID_NONE`.
    static ActionId getById(const unsigned int& id);
    /// Every registered identifier, in ascending number: what a key-binding screen lists.
    static std::vector<ActionId> getAll();
    /// Whether `id` is the identifier registered under its name and number, or which of them an
    /// earlier identifier took: a game checks its own identifiers once constructed (a taken number
    /// leaves the name unregistered, so that no binding line can name it). Registers nothing and
    /// changes nothing: the first registration still wins.
    /// @since 0.2
    static ActionIdStatus status(const ActionId& id);

    /// @cond
    ActionIdRegistry& operator=(const ActionIdRegistry&);
    /// @endcond
};

/// The predefined actions, registered when the library loads. Numbers 0 to 15 and 10000.
VESK_INPUT_API extern const ActionId ACTIONID_NONE;          ///< 0, "none": the answer of every failed lookup
VESK_INPUT_API extern const ActionId ACTIONID_FORWARD;       ///< 1, "forward"
VESK_INPUT_API extern const ActionId ACTIONID_REVERSE;       ///< 2, "reverse"
VESK_INPUT_API extern const ActionId ACTIONID_STRAFE_LEFT;   ///< 3, "strafe_left"
VESK_INPUT_API extern const ActionId ACTIONID_STRAFE_RIGHT;  ///< 4, "strafe_right"
VESK_INPUT_API extern const ActionId ACTIONID_ROTATE_LEFT;   ///< 5, "rotate_left"
VESK_INPUT_API extern const ActionId ACTIONID_ROTATE_RIGHT;  ///< 6, "rotate_right"
VESK_INPUT_API extern const ActionId ACTIONID_UP;            ///< 7, "up"
VESK_INPUT_API extern const ActionId ACTIONID_DOWN;          ///< 8, "down"
VESK_INPUT_API extern const ActionId ACTIONID_LEFT;          ///< 9, "left"
VESK_INPUT_API extern const ActionId ACTIONID_RIGHT;         ///< 10, "right"
VESK_INPUT_API extern const ActionId ACTIONID_PITCH_UP;      ///< 11, "pitch_up"
VESK_INPUT_API extern const ActionId ACTIONID_PITCH_DOWN;    ///< 12, "pitch_down"
VESK_INPUT_API extern const ActionId ACTIONID_USE;           ///< 13, "use"
VESK_INPUT_API extern const ActionId ACTIONID_FIRE1;         ///< 14, "fire1"
VESK_INPUT_API extern const ActionId ACTIONID_FIRE2;         ///< 15, "fire2"
VESK_INPUT_API extern const ActionId ACTIONID_USER;          ///< 10000, "user"

}  // namespace input
}  // namespace vesk
