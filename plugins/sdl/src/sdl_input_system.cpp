// plugins/sdl/src/sdl_input_system.cpp
// The SDL input system, its devices, and the module's registration as "sdl".
#include <SDL.h>

#include <algorithm>
#include <vector>

#include <vesk/input/sdl.h>

namespace vesk {
namespace input {
namespace sdl {
namespace {

constexpr float kWheelNotch = 120.0f;

class SdlKeyboard : public KeyboardDevice {
public:
    std::string getName() const override { return "SDL keyboard"; }
    bool isConnected() const override { return true; }
    bool isKeyDown(KeyCode key) const override {
        const int scancode = scancodeFromKeyCode(key);
        if (scancode == SDL_SCANCODE_UNKNOWN) return false;
        int count = 0;
        const Uint8* state = SDL_GetKeyboardState(&count);
        return scancode < count && state[scancode] != 0;
    }
};

class SdlMouse : public MouseDevice {
public:
    explicit SdlMouse(SDL_Window*& window) : m_window(window) {}

    std::string getName() const override { return "SDL mouse"; }
    bool isConnected() const override { return true; }
    unsigned char getNumButtons() const override { return 5; }
    bool isButtonDown(MouseButton button) const override {
        // Ours: 0 left, 1 right, 2 middle, 3 and 4 the side buttons. SDL's: 1 left, 2 middle, 3 right, 4, 5.
        static const int kSdlButton[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1,
                                         SDL_BUTTON_X2};
        const auto index = static_cast<unsigned int>(button);
        return index < 5 && (buttons & SDL_BUTTON(kSdlButton[index])) != 0;
    }
    vesk::math::Vector3 getPosition() const override { return position; }
    void setPosition(const vesk::math::Vector3& p) override {
        if (m_window != nullptr) SDL_WarpMouseInWindow(m_window, static_cast<int>(p.x), static_cast<int>(p.y));
        position = p;
    }
    void setPositionRange(const vesk::math::Vector3& lower, const vesk::math::Vector3& upper) override {
        m_range = {lower, upper};
        m_rangeSet = true;
    }
    const MousePositionRange& getPositionRange() const override {
        if (!m_rangeSet) {
            int width = 1, height = 1;
            if (m_window != nullptr) SDL_GetWindowSize(m_window, &width, &height);
            m_range = {{0.0f, 0.0f, 0.0f}, {static_cast<float>(std::max(width, 1)), static_cast<float>(height), 0.0f}};
        }
        return m_range;
    }

    // Refreshed by update(), so that the state stays the same between updates.
    void refresh() {
        int x = 0, y = 0;
        buttons = SDL_GetMouseState(&x, &y);
        position.x = static_cast<float>(x);
        position.y = static_cast<float>(y);
    }

    vesk::math::Vector3 position;
    Uint32 buttons = 0;

private:
    SDL_Window*& m_window;
    mutable MousePositionRange m_range;
    bool m_rangeSet = false;
};

class SdlText : public CharacterDevice {
public:
    std::string getName() const override { return "SDL text input"; }
    bool isConnected() const override { return true; }
    std::string getCharacters() override {
        std::string taken;
        taken.swap(pending);
        return taken;
    }
    std::string pending;
};

class SdlJoystick : public JoystickDevice {
public:
    explicit SdlJoystick(SDL_Joystick* joystick)
        : m_joystick(joystick),
          m_id(SDL_JoystickInstanceID(joystick)),
          m_name(SDL_JoystickName(joystick) ? SDL_JoystickName(joystick) : "SDL joystick") {}
    ~SdlJoystick() override { close(); }

    std::string getName() const override { return m_name; }
    bool isConnected() const override { return m_joystick != nullptr; }
    unsigned int getNumButtons() const override { return count(SDL_JoystickNumButtons); }
    bool isButtonDown(unsigned int button) const override {
        return m_joystick != nullptr && button < getNumButtons() &&
               SDL_JoystickGetButton(m_joystick, static_cast<int>(button));
    }
    unsigned int getNumAxes() const override { return count(SDL_JoystickNumAxes); }
    float getAxis(unsigned int axis) const override {
        if (m_joystick == nullptr || axis >= getNumAxes()) return 0.0f;
        // SDL's axes run from -32768 to 32767; scaled so that both ends reach exactly -1 and 1.
        const float raw = SDL_JoystickGetAxis(m_joystick, static_cast<int>(axis));
        return std::clamp(raw < 0 ? raw / 32768.0f : raw / 32767.0f, -1.0f, 1.0f);
    }
    unsigned int getNumHats() const override { return count(SDL_JoystickNumHats); }
    unsigned short getHat(unsigned int hat) const override {
        if (m_joystick == nullptr || hat >= getNumHats()) return HAT_CENTERED;
        return hatFromSdl(SDL_JoystickGetHat(m_joystick, static_cast<int>(hat)));
    }

    SDL_JoystickID id() const { return m_id; }
    void close() {
        if (m_joystick != nullptr) SDL_JoystickClose(m_joystick);
        m_joystick = nullptr;
    }

private:
    unsigned int count(int (*query)(SDL_Joystick*)) const {
        if (m_joystick == nullptr) return 0;
        const int n = query(m_joystick);
        return n > 0 ? static_cast<unsigned int>(n) : 0;
    }

