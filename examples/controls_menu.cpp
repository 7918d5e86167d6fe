// A controls menu in code: list the bindings as the player's pad names them, capture a key for
// an action, warn of a conflict, set the player's options on an options page, save the player's
// file, and load it again at the next start over the defaults.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <vesk/input/input.h>
#include <vesk/input/player_bindings.h>

namespace {

using namespace vesk::input;

// Devices that a script drives; a game gets them from its input system.
class ScriptedKeyboard : public KeyboardDevice {
public:
    std::string getName() const override { return "scripted keyboard"; }
    bool isConnected() const override { return true; }
    bool isKeyDown(KeyCode key) const override { return keys[key & 0xFF]; }
    bool keys[256] = {};
};

class IdleMouse : public MouseDevice {
public:
    std::string getName() const override { return "idle mouse"; }
    bool isConnected() const override { return true; }
    unsigned char getNumButtons() const override { return 3; }
    bool isButtonDown(MouseButton) const override { return false; }
    vesk::math::Vector3 getPosition() const override { return {}; }
    void setPosition(const vesk::math::Vector3&) override {}
    void setPositionRange(const vesk::math::Vector3&, const vesk::math::Vector3&) override {}
    const MousePositionRange& getPositionRange() const override { return range; }
    MousePositionRange range{{0, 0, 0}, {800, 600, 0}};
};

// A pad that says what it is, as the back ends' pads do, so that the menu shows its own labels.
class IdlePad : public JoystickDevice, public PadInfo {
public:
    IdlePad() {
        details.type = PT_PS5;
        details.name = "idle pad";
    }
    const PadDetails& getPadDetails() const override { return details; }
    std::string getName() const override { return details.name; }
    bool isConnected() const override { return true; }
    unsigned int getNumButtons() const override { return GPB_COUNT; }
    bool isButtonDown(unsigned int) const override { return false; }
    unsigned int getNumAxes() const override { return GPA_COUNT; }
    float getAxis(unsigned int) const override { return 0.0f; }
    unsigned int getNumHats() const override { return 0; }
    unsigned short getHat(unsigned int) const override { return HAT_CENTERED; }
    PadDetails details;
};

// What the menu shows: each action with the labels of its bindings (keys under the player's
// layout when the keyboard knows it, this scripted one does not; pad controls as the player's pad
// names them), and whether the player changed it.
void list(const ActionMap& map, const PlayerBindings& player, const BindingDevices& devices) {
    const KeyLabels* layout = findKeyLabels(devices.keyboard);
    const PadType pad = padTypeOf(devices.gamepads.empty() ? nullptr : devices.gamepads.front());
    for (const ActionMap::ActionBindings& action : map.listBindings()) {
        std::string labels;
        for (const ActionMap::BindingInfo& binding : action.bindings)
            labels += (labels.empty() ? "" : ", ") + bindingLabel(binding.description, layout, pad);
        std::printf("  %-8s %s%s\n", action.id.getName().c_str(), labels.c_str(),
                    player.isChanged(map, action.id) ? "  (changed)" : "");
    }
}

// The options page: every option with its label, range, default and the player's value, then
// those of one action; what a menu draws as sliders and switches.
void listOptions(const PlayerBindings& player, const ActionId& action) {
    const PlayerOptions& options = player.getOptions();
    std::vector<OptionInfo> all = options.listOptions();
    const std::vector<OptionInfo> ofAction = options.listActionOptions(action);
    all.insert(all.end(), ofAction.begin(), ofAction.end());
    for (const OptionInfo& info : all) {
        const double value = options.getValue(info.name);
        if (info.isSwitch)
            std::printf("  %-32s %-s: %s\n", info.label.c_str(), info.name.c_str(), value >= 0.5 ? "on" : "off");
        else
            std::printf("  %-32s %-s: %g (%g to %g, default %g)\n", info.label.c_str(), info.name.c_str(), value,
                        info.minimum, info.maximum, info.defaultValue);
    }
}

// One start of the game: the defaults, then the player's file over them.
void start(ActionMap& map, PlayerBindings& player, const std::string& playerFile, const BindingDevices& devices) {
    addBindings(map, VESK_EXAMPLE_DEFAULTS, devices);
    const bool loaded = player.apply(map, playerFile, devices).isOk();
    player.applyOptions(map);
    std::printf("%s\n", loaded ? "the player's file over the defaults:" : "no player's file yet, the defaults:");
    list(map, player, devices);
    for (const auto& [name, value] : player.getOptions().getValues())
        std::printf("  option %s is %g\n", name.c_str(), value);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string playerFile = std::string(argc > 1 ? argv[1] : ".") + "/player_bindings.txt";
    const ActionId jump(ACTIONID_USER.id() + 1, "jump");
    ScriptedKeyboard keyboard;
    IdleMouse mouse;
    IdlePad pad;
    const BindingDevices devices{&keyboard, &mouse, {&pad}, nullptr};

    std::printf("== first start\n");
    ActionMap map;
    PlayerBindings player;
    start(map, player, playerFile, devices);
    map.subscribeToActionIdV(jump, [] { std::printf("  jump!\n"); });
    map.start();

    // "Press a key for jump": the map is not updated while the capture listens.
    ControlCapture capture(&keyboard, &mouse, {&pad});
    capture.setCancelControl({CTL_KEY, KC_ESCAPE, 0});
    capture.start();
    std::printf("press a key for jump (Escape cancels)\n");
    for (KeyCode pressed : {KC_UNASSIGNED, KC_E}) {  // one idle frame, then the player presses E
        keyboard.keys[pressed] = pressed != KC_UNASSIGNED;
        if (capture.update() != CPS_LISTENING) break;
    }
    if (capture.state() != CPS_CAPTURED) return 1;
    const Control key = capture.control();
    std::printf("  captured %s\n", controlLabel(key).c_str());
    for (const ActionId& other : map.actionsBoundTo(key))
        std::printf("  warning: %s is already used by %s\n", controlLabel(key).c_str(), other.getName().c_str());

    // The key replaces jump's keyboard bindings; its gamepad binding and its subscriber stay.
    map.rebind(jump, key.deviceType(), conditionsForControl(key, KAM_PRESSED, devices));
    map.stop();  // restarted, the conditions take the held key as held, not as a new press
    map.start();
    std::printf("jump takes E:\n");
    list(map, player, devices);
    std::printf("playing: E up, then down again\n");
    keyboard.keys[KC_E] = false;
    map.update();
    keyboard.keys[KC_E] = true;
    map.update();

    // The options page: walking forward becomes a toggle, the trigger fires from half way, and a
    // mouse sensitivity beyond the range is clamped, which the menu says.
    std::printf("options:\n");
    listOptions(player, ACTIONID_FORWARD);
    player.setOption(map, "action.forward.toggle", 1);
    player.setOption(map, "pad.right_trigger.threshold", 0.5);
    const Result clamped = player.setOption(map, "mouse.look.sensitivity", 20);
    std::printf("set: forward toggles, R2 from half way, mouse look sensitivity 20\n  %s: %s\n",
                std::string(resultKindName(clamped.kind)).c_str(), clamped.message.c_str());
    std::printf("playing: W down, up, down, up\n");
    for (const bool down : {true, false, true, false}) {
        keyboard.keys[KC_W] = down;
        map.update();
        std::printf("  W %s: forward %s\n", down ? "down" : "up",
                    map.getState(ACTIONID_FORWARD).held ? "held" : "not held");
    }

    if (!player.save(map, playerFile)) return 1;
    std::ostringstream file;
    player.save(map, file);
    std::printf("saved the player's file, only what differs from the defaults:\n%s", file.str().c_str());

    std::printf("== next start\n");
    ActionMap next;
    PlayerBindings nextPlayer;
    start(next, nextPlayer, playerFile, devices);
    return 0;
}
