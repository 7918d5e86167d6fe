// The benchmark fakes, out of line on purpose.
#include "bench_fakes.h"

#include <utility>

namespace bench {
namespace {

// The key array is public because `setKey` writes it directly after casting the interface back to
// this type.
class BenchKeyboard : public vesk::input::KeyboardDevice {
public:
    std::string getName() const override;
    bool isConnected() const override;
    bool isKeyDown(vesk::input::KeyCode key) const override;
    bool keys[256] = {};
};

// The position starts at zero, and no code here presses a button, so the three flags keep their
// initial false.
class BenchMouse : public vesk::input::MouseDevice {
public:
    BenchMouse();
    std::string getName() const override;
    bool isConnected() const override;
    unsigned char getNumButtons() const override;
    bool isButtonDown(vesk::input::MouseButton button) const override;
    vesk::math::Vector3 getPosition() const override;
    void setPosition(const vesk::math::Vector3& position) override;
    void setPositionRange(const vesk::math::Vector3& lower, const vesk::math::Vector3& upper) override;
    const vesk::input::MousePositionRange& getPositionRange() const override;

    vesk::math::Vector3 position;
    vesk::input::MousePositionRange range;
    bool buttons[3] = {};
};

// `BenchFeatureGamepad` derives from this class, which is why the cast in `setButton` fits pads of
// both makers.
class BenchGamepad : public vesk::input::JoystickDevice {
public:
    std::string getName() const override;
    bool isConnected() const override;
    unsigned int getNumButtons() const override;
    bool isButtonDown(unsigned int button) const override;
    unsigned int getNumAxes() const override;
    float getAxis(unsigned int axis) const override;
    unsigned int getNumHats() const override;
    unsigned short getHat(unsigned int hat) const override;

