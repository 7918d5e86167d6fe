// A game for several players on one machine: pads and the keyboard join by a press, a pad's
// cable is pulled and put back mid-game, a player leaves.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <vesk/input/input.h>
#include <vesk/input/replay.h>

#include "replayed_input.h"

namespace {

using namespace vesk::input;

// The game's actions; the binding file names them.
struct Actions {
    ActionId jump{ACTIONID_USER.id() + 1, "jump"};
    ActionId fire{ACTIONID_USER.id() + 2, "fire"};
    ActionId leave{ACTIONID_USER.id() + 3, "leave"};
};

// What happened in one frame, printed once the frame is over.
using Happenings = std::vector<std::string>;

std::string playerName(std::size_t place) { return "player " + std::to_string(place + 1); }

// One player in the game: their map, bound on their own devices from the shared binding file.
class Seat {
public:
    Seat(std::size_t place, const Players& players, const Actions& actions, Happenings& happened) : m_place(place) {
        // The same file for everyone: `pad_a` is this player's pad, `key_space` their keyboard.
        addBindings(m_map, VESK_EXAMPLE_BINDINGS, players.getBindingDevices(place));
        const std::string name = playerName(place);
        m_map.subscribeToActionIdV(actions.jump, [&happened, name] { happened.push_back(name + " jumps"); });
        m_map.subscribeToActionIdV(actions.fire, [&happened, name] { happened.push_back(name + " fires"); });
        // Leaving from inside the map's own update: the game removes the player once it is over.
        m_map.subscribeToActionIdV(actions.leave, [this] { m_leaving = true; });
        m_map.start();
    }

    std::size_t place() const { return m_place; }
    bool leaving() const { return m_leaving; }
    void update() { m_map.update(); }

private:
    std::size_t m_place;
    ActionMap m_map;
    bool m_leaving = false;
};

// How the game names a device in what it prints: "pad 1", "the keyboard".
std::string deviceName(const InputDevice* device, IInputSystem& system) {
    if (device->getType() != IDT_JOYSTICK) return "the keyboard";
    for (std::size_t i = 0; i < system.getNumDevices(IDT_JOYSTICK); ++i)
        if (system.getDevice(IDT_JOYSTICK, i) == device) return "pad " + std::to_string(i);
    return "a pad";
}

// The pads that arrived, left and came back in the system's last update, and whose they are.
void tellDeviceChanges(IInputSystem& system, const Players& players, Happenings& happened) {
    const DeviceChangeLog* log = findDeviceChangeLog(&system);
    if (log == nullptr) return;
    for (const DeviceChange& change : log->getDeviceChanges()) {
        const std::string pad = deviceName(change.device, system);
        const std::size_t owner = players.ownerOf(change.device);
        switch (change.kind) {
            case DCK_ARRIVED:
                happened.push_back(pad + " plugged in");
                break;
            case DCK_LEFT:
                happened.push_back(pad + " pulled out" +
                                   (owner != Players::kNoPlayer ? ": " + playerName(owner) + " waits" : ""));
                break;
            case DCK_RETURNED:
                happened.push_back(pad + " plugged back in" +
                                   (owner != Players::kNoPlayer ? ": " + playerName(owner) + " carries on" : ""));
                break;
        }
    }
}

}  // namespace

int main() {
    const Actions actions;

    // The input system: a trace played back here, the platform's own in a shipped game.
    const vesk::SharedPtr<IInputSystem> system = example::replayedInput(VESK_EXAMPLE_TRACE);
    if (!system) return 1;
    auto& replayed = static_cast<replay::ReplayInputSystem&>(*system);

    // Up to three players: Start on a free pad joins with it, Return on the free keyboard joins
    // with the keyboard and the mouse.
    Players players(3);
    players.setJoinKey(KC_RETURN);
    std::vector<std::unique_ptr<Seat>> seats;

    Happenings happened;
    tellDeviceChanges(*system, players, happened);
    while (!replayed.finished()) {
        system->update();
        tellDeviceChanges(*system, players, happened);
        players.update(*system);
        for (std::size_t place : players.getJoined()) {
            happened.push_back(playerName(place) + " joins with " +
                               deviceName(players.getDevices(place).front(), *system));
            seats.push_back(std::make_unique<Seat>(place, players, actions, happened));
        }
        for (const auto& seat : seats) seat->update();
        for (auto seat = seats.begin(); seat != seats.end();) {
            if (!(*seat)->leaving()) {
                ++seat;
                continue;
            }
            // Leaving frees the player's devices: their pad can join again.
            players.removePlayer((*seat)->place());
            happened.push_back(playerName((*seat)->place()) + " leaves");
            seat = seats.erase(seat);
        }
        // The pads light the number of their player (SDL's player index).
        for (const replay::PadRequest& request : replayed.takePadRequests())
            happened.push_back("pad " + std::to_string(request.pad) + " shows player index " +
                               std::to_string(request.playerIndex));
        if (!happened.empty()) {
            std::string line;
            for (const std::string& each : happened) line += (line.empty() ? "" : ", ") + each;
            std::printf("frame %zu: %s\n", replayed.getFrame(), line.c_str());
        }
        happened.clear();
    }
    return 0;
}
