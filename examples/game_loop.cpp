// A game loop: moving with W, A, S, D, holding E to open a menu that takes Escape and the arrows over gameplay.
// Run as `vesk_input_game_loop [BINDINGS TRACE]`; without them it plays its own binding file and trace.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <vesk/input/input.h>
#include <vesk/input/replay.h>

#include "replayed_input.h"

namespace {

using namespace vesk::input;

// The game's actions; the binding file names the gameplay ones.
struct Actions {
    ActionId move{ACTIONID_USER.id() + 1, "move"};
    ActionId open{ACTIONID_USER.id() + 2, "open"};
    ActionId pause{ACTIONID_USER.id() + 3, "pause"};
    ActionId menuUp{ACTIONID_USER.id() + 4, "menu_up"};
    ActionId menuDown{ACTIONID_USER.id() + 5, "menu_down"};
    ActionId menuChoose{ACTIONID_USER.id() + 6, "menu_choose"};
    ActionId menuClose{ACTIONID_USER.id() + 7, "menu_close"};
};

// What happened in one frame, printed once the frame is over.
using Happenings = std::vector<std::string>;

// The menu over gameplay: a layer that the game enables while the menu is open.
class Menu {
public:
    Menu(ActionMapLayers& layers, ActionMap& map, Happenings& happened)
        : m_layers(layers), m_map(map), m_happened(happened) {}

    void open() {
        if (m_layers.isEnabled(m_map)) return;
        // Takes effect once the layers' update returns: the menu's keys count from the next frame.
        m_layers.setEnabled(m_map, true);
        m_selected = 0;
        m_happened.push_back("menu opened on " + m_entries[m_selected]);
    }
    void close() {
        m_layers.setEnabled(m_map, false);
        m_happened.emplace_back("menu closed");
    }
    void move(std::size_t by) {
        m_selected = (m_selected + by) % m_entries.size();
        m_happened.push_back("menu: " + m_entries[m_selected]);
    }
    void choose() {
        m_happened.push_back("menu: chose " + m_entries[m_selected]);
        close();
    }
    std::size_t entryCount() const { return m_entries.size(); }

private:
    ActionMapLayers& m_layers;
    ActionMap& m_map;
    Happenings& m_happened;
    std::vector<std::string> m_entries{"Inventory", "Map", "Quests"};
    std::size_t m_selected = 0;
};

// Prints each frame in which something happened; a run of frames in which the same happened
// prints once, so that walking for a second is one line.
class FramePrinter {
public:
    void frame(std::size_t number, double seconds, const Happenings& happened) {
        std::string what;
        for (const std::string& each : happened) what += (what.empty() ? "" : ", ") + each;
        if (!what.empty() && what == m_what && number == m_last + 1) {
            m_last = number;
            m_lastSeconds = seconds;
            return;
        }
        flush();
        m_what = what;
        m_first = m_last = number;
        m_firstSeconds = m_lastSeconds = seconds;
    }

    void flush() {
        if (m_what.empty()) return;
        if (m_first == m_last)
            std::printf("frame %zu (%.2f s): %s\n", m_first, m_firstSeconds, m_what.c_str());
        else
            std::printf("frames %zu to %zu (%.2f s to %.2f s): %s\n", m_first, m_last, m_firstSeconds, m_lastSeconds,
                        m_what.c_str());
        m_what.clear();
    }

private:
    std::string m_what;
    std::size_t m_first = 0;
    std::size_t m_last = 0;
    double m_firstSeconds = 0.0;
    double m_lastSeconds = 0.0;
};

}  // namespace

