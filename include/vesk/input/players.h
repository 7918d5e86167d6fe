/// @file vesk/input/players.h
/// Several players on one machine: who owns which devices, joining by a press, binding per player.
///
/// Threads: players are managed on the game's thread, between updates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <vesk/input/binding_devices.h>
#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>
#include <vesk/input/input_system.h>
#include <vesk/input/touch_devices.h>

namespace vesk {
namespace input {

/// The players of a local game and the devices each owns, up to a maximum. A player is a place
/// from 0 to the maximum less one; it owns devices, and the game binds that player's maps on
/// them with `getBindingDevices` (so that a binding file's `pad_a` means the player's own pad,
/// and each player's file of choices loads over the same defaults onto that player's devices).
///
/// A pad belongs to one player at most; a keyboard, a mouse or a touch screen may belong to
/// several, so that two players share one keyboard, each with a binding file of their own (WASD and
/// the arrows), or one tablet's screen, each with on-screen controls in their own half. A player
/// may own a keyboard, a mouse, pads and touch screens together. A pad that is unplugged and comes
/// back stays its player's: input systems that hand a returning pad its device again (the "sdl"
/// one) keep it owned, with the player index given to it.
///
/// Joining is polled: `update` looks at the devices of an input system and lets a player join by
/// pressing the join control (chosen by the game) on a device no player owns: a pad's join button
/// (which then becomes the new player's pad), a touch on a touch screen where the game lets players
/// join by touch (the screen becomes the new player's), or the keyboard's join key (the keyboard,
/// and the system's first mouse if no player owns one, become the new player's; a touch screen only
/// joins by touch or is given). A touch counts from the update in which a finger touches, a touch
/// too quick for one update too. A press already held (a finger already down) when a device is
/// first seen, when the join control is set, or when the device comes back after it left, is no
/// press. A join beyond the maximum is refused and changes nothing; a device that has left
/// (`isConnected()` false) joins nothing. Only what the system's `getDevice` hands out as the kind
/// it asks for is looked at: a keyboard that is a `KeyboardDevice`, a pad that is a
/// `JoystickDevice`, a touch screen that is a `TouchDevice`.
///
/// The pads given to a player get that player's place as their player index (the device feature
/// `PadPlayerIndex`), which lights the number on pads that show one; a pad taken from its player
/// gets -1. A pad that refuses its index because it is unplugged gets it at the first `update`
/// that finds it back, so that it never shows a player it no longer has.
///
/// Players hold plain pointers to devices, which they do not own: a device must outlive the
/// players that own it, or be taken back first. Nothing is called back: the game reads
/// `getJoined` after each `update`. Once as many devices have been seen as the game will use,
/// `update` allocates nothing.
///
/// @since 0.2
class VESK_INPUT_API Players {
public:
    /// The answer of a call that finds no player. @since 0.2
    static constexpr std::size_t kNoPlayer = static_cast<std::size_t>(-1);
    /// The join button of a new `Players`, `GPB_START`. @since 0.2
    static constexpr unsigned int kDefaultJoinButton = 6;

    /// No players yet, room for `maxPlayers` of them (at least one). @since 0.2
    explicit Players(std::size_t maxPlayers = 4);

    /// The most players there can be at once. @since 0.2
    std::size_t getMaxPlayers() const { return m_players.size(); }
    /// How many players there are. @since 0.2
    std::size_t getNumPlayers() const;
    /// Whether the place `player` holds a player. @since 0.2
    bool hasPlayer(std::size_t player) const { return player < m_players.size() && m_players[player].present; }

    /// Adds a player, owning nothing, at the lowest free place, and returns the place;
    /// `kNoPlayer`, changing nothing, when all places are taken. @since 0.2
    std::size_t addPlayer();
    /// Removes a player and frees its devices (its pads' player index becomes -1); false for a
    /// place that holds none. @since 0.2
    bool removePlayer(std::size_t player);

    /// Gives `device` to `player`. A pad given to a player is taken from any other one; a keyboard,
    /// mouse or touch screen stays with the players that have it too. False, changing nothing, for
    /// a null device, a character device, or a place that holds no player; true when the player has
    /// it already. @since 0.2
    bool giveDevice(std::size_t player, InputDevice* device);
    /// Takes `device` from `player`; false when the player does not have it. @since 0.2
    bool takeDevice(std::size_t player, InputDevice* device);
    /// The devices of `player`, in the order given; empty for a place that holds no player. The
    /// reference is valid until the next call that changes players. @since 0.2
    const std::vector<InputDevice*>& getDevices(std::size_t player) const;
    /// The first player (lowest place) who owns `device`; `kNoPlayer` when none does. @since 0.2
    std::size_t ownerOf(const InputDevice* device) const;
    /// The player's devices as bindings are made on them: its first keyboard and first mouse, and
    /// its pads and its touch screens in the order given; `clock` as the clock. Empty fields for a
    /// player without them, or a place that holds none. @since 0.2
    BindingDevices getBindingDevices(std::size_t player, const FrameClock* clock = nullptr) const;

    /// The pad button that joins (a `PadButton` on a standard pad); `kDefaultJoinButton` at
    /// first. What is held when it is set is no press. @since 0.2
    void setJoinButton(unsigned int button);
    /// The key that joins on a keyboard no player owns; `KC_UNASSIGNED` (the default) lets no one
    /// join on a keyboard. @since 0.2
    void setJoinKey(KeyCode key);
    /// Whether a touch on a touch screen no player owns joins (false at first, so that a game's
    /// screen joins no one unless it says so). What is down when it is set is no touch.
    /// @since 0.3
    void setJoinByTouch(bool joins);

    /// Looks at every keyboard, pad and touch screen of `system` that no player owns and lets a
    /// player join for each join press since the last update (see the class comment), pads in the
    /// system's order, then touch screens in its order (where they join), then the keyboard. Call
    /// it after the system's `update()`. @since 0.2
    void update(IInputSystem& system);
    /// The places of the players who joined at the last `update`, in the order they joined. @since
    /// 0.2
    const std::vector<std::size_t>& getJoined() const { return m_joined; }

private:
    struct Player {
        bool present = false;
        std::vector<InputDevice*> devices;
    };
    // What a device's join control read at the last update, and the device's hardware change
    // count then (`HardwareChanges`), which a departure and a return move.
    struct Seen {
        const InputDevice* device;
        bool down;
        std::uint32_t changes;
    };

    // A player index that a pad refused while it was unplugged, given again once it is back.
    struct PendingIndex {
        const InputDevice* device;
        int index;
    };

    bool joinPressed(const InputDevice* device, bool down);
    void forget(const InputDevice* device);
    void setPlayerIndex(InputDevice* device, int index);
    void retryPlayerIndex(InputDevice* device);
    void releasePad(InputDevice* device);
    std::size_t join(InputDevice* device, MouseDevice* mouse);
    void joinByTouch(IInputSystem& system);

    std::vector<Player> m_players;
    std::vector<Seen> m_seen;
    std::vector<PendingIndex> m_pendingIndices;
    std::vector<std::size_t> m_joined;
    unsigned int m_joinButton = kDefaultJoinButton;
    KeyCode m_joinKey = KC_UNASSIGNED;
    bool m_joinByTouch = false;
};

}  // namespace input
}  // namespace vesk
