// tools/vesk-input/player_over.cpp
// The bindings that a player's file over the defaults leaves, per action, and the controls bound twice.
#include "player_over.h"

#include <map>
#include <set>

#include <vesk/input/action_map.h>
#include <vesk/input/binding_file.h>
#include <vesk/input/interactions.h>
#include <vesk/input/player_bindings.h>

namespace vesk_tool {
namespace {

using namespace vesk::input;

// Stand-ins for the game's devices: conditions need one of each kind to be made, and describe
// themselves without asking it anything.
class IdleKeyboard : public KeyboardDevice {
public:
    std::string getName() const override { return "no keyboard"; }
    bool isConnected() const override { return true; }
    bool isKeyDown(KeyCode) const override { return false; }
};

class IdleMouse : public MouseDevice {
public:
    std::string getName() const override { return "no mouse"; }
    bool isConnected() const override { return true; }
    unsigned char getNumButtons() const override { return 5; }
    bool isButtonDown(MouseButton) const override { return false; }
    vesk::math::Vector3 getPosition() const override { return {}; }
    void setPosition(const vesk::math::Vector3&) override {}
    void setPositionRange(const vesk::math::Vector3&, const vesk::math::Vector3&) override {}
    const MousePositionRange& getPositionRange() const override { return m_range; }

private:
    MousePositionRange m_range{{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}};
};

// One pad is enough: a gamepad line binds once per pad, and once reads best.
class IdlePad : public JoystickDevice {
public:
    std::string getName() const override { return "no gamepad"; }
    bool isConnected() const override { return true; }
    unsigned int getNumButtons() const override { return 256; }
    bool isButtonDown(unsigned int) const override { return false; }
    unsigned int getNumAxes() const override { return 256; }
    float getAxis(unsigned int) const override { return 0.0f; }
    unsigned int getNumHats() const override { return 256; }
    unsigned short getHat(unsigned int) const override { return HAT_CENTERED; }
};

std::string title(const std::vector<std::string>& files) {
    std::string text;
    for (std::size_t i = files.size(); i-- > 0;) text += (text.empty() ? "" : " over ") + files[i];
    return text;
}

const char* kindName(InputDeviceType kind) {
    switch (kind) {
        case IDT_MOUSE:
            return "the mouse";
        case IDT_JOYSTICK:
            return "gamepads";
        default:
            return "the keyboard";
    }
}

}  // namespace

std::string describeClearing(const BindingLineExplanation& line) {
    InputDeviceType kind = IDT_KEYBOARD;
    if (!clearsDeviceKind(line, kind)) return {};
    return "leaves " + line.action.getName() + " without bindings on " + kindName(kind) + " (a player's file line)";
}

void reportPlayerOverDefaults(const std::vector<std::string>& files, bool quiet, std::ostream& out) {
    IdleKeyboard keyboard;
    IdleMouse mouse;
    IdlePad pad;
    // Timed interactions bind only with a clock; this one never moves, as nothing is played.
    const FrameClock clock;
    BindingDevices devices;
    devices.keyboard = &keyboard;
    devices.mouse = &mouse;
    devices.gamepads = {&pad};
    devices.clock = &clock;
    ActionMap map;
    if (files.empty() || !loadBindings(map, files.front(), devices)) return;
    std::map<unsigned int, std::string> changedBy;  // the last player's file that changed an action
    for (std::size_t i = 1; i < files.size(); ++i) {
        PlayerBindings player;
        if (player.load(map, files[i], devices) != PFR_LOADED) continue;
        for (const ActionMap::ActionBindings& action : map.listBindings())
            if (player.isChanged(map, action.id)) changedBy[action.id.id()] = files[i];
    }

    const std::string where = "result of " + title(files) + ": ";
    if (!quiet) out << where << "the bindings per action\n";
    std::set<Control> controls;
    for (const ActionMap::ActionBindings& action : map.listBindings()) {
        std::string texts = action.bindings.empty() ? "nothing" : "";
        for (const ActionMap::BindingInfo& binding : action.bindings) {
            const std::string text = binding.described ? binding.description.text : "(a condition of the game's own)";
            texts += (texts.empty() ? "" : "; ") + text;
            if (binding.described)
                controls.insert(binding.description.controls.begin(), binding.description.controls.end());
        }
        const auto changed = changedBy.find(action.id.id());
        if (!quiet)
            out << "  " << action.id.getName() << " = " << texts
                << (changed == changedBy.end() ? std::string() : " (from " + changed->second + ")") << '\n';
    }
    for (const Control& control : controls) {
        const std::vector<ActionId> actions = map.actionsBoundTo(control);
        if (actions.size() < 2) continue;
        out << where << "warning: " << controlName(control) << " is bound to " << actions.size() << " actions:";
        for (std::size_t i = 0; i < actions.size(); ++i) out << (i == 0 ? " " : ", ") << actions[i].getName();
        out << '\n';
    }
}

}  // namespace vesk_tool