int main(int argc, char** argv) {
    const Actions actions;
    const bool given = argc == 3;
    const std::string bindingFile = given ? argv[1] : VESK_EXAMPLE_BINDINGS;
    const std::string traceFile = given ? argv[2] : VESK_EXAMPLE_TRACE;

    // The input system: a trace played back here, the platform's own in a shipped game.
    const vesk::SharedPtr<IInputSystem> system = example::replayedInput(traceFile.c_str());
    auto* player = dynamic_cast<replay::ReplayInputSystem*>(system.get());
    if (player == nullptr) return 1;

    // Gameplay from the binding file, on every device the system has (the trace's pad too); the
    // holds are timed by the game's clock.
    FrameClock clock;
    const BindingDevices devices = bindingDevicesOf(*system, &clock);
    KeyboardDevice* keyboard = devices.keyboard;
    ActionMap gameplay;
    if (keyboard == nullptr || !addBindings(gameplay, bindingFile, devices)) {
        std::fprintf(stderr, "cannot read %s\n", bindingFile.c_str());
        return 1;
    }

    // The menu's keys from code, on a layer over gameplay, closed at first.
    ActionMap menuMap;
    menuMap.reg(actions.menuUp, new KeyboardActionCondition(keyboard, KC_UP, KAM_PRESSED));
    menuMap.reg(actions.menuDown, new KeyboardActionCondition(keyboard, KC_DOWN, KAM_PRESSED));
    menuMap.reg(actions.menuChoose, new KeyboardActionCondition(keyboard, KC_RETURN, KAM_PRESSED));
    menuMap.reg(actions.menuClose, new KeyboardActionCondition(keyboard, KC_ESCAPE, KAM_PRESSED));
    for (JoystickDevice* pad : devices.gamepads) {  // and the pad's d-pad, A to choose, B to close
        menuMap.reg(actions.menuUp, new JoystickButtonActionCondition(pad, GPB_DPAD_UP, KAM_PRESSED));
        menuMap.reg(actions.menuDown, new JoystickButtonActionCondition(pad, GPB_DPAD_DOWN, KAM_PRESSED));
        menuMap.reg(actions.menuChoose, new JoystickButtonActionCondition(pad, GPB_A, KAM_PRESSED));
        menuMap.reg(actions.menuClose, new JoystickButtonActionCondition(pad, GPB_B, KAM_PRESSED));
    }
    ActionMapLayers layers;
    layers.add(gameplay, 0);
    layers.add(menuMap, 10);
    layers.setEnabled(menuMap, false);

    Happenings happened;
    std::map<std::string, std::size_t> fired;  // action name -> the frames in which it fired
    for (ActionMap* map : {&gameplay, &menuMap})
        for (const ActionMap::ActionBindings& action : map->listBindings())
            map->subscribeToActionIdV(action.id, [&fired, name = action.id.getName()] { ++fired[name]; });
    Menu menu(layers, menuMap, happened);
    gameplay.subscribeToActionIdR(actions.move, [&](const ActionMap::ActionResult& result) {
        char text[64];
        std::snprintf(text, sizeof text, "move (%.2f, %.2f)", result.value.x, result.value.y);
        happened.emplace_back(text);
    });
    gameplay.subscribeToActionIdV(actions.open, [&] {
        happened.emplace_back("open");
        menu.open();
    });
    gameplay.subscribeToActionIdV(actions.pause, [&] { happened.emplace_back("pause"); });
    menuMap.subscribeToActionIdV(actions.menuUp, [&] { menu.move(menu.entryCount() - 1); });
    menuMap.subscribeToActionIdV(actions.menuDown, [&] { menu.move(1); });
    menuMap.subscribeToActionIdV(actions.menuChoose, [&] { menu.choose(); });
    menuMap.subscribeToActionIdV(actions.menuClose, [&] { menu.close(); });
    gameplay.start();

    FramePrinter printer;
    while (!player->finished()) {
        system->update();
        // The clock moves before the maps' update, so that the hold reads this frame's time.
        clock.advance(player->getFrameStep());
        happened.clear();
        layers.update();
        printer.frame(player->getFrame(), clock.now(), happened);
    }
    printer.flush();
    std::string summary;
    for (const auto& [name, frames] : fired)
        summary += (summary.empty() ? "" : ", ") + name + " " + std::to_string(frames);
    std::printf("summary: %zu frames, %.2f s; frames in which each action fired: %s\n", player->getFrame(), clock.now(),
                summary.empty() ? "none" : summary.c_str());
    gameplay.stop();
    menuMap.stop();
    return 0;
}