    SDL_Joystick* m_joystick;
    SDL_JoystickID m_id;
    std::string m_name;
};

class Creator : public IInputSystem::RegistryConfig::ICreator {
public:
    vesk::SharedPtr<IInputSystem> create() override { return vesk::SharedPtr<IInputSystem>(new SdlInputSystem); }
};

const InputSystemRegistration registration(kInputSystemName, vesk::SharedPtr<Creator>(new Creator));

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK;

}  // namespace

struct SdlInputSystem::State {
    SDL_Window* gameWindow = nullptr;
    SDL_Window* window = nullptr;
    bool ownWindow = false;
    std::string title = "vesk-input";
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, width = 640, height = 480;
    bool initialised = false;
    bool quit = false;
    std::string error;
    float wheel = 0.0f;
    SdlKeyboard keyboard;
    SdlMouse mouse{window};
    SdlText text;
    std::vector<std::unique_ptr<SdlJoystick>> joysticks;

    void open(int deviceIndex) {
        if (SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex)) {
            const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
            for (const auto& known : joysticks)
                if (known->isConnected() && known->id() == id) {
                    SDL_JoystickClose(joystick);  // already open: SDL counts opens
                    return;
                }
            joysticks.push_back(std::make_unique<SdlJoystick>(joystick));
        }
    }

    // Sees every event as SDL queues it, without taking it from the game's loop.
    static int watch(void* self, SDL_Event* event) {
        auto& state = *static_cast<State*>(self);
        switch (event->type) {
            case SDL_TEXTINPUT:
                state.text.pending += event->text.text;
                break;
            case SDL_MOUSEWHEEL: {
                const float notches =
                    event->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event->wheel.y : event->wheel.y;
                state.wheel += notches * kWheelNotch;
                break;
            }
            case SDL_JOYDEVICEADDED:
                state.open(event->jdevice.which);
                break;
            case SDL_JOYDEVICEREMOVED:
                for (const auto& joystick : state.joysticks)
                    if (joystick->id() == event->jdevice.which) joystick->close();
                break;
            case SDL_QUIT:
                state.quit = true;
                break;
            default:
                break;
        }
        return 0;
    }
};

SdlInputSystem::SdlInputSystem() : m_state(std::make_unique<State>()) {}

SdlInputSystem::~SdlInputSystem() { shutdown(); }

void SdlInputSystem::setWindow(SDL_Window* window) { m_state->gameWindow = window; }

void SdlInputSystem::setOwnWindow(const std::string& title, int x, int y, int width, int height) {
    m_state->title = title;
    m_state->x = x;
    m_state->y = y;
    m_state->width = width;
    m_state->height = height;
}

SDL_Window* SdlInputSystem::getWindow() const { return m_state->window; }

bool SdlInputSystem::quitRequested() const { return m_state->quit; }

std::string SdlInputSystem::getError() const { return m_state->error; }

bool SdlInputSystem::initialise() {
    State& s = *m_state;
    if (s.initialised) return true;
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        s.error = SDL_GetError();
        return false;
    }
    s.window = s.gameWindow;
    if (s.window == nullptr) {
        s.window = SDL_CreateWindow(s.title.c_str(), s.x, s.y, s.width, s.height, SDL_WINDOW_SHOWN);
        if (s.window == nullptr) {
            s.error = SDL_GetError();
            SDL_QuitSubSystem(kSubsystems);
            return false;
        }
        s.ownWindow = true;
    }
    SDL_AddEventWatch(&State::watch, &s);
    SDL_StartTextInput();
    s.initialised = true;
    // Joysticks present at start arrive as SDL_JOYDEVICEADDED events too; the first update opens them.
    update();
    return true;
}

void SdlInputSystem::update() {
    State& s = *m_state;
    if (!s.initialised) return;
    SDL_PumpEvents();
    // With its own window nobody else reads SDL's queue; the watch has seen every event already.
    if (s.ownWindow) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    s.mouse.refresh();
    s.mouse.position.z = s.wheel;
}

std::size_t SdlInputSystem::getNumDevices(InputDeviceType type) const {
    if (!m_state->initialised) return 0;
    switch (type) {
        case IDT_KEYBOARD:
        case IDT_MOUSE:
        case IDT_CHARACTER:
            return 1;
        case IDT_JOYSTICK:
            return m_state->joysticks.size();
        default:
            return 0;
    }
}

InputDevice* SdlInputSystem::getDevice(InputDeviceType type, std::size_t index) {
    State& s = *m_state;
    if (!s.initialised) return nullptr;
    if (type == IDT_JOYSTICK) return index < s.joysticks.size() ? s.joysticks[index].get() : nullptr;
    if (index != 0) return nullptr;
    switch (type) {
        case IDT_KEYBOARD:
            return &s.keyboard;
        case IDT_MOUSE:
            return &s.mouse;
        case IDT_CHARACTER:
            return &s.text;
        default:
            return nullptr;
    }
}

void SdlInputSystem::shutdown() {
    State& s = *m_state;
    if (!s.initialised) return;
    SDL_DelEventWatch(&State::watch, &s);
    SDL_StopTextInput();
    s.joysticks.clear();
    if (s.ownWindow) SDL_DestroyWindow(s.window);
    s.window = nullptr;
    s.ownWindow = false;
    SDL_QuitSubSystem(kSubsystems);
    s.initialised = false;
}

}  // namespace sdl
}  // namespace input
}  // namespace vesk
