// The menu actions: their identifiers, their default bindings, and accept and back per pad.
#include <vesk/input/menu_actions.h>

#include <cmath>
#include <string>

#include <boost/make_shared.hpp>

#include <vesk/input/binding_file.h>
#include <vesk/input/gamepad.h>
#include <vesk/input/interactions.h>
#include <vesk/input/labels.h>

namespace vesk {
namespace input {
namespace {

constexpr float kStickPush = 0.5f;
constexpr double kRepeatDelay = 0.4;
constexpr double kRepeatInterval = 0.1;

// A stick direction that holds only while its axis is pushed at least as far as the other one,
// so that a diagonal moves a menu one way. Describes itself as the direction it wraps.
class DominantDirection : public ConditionWrapper {
public:
    DominantDirection(SharedPtr<ActionCondition> inner, JoystickDevice* pad, unsigned int other, bool wins)
        : ConditionWrapper(std::move(inner)), m_pad(pad), m_other(other), m_winsTie(wins) {}

    Result operator()() override {
        const Result result = evaluateInner();
        if (!result.first || m_pad == nullptr) return result;
        const auto* axis = static_cast<const JoystickAxisActionCondition*>(m_inner.get());
        const float mine = std::fabs(m_pad->getAxis(axis->getAxis()));
        const float other = std::fabs(m_pad->getAxis(m_other));
        if (mine > other || (mine == other && m_winsTie)) return result;
        return {false, vesk::math::Vector3::kZero};
    }
    bool describe(BindingDescription& out) const override { return m_inner && m_inner->describe(out); }

private:
    JoystickDevice* m_pad;
    unsigned int m_other;
    bool m_winsTie;
};

std::size_t bindLine(ActionMap& map, const ActionId& action, const std::string& text, const BindingDevices& devices) {
    const LineConditions made = conditionsFromLine(action.getName() + '=' + text, devices);
    for (const SharedPtr<ActionCondition>& condition : made.conditions) map.reg(action, condition);
    return made.conditions.size();
}

SharedPtr<ActionCondition> repeating(SharedPtr<ActionCondition> condition, const BindingDevices& devices) {
    if (devices.clock == nullptr) return condition;
    return boost::make_shared<RepeatInteraction>(std::move(condition), devices.clock, kRepeatDelay, kRepeatInterval);
}

}  // namespace

MenuActions registerMenuActions(unsigned int firstNumber) {
    // A number or name taken by another action keeps its owner; the name then answers.
    const auto id = [firstNumber](unsigned int offset, const char* name) {
        const ActionId made(firstNumber + offset, name);
        return made.getName() == name ? made : ActionIdRegistry::getByName(name);
    };
    return {id(0, "menu_up"),     id(1, "menu_down"), id(2, "menu_left"),     id(3, "menu_right"),
            id(4, "menu_accept"), id(5, "menu_back"), id(6, "menu_next_tab"), id(7, "menu_previous_tab")};
}

std::size_t loadMenuBindings(ActionMap& map, const MenuActions& actions, const BindingDevices& devices,
                             MenuConfirm confirm) {
    std::size_t made = 0;
    const struct {
        const ActionId& action;
        const char* key;
        const char* pad;
        unsigned int axis;
        AxisDirection direction;
    } directions[] = {
        {actions.up, "key_up", "pad_dpad_up", GPA_LEFT_Y, AXD_NEGATIVE},
        {actions.down, "key_down", "pad_dpad_down", GPA_LEFT_Y, AXD_POSITIVE},
        {actions.left, "key_left", "pad_dpad_left", GPA_LEFT_X, AXD_NEGATIVE},
        {actions.right, "key_right", "pad_dpad_right", GPA_LEFT_X, AXD_POSITIVE},
    };
    const std::string mode = devices.clock != nullptr ? "continuous" : "pressed";
    for (const auto& d : directions) {
        for (const char* control : {d.key, d.pad}) {
            const std::string text = std::string(control) + ',' + mode;
            made += bindLine(map, d.action, devices.clock != nullptr ? "repeat(" + text + ",0.4,0.1)" : text, devices);
        }
        const bool vertical = d.axis == GPA_LEFT_Y;
        for (JoystickDevice* pad : devices.gamepads) {
            if (pad == nullptr) continue;
            SharedPtr<ActionCondition> axis =
                boost::make_shared<JoystickAxisActionCondition>(pad, d.axis, d.direction, kStickPush, KAM_CONTINUOUS);
            SharedPtr<ActionCondition> dominant = boost::make_shared<DominantDirection>(
                std::move(axis), pad, vertical ? GPA_LEFT_X : GPA_LEFT_Y, vertical);
            if (devices.clock == nullptr) {
                // Pressed once per push: a press is the first frame the direction holds.
                dominant = boost::make_shared<RepeatInteraction>(std::move(dominant), nullptr, HUGE_VAL, 0.0);
            }
            map.reg(d.action, repeating(std::move(dominant), devices));
            ++made;
        }
    }
    const std::string accept = controlName(menuAcceptControl(confirm));
    const std::string back = controlName(menuBackControl(confirm));
    const struct {
        const ActionId& action;
        std::string controls[3];
    } buttons[] = {
        {actions.accept, {"key_return", "key_space", accept}},
        {actions.back, {"key_escape", "key_back", back}},
        {actions.nextTab, {"key_e", "pad_right_shoulder", ""}},
        {actions.previousTab, {"key_q", "pad_left_shoulder", ""}},
    };
    for (const auto& b : buttons)
        for (const std::string& control : b.controls)
            if (!control.empty()) made += bindLine(map, b.action, control + ",pressed", devices);
    return made;
}

Control menuAcceptControl(MenuConfirm confirm) { return {CTL_PAD_BUTTON, confirm == MC_EAST ? GPB_B : GPB_A, 0}; }

Control menuBackControl(MenuConfirm confirm) { return {CTL_PAD_BUTTON, confirm == MC_EAST ? GPB_A : GPB_B, 0}; }

std::string menuAcceptLabel(PadType pad, MenuConfirm confirm) { return controlLabel(menuAcceptControl(confirm), pad); }

std::string menuBackLabel(PadType pad, MenuConfirm confirm) { return controlLabel(menuBackControl(confirm), pad); }

}  // namespace input
}  // namespace vesk