    bool buttons[16] = {};
    float axes[6] = {};
};

std::string BenchKeyboard::getName() const { return "bench keyboard"; }
bool BenchKeyboard::isConnected() const { return true; }
// The mask keeps the index within the 256 slots: key 300 reads slot 44. `setKey` applies the same
// mask, so a write and a later read of one code meet in the same slot.
bool BenchKeyboard::isKeyDown(vesk::input::KeyCode key) const { return keys[key & 0xFF]; }

BenchMouse::BenchMouse() {
    range.lower = {0.0f, 0.0f, 0.0f};
    range.upper = {1920.0f, 1080.0f, 0.0f};
}
std::string BenchMouse::getName() const { return "bench mouse"; }
bool BenchMouse::isConnected() const { return true; }
unsigned char BenchMouse::getNumButtons() const { return 3; }
// The remainder keeps the index inside the array, so button 3 reads slot 0.
bool BenchMouse::isButtonDown(vesk::input::MouseButton button) const { return buttons[button % 3]; }
vesk::math::Vector3 BenchMouse::getPosition() const { return position; }
// The position is stored as given and not clamped to the range: x = 2000 stays 2000 although the
// initial upper bound is 1920.
void BenchMouse::setPosition(const vesk::math::Vector3& p) { position = p; }
void BenchMouse::setPositionRange(const vesk::math::Vector3& lower, const vesk::math::Vector3& upper) {
    range.lower = lower;
    range.upper = upper;
}
// The caller gets a reference to the member, so it shows later calls of `setPositionRange` and
// must not be used after the mouse is gone.
const vesk::input::MousePositionRange& BenchMouse::getPositionRange() const { return range; }

std::string BenchGamepad::getName() const { return "bench gamepad"; }
bool BenchGamepad::isConnected() const { return true; }
unsigned int BenchGamepad::getNumButtons() const { return 16; }
// Numbers from 16 on wrap round, so button 17 reads slot 1; `setButton` wraps the same way.
bool BenchGamepad::isButtonDown(unsigned int button) const { return buttons[button % 16]; }
unsigned int BenchGamepad::getNumAxes() const { return 6; }
// Axis 7 reads slot 1. Nothing here writes the axes, so each reads 0.
float BenchGamepad::getAxis(unsigned int axis) const { return axes[axis % 6]; }
unsigned int BenchGamepad::getNumHats() const { return 1; }
unsigned short BenchGamepad::getHat(unsigned int) const { return HAT_CENTERED; }

// Every pad feature, answered as a pad without the hardware answers.
class BenchFeatureGamepad : public BenchGamepad,
                            public vesk::input::PadInfo,
                            public vesk::input::PadPlayerIndex,
                            public vesk::input::PadLight,
                            public vesk::input::PadRumble,
                            public vesk::input::PadMotion {
public:
    // Returns a reference to the pad's own default-made details, valid as long as the pad lives.
    const vesk::input::PadDetails& getPadDetails() const override { return details; }
    int getPlayerIndex() const override { return -1; }
    bool setPlayerIndex(int) override { return false; }
    bool hasLight() const override { return false; }
    bool setLight(unsigned char, unsigned char, unsigned char) override { return false; }
    bool canRumble() const override { return false; }
    bool canRumbleTriggers() const override { return false; }
    bool rumble(float, float, unsigned int) override { return false; }
    bool rumbleTriggers(float, float, unsigned int) override { return false; }
    bool hasGyro() const override { return false; }
    bool hasAccelerometer() const override { return false; }
    bool setMotionEnabled(bool) override { return false; }
    vesk::math::Vector3 getAngularRate() const override { return {}; }
    vesk::math::Vector3 getAcceleration() const override { return {}; }

    vesk::input::PadDetails details;
};

// Holds plain pointers and deletes none of them, so the keyboard and the pads must outlive the
// system.
class BenchSystem : public vesk::input::IInputSystem {
public:
    BenchSystem(vesk::input::KeyboardDevice* keyboard, std::vector<vesk::input::JoystickDevice*> pads)
        : m_keyboard(keyboard), m_pads(std::move(pads)) {}
    bool initialise() override;
    void update() override;
    std::size_t getNumDevices(vesk::input::InputDeviceType type) const override;
    vesk::input::InputDevice* getDevice(vesk::input::InputDeviceType type, std::size_t index) override;
    void shutdown() override;

private:
    vesk::input::KeyboardDevice* m_keyboard;
    std::vector<vesk::input::JoystickDevice*> m_pads;
};

bool BenchSystem::initialise() { return true; }
// Nothing needs polling: `setKey` and `setButton` write straight into the devices, and the next
// read sees the change.
void BenchSystem::update() {}
// These counts must agree with what `getDevice` hands out. The keyboard counts as one without a
// look at the pointer, so the system expects a real keyboard.
std::size_t BenchSystem::getNumDevices(vesk::input::InputDeviceType type) const {
    if (type == vesk::input::IDT_KEYBOARD) return 1;
    return type == vesk::input::IDT_JOYSTICK ? m_pads.size() : 0;
}
// With three pads, joystick indices 0 to 2 give a pad and 3 gives null. A type other than keyboard
// or joystick gives null too, matching its count of 0.
vesk::input::InputDevice* BenchSystem::getDevice(vesk::input::InputDeviceType type, std::size_t index) {
    if (type == vesk::input::IDT_KEYBOARD && index == 0) return m_keyboard;
    return type == vesk::input::IDT_JOYSTICK && index < m_pads.size() ? m_pads[index] : nullptr;
}
void BenchSystem::shutdown() {}

}  // namespace

std::unique_ptr<vesk::input::IInputSystem> makeSystem(vesk::input::KeyboardDevice* keyboard,
                                                      std::vector<vesk::input::JoystickDevice*> pads) {
    // The move passes on the list of pointers without copying it; the pads themselves stay with
    // the caller.
    return std::make_unique<BenchSystem>(keyboard, std::move(pads));
}

std::unique_ptr<vesk::input::KeyboardDevice> makeKeyboard() { return std::make_unique<BenchKeyboard>(); }
void setKey(vesk::input::KeyboardDevice& keyboard, vesk::input::KeyCode key, bool down) {
    // The cast is unchecked, so the keyboard must come from `makeKeyboard`; another implementation
    // would be undefined behaviour.
    static_cast<BenchKeyboard&>(keyboard).keys[key & 0xFF] = down;
}
std::unique_ptr<vesk::input::MouseDevice> makeMouse() { return std::make_unique<BenchMouse>(); }
std::unique_ptr<vesk::input::JoystickDevice> makeGamepad() { return std::make_unique<BenchGamepad>(); }
std::unique_ptr<vesk::input::JoystickDevice> makeFeatureGamepad() { return std::make_unique<BenchFeatureGamepad>(); }
void setButton(vesk::input::JoystickDevice& gamepad, unsigned int button, bool down) {
    static_cast<BenchGamepad&>(gamepad).buttons[button % 16] = down;
}

// The list is shared by all callers and only grows, so it can be longer than `count`. Growth may
// move the elements: a reference into the list from a call with a smaller count can dangle after a
// call with a larger one.
const std::vector<vesk::input::ActionId>& actionIds(std::size_t count) {
    static std::vector<vesk::input::ActionId> ids;
    while (ids.size() < count) {
        std::string name = "bench_action_" + std::to_string(ids.size());
        // Padding keeps names distinct because the number comes first: `bench_action_1` and
        // `bench_action_10` still differ after the underscores are added.
        name.resize(40, '_');
        ids.emplace_back(1000000 + static_cast<unsigned int>(ids.size()), name);
    }
    return ids;
}

// The conditions receive raw pointers to the bank's keyboards, so the bank must live as long as
// the map may evaluate them. Binding 300 watches key 44 of keyboard 1.
void bindPressedKeys(vesk::input::ActionMap& map, KeyboardBank& bank, std::size_t count) {
    // The first pass grows the identifier list to `count`; later passes find it long enough, so it
    // doesn't move again during the loop.
    for (std::size_t i = 0; i < count; ++i)
        map.reg(actionIds(count)[i], new vesk::input::KeyboardActionCondition(
                                         bank.keyboardOf(i), KeyboardBank::keyOf(i), vesk::input::KAM_PRESSED));
}

// Both subscribers capture `calls` by reference, so the variable must outlive their subscriptions.
void subscribeCounting(vesk::input::ActionMap& map, std::size_t count, long& calls) {
    for (std::size_t i = 0; i < count; ++i) {
        map.subscribeToActionIdV(actionIds(count)[i], [&calls] { ++calls; });
        // Identifiers from `actionIds` start at 1000000, so the comparison adds 1 for them while
        // making the subscriber really read the result.
        map.subscribeToActionIdR(actionIds(count)[i],
                                 [&calls](const vesk::input::ActionMap::ActionResult& r) { calls += r.id.id() != 0; });
    }
}

std::string makeBindingFile(std::size_t lines) {
    static const char* const actions[] = {
        "forward", "reverse", "strafe_left", "strafe_right", "rotate_left", "rotate_right", "up",    "down",
        "left",    "right",   "pitch_up",    "pitch_down",   "use",         "fire1",        "fire2", "user"};
    static const char* const keys[] = {
        "key_w",  "key_s",      "KEY_A",       "key_d", "key_space", "key_lcontrol", "key_numpad_enter",
        "key_f1", "key_pgdown", "Key_Numpad_8"};
    // The empty entry yields lines that name no mode.
    static const char* const modes[] = {"", ",pressed", ",continuous", ",Released", ",pressed_released"};
    static const char* const others[] = {"# a comment line about the bindings below",
                                         "",
                                         "   ",
                                         "Forward=key_w",
                                         "fire1=key_spce",
                                         "use = key_e",
                                         "jump=key_space",
                                         "none=key_x",
                                         "left=w,pressed"};
    std::string file;
    // An estimate of the length that spares regrowth; a longer text would still fit, as appending
    // grows the string.
    file.reserve(lines * 28);
    for (std::size_t i = 0; i < lines; ++i) {
        if (i % 5 == 4) {
            file += others[(i / 5) % 9];
        } else {
            file += actions[i % 16];
            file += '=';
            // The key changes every third line and the mode every seventh, so they don't move in
            // step with the 16 actions and the combinations vary.
            file += keys[(i / 3) % 10];
            file += modes[(i / 7) % 5];
        }
        file += '\n';
    }
    return file;
}

// Uses whole lines instead of assembled parts, since the syntax after the equals sign differs from
// one kind of binding to the next.
std::string makeMixedBindingFile(std::size_t lines) {
    static const char* const bindings[] = {
        "forward=key_w",
        "reverse=KEY_S,continuous",
        "fire1=mouse_left",
        "fire2=Mouse_Right,pressed_released",
        "rotate_left=mouse_move_left",
        "use=pad_a,pressed",
        "up=pad_b,Released",
        "strafe_left=pad_left_stick_left,continuous,0.3",
        "forward=pad_left_stick,continuous,0.2",
        "pitch_up=pad_hat_0_up",
        "left=axis(key_a,continuous,key_d,continuous)",
        "use=hold(key_e,1)",
        "fire2=chord(pad_a,pad_left_shoulder)",
        "down=key_numpad_8,pressed_released",
        "user=vector(key_w,continuous,key_s,continuous,key_a,continuous,key_d,continuous)",
        "right=pad_right_stick_right,pressed,0.25"};
    static const char* const others[] = {"# a comment line about the bindings below",
                                         "",
                                         "   ",
                                         "fire1=key_spce",
                                         "use=pad_b,held",
                                         "jump=key_space",
                                         "left=w,pressed",
                                         "none=key_x"};
    std::string file;
    file.reserve(lines * 36);
    for (std::size_t i = 0; i < lines; ++i) {
        file += i % 5 == 4 ? others[(i / 5) % 8] : bindings[(i + i / 16) % 16];
        file += '\n';
    }
    return file;
}

// The empty assembly emits no instruction, but it takes the pointer as input and claims to touch
// memory. The compiler must therefore finish earlier writes to what `p` points at and can't drop
// the work that produced them.
void keep(const void* p) { asm volatile("" : : "g"(p) : "memory"); }

}  // namespace bench
