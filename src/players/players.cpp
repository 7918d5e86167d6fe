// The players of a local game: their devices, joining by a press, and their binding devices.
#include <vesk/input/players.h>

#include <algorithm>

#include <vesk/input/device_changes.h>
#include <vesk/input/device_features.h>
#include <vesk/input/gamepad.h>

namespace vesk {
namespace input {
namespace {

// Keeps the local players in a fixed number of places, each with a list of the devices it holds by
// plain pointer. update() samples devices that no player holds and lets a press of the join button
// or key fill the first free place, listing the places it filled until the next call. A pad
// belongs to one player at a time, while a keyboard or mouse can be given to several.
// getBindingDevices() turns a player's list into the set that bindings are made with.
static_assert(Players::kDefaultJoinButton == GPB_START, "players join with Start unless told otherwise");

bool isPad(const InputDevice* device) { return device->getType() == IDT_JOYSTICK; }

// A finger down, or one that touched and lifted within the update: a touch is down for joining.
bool touched(const TouchDevice& screen) {
    const std::size_t count = screen.getNumFingers();
    for (std::size_t i = 0; i < count && i < TouchFingerSet::kMaxFingers; ++i) {
        const TouchFinger finger = screen.getFinger(i);
        if (finger.down || finger.began) return true;
    }
    return false;
}

// getDevices() returns a reference, so the empty list for an absent player has to outlive the
// call.
const std::vector<InputDevice*> kNoDevices;

}  // namespace

// Asking for 0 places still makes one. An update() fills each place at most once, so the reserve
// covers all the joins of one round.
Players::Players(std::size_t maxPlayers) : m_players(std::max<std::size_t>(maxPlayers, 1)) {
    m_joined.reserve(m_players.size());
}

std::size_t Players::getNumPlayers() const {
    return static_cast<std::size_t>(
        std::count_if(m_players.begin(), m_players.end(), [](const Player& p) { return p.present; }));
}

// The lowest free place is used again: with 0 and 2 taken, the new player is 1.
std::size_t Players::addPlayer() {
    for (std::size_t place = 0; place < m_players.size(); ++place) {
        if (m_players[place].present) continue;
        m_players[place].present = true;
        return place;
    }
    return kNoPlayer;
}

bool Players::removePlayer(std::size_t player) {
    if (!hasPlayer(player)) return false;
    Player& p = m_players[player];
    // Done before the list is cleared, while it still tells which pads were this player's.
    for (InputDevice* device : p.devices)
        if (isPad(device)) setPlayerIndex(device, -1);
    p.devices.clear();
    p.present = false;
    return true;
}

void Players::setPlayerIndex(InputDevice* device, int index) {
    auto* feature = findDeviceFeature<PadPlayerIndex>(device);
    if (feature == nullptr) return;
    const auto pending = std::find_if(m_pendingIndices.begin(), m_pendingIndices.end(),
                                      [device](const PendingIndex& p) { return p.device == device; });
    if (feature->setPlayerIndex(index)) {
        if (pending != m_pendingIndices.end()) m_pendingIndices.erase(pending);
    } else if (pending != m_pendingIndices.end()) {
        pending->index = index;
    } else {
        m_pendingIndices.push_back({device, index});
    }
}

// Only a device of the system's is asked, never one a pending index names that may be gone.
void Players::retryPlayerIndex(InputDevice* device) {
    const auto pending = std::find_if(m_pendingIndices.begin(), m_pendingIndices.end(),
                                      [device](const PendingIndex& p) { return p.device == device; });
    if (pending != m_pendingIndices.end()) setPlayerIndex(device, pending->index);
}

// Leaves the pad's player index alone, as giveDevice() sets the new one right after.
void Players::releasePad(InputDevice* device) {
    for (Player& p : m_players)
        p.devices.erase(std::remove(p.devices.begin(), p.devices.end(), device), p.devices.end());
}

bool Players::giveDevice(std::size_t player, InputDevice* device) {
    if (device == nullptr || !hasPlayer(player) || device->getType() == IDT_CHARACTER) return false;
    std::vector<InputDevice*>& devices = m_players[player].devices;
    // Already this player's: a success that changes neither the order of the list nor the player
    // index.
    if (std::find(devices.begin(), devices.end(), device) != devices.end()) return true;
    // Only pads are taken from their former player. A keyboard or mouse stays with the others too,
    // so two players can share one keyboard.
    if (isPad(device)) {
        releasePad(device);
        setPlayerIndex(device, static_cast<int>(player));
    }
    devices.push_back(device);
    return true;
}

bool Players::takeDevice(std::size_t player, InputDevice* device) {
    if (!hasPlayer(player)) return false;
    std::vector<InputDevice*>& devices = m_players[player].devices;
    const auto found = std::find(devices.begin(), devices.end(), device);
    if (found == devices.end()) return false;
    devices.erase(found);
    if (isPad(device)) setPlayerIndex(device, -1);
    return true;
}

const std::vector<InputDevice*>& Players::getDevices(std::size_t player) const {
    return hasPlayer(player) ? m_players[player].devices : kNoDevices;
}

// For a shared keyboard or mouse this is the lowest place that has it.
std::size_t Players::ownerOf(const InputDevice* device) const {
    for (std::size_t place = 0; place < m_players.size(); ++place) {
        const auto& devices = m_players[place].devices;
        if (std::find(devices.begin(), devices.end(), device) != devices.end()) return place;
    }
    return kNoPlayer;
}

BindingDevices Players::getBindingDevices(std::size_t player, const FrameClock* clock) const {
    BindingDevices bound;
    bound.clock = clock;
    for (InputDevice* device : getDevices(player)) {
        switch (device->getType()) {
            case IDT_KEYBOARD:
                if (bound.keyboard == nullptr) bound.keyboard = dynamic_cast<KeyboardDevice*>(device);
                break;
            case IDT_MOUSE:
                if (bound.mouse == nullptr) bound.mouse = dynamic_cast<MouseDevice*>(device);
                break;
            case IDT_JOYSTICK:
                if (auto* pad = dynamic_cast<JoystickDevice*>(device)) bound.gamepads.push_back(pad);
                break;
            case IDT_TOUCH:
                if (auto* screen = dynamic_cast<TouchDevice*>(device)) bound.touchScreens.push_back(screen);
                break;
            default:
                break;
        }
    }
    return bound;
}

// Held when set is no press: every device samples its new join control afresh.
void Players::setJoinButton(unsigned int button) {
    m_joinButton = button;
    m_seen.clear();
}

void Players::setJoinKey(KeyCode key) {
    m_joinKey = key;
    // Pads and keyboards share m_seen, so a new join key makes the pads sample afresh as well.
    m_seen.clear();
}

void Players::setJoinByTouch(bool joins) {
    m_joinByTouch = joins;
    m_seen.clear();
}

// The next look at `device` is a first look again.
void Players::forget(const InputDevice* device) {
    const auto seen =
        std::find_if(m_seen.begin(), m_seen.end(), [device](const Seen& s) { return s.device == device; });
    if (seen != m_seen.end()) m_seen.erase(seen);
}

// A press is down after up; the first look at a device only remembers what it reads, and so does
// the first look after its hardware changed (it left and came back between two updates).
bool Players::joinPressed(const InputDevice* device, bool down) {
    const HardwareChanges* hardware = findDeviceFeature<HardwareChanges>(device);
    const std::uint32_t changes = hardware != nullptr ? hardware->getHardwareChanges() : 0;
    const auto seen =
        std::find_if(m_seen.begin(), m_seen.end(), [device](const Seen& s) { return s.device == device; });
    if (seen == m_seen.end()) {
        m_seen.push_back({device, down, changes});
        return false;
    }
    const bool pressed = down && !seen->down && seen->changes == changes;
    seen->down = down;
    seen->changes = changes;
    return pressed;
}

std::size_t Players::join(InputDevice* device, MouseDevice* mouse) {
    const std::size_t player = addPlayer();
    if (player == kNoPlayer) return kNoPlayer;
    giveDevice(player, device);
    // The mouse comes along only while it is free, so joining by key does not share a mouse that
    // another player already has.
    if (mouse != nullptr && ownerOf(mouse) == kNoPlayer) giveDevice(player, mouse);
    m_joined.push_back(player);
    return player;
}

void Players::joinByTouch(IInputSystem& system) {
    const std::size_t screens = system.getNumDevices(IDT_TOUCH);
    for (std::size_t i = 0; i < screens; ++i) {
        auto* screen = dynamic_cast<TouchDevice*>(system.getDevice(IDT_TOUCH, i));
        if (screen == nullptr || ownerOf(screen) != kNoPlayer) continue;
        if (!screen->isConnected()) {
            forget(screen);
            continue;
        }
        if (joinPressed(screen, touched(*screen))) join(screen, nullptr);
    }
}

void Players::update(IInputSystem& system) {
    m_joined.clear();
    // Devices are taken as the kinds they are asked for only when they are: a system may hand out anything.
    const std::size_t pads = system.getNumDevices(IDT_JOYSTICK);
    for (std::size_t i = 0; i < pads; ++i) {
        auto* pad = dynamic_cast<JoystickDevice*>(system.getDevice(IDT_JOYSTICK, i));
        if (pad == nullptr) continue;
        if (!pad->isConnected()) {
            forget(pad);  // what it holds when it comes back is no press
            continue;
        }
        if (!m_pendingIndices.empty()) retryPlayerIndex(pad);
        if (ownerOf(pad) != kNoPlayer) continue;
        if (joinPressed(pad, pad->isButtonDown(m_joinButton))) join(pad, nullptr);
    }
    if (m_joinByTouch) joinByTouch(system);
    if (m_joinKey == KC_UNASSIGNED || system.getNumDevices(IDT_KEYBOARD) == 0) return;
    auto* keyboard = dynamic_cast<KeyboardDevice*>(system.getDevice(IDT_KEYBOARD, 0));
    if (keyboard == nullptr || ownerOf(keyboard) != kNoPlayer) return;
    if (!keyboard->isConnected()) {
        forget(keyboard);
        return;
    }
    auto* mouse =
        system.getNumDevices(IDT_MOUSE) > 0 ? dynamic_cast<MouseDevice*>(system.getDevice(IDT_MOUSE, 0)) : nullptr;
    if (joinPressed(keyboard, keyboard->isKeyDown(m_joinKey))) join(keyboard, mouse);
}

}  // namespace input
}  // namespace vesk
