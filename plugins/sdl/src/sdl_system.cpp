// The SDL input system: SDL's subsystems, the window, and the events that feed the devices.
#include <SDL.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <vesk/input/sdl.h>

#include "event_inbox.h"
#include "guarded_file.h"
#include "sdl_devices.h"
#include "sdl_joystick.h"
#include "sdl_touch.h"
#include "standard_devices.h"
#include "video_init.h"

namespace vesk {
namespace input {
namespace sdl {
namespace {

// Video comes first and alone: it is the one that needs a display (see initVideoOnDisplay).
constexpr Uint32 kOtherSubsystems = SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;

// SDL counts each subsystem's users, and each call counts the events subsystem that video and
// joysticks need once more: quitting mirrors the two calls of initialise, so that SDL is left
// exactly as initialise found it (the game's subsystems still running, none of ours).
void quitSubsystems() {
    SDL_QuitSubSystem(kOtherSubsystems);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool isPointerMovement(const SDL_Event& event) { return event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEWHEEL; }

// SDL reports Nintendo pads' face buttons by their letters unless told otherwise, which would put
// their A (east) at `GPB_A` (south); the standard indices are positions. A game that sets the hint
// itself keeps its choice.
bool askButtonPositions() {
    if (SDL_GetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS) != nullptr) return false;
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    return true;
}

// SDL also turns touches into mouse events by default, which would drive mouse bindings with
// every finger; the touch devices report them. A game that sets the hint itself keeps its choice.
bool askTouchWithoutMouse() {
    if (SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS) != nullptr) return false;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    return true;
}

bool isFinger(Uint32 type) { return type == SDL_FINGERDOWN || type == SDL_FINGERUP || type == SDL_FINGERMOTION; }

}  // namespace

// What one initialise opened; destroyed by shutdown, so that the devices start afresh.
struct Devices {
    explicit Devices(std::function<void()> catchUp) : mouse(std::move(catchUp)) {}

    SdlKeyboard keyboard;
    SdlMouse mouse;
    SdlText text;
    std::vector<std::unique_ptr<SdlJoystick>> joysticks;
    std::vector<std::unique_ptr<SdlTouch>> touches;
};

struct SdlInputSystem::State {
    // Settings, kept across initialise and shutdown.
    SDL_Window* gameWindow = nullptr;
    std::string title = "vesk-input";
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, width = 640, height = 480;
    bool keepTaps = true;
    bool relativeAsked = false;
    bool relativeMouse = false;
    std::vector<std::string> mappingFiles;

    // While initialised.
    bool initialised = false;
    SDL_Window* window = nullptr;
    Uint32 windowId = 0;
    bool ownWindow = false;
    bool textWasActive = false;
    bool relativeWas = false;
    bool positionsAsked = false;   // the button-label hint is ours to reset
    bool touchMouseAsked = false;  // so is the touch-to-mouse hint
    bool quit = false;
    bool remap = false;  // mappings were added: raw joysticks may be gamepads now
    Result last;         // why the last initialise or mappings file failed
    EventInbox inbox;
    std::vector<SDL_Event> events;  // taken from the inbox, not yet dispatched
    std::unique_ptr<Devices> devices;

    std::vector<DeviceChange> changes;  // the last update's, or initialise's until the first update

    void note(DeviceChangeKind kind, std::size_t index) {
        changes.push_back({kind, IDT_JOYSTICK, index, devices->joysticks[index].get()});
    }

    // The place of a pad that comes back: the closed device of the same pad, failing that the
    // first closed one of its kind; none for a pad of another kind.
    std::size_t placeFor(const SdlJoystick& fresh) const {
        const auto& joysticks = devices->joysticks;
        std::size_t kind = joysticks.size();
        for (std::size_t i = 0; i < joysticks.size(); ++i) {
            if (joysticks[i]->isConnected()) continue;
            if (joysticks[i]->identity().samePad(fresh.identity())) return i;
            if (kind == joysticks.size() && joysticks[i]->identity().sameKind(fresh.identity())) kind = i;
        }
        return kind;
    }

    void open(int deviceIndex) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
        for (const auto& known : devices->joysticks)
            if (known->isConnected() && known->id() == id) return;
        auto fresh = SdlJoystick::open(deviceIndex);
        if (!fresh) return;
        auto& joysticks = devices->joysticks;
        const std::size_t place = placeFor(*fresh);
        if (place < joysticks.size()) {
            joysticks[place]->takeOver(*fresh);
            note(DCK_RETURNED, place);
            return;
        }
        joysticks.push_back(std::move(fresh));
        note(DCK_ARRIVED, joysticks.size() - 1);
    }

    void close(std::size_t index) {
        devices->joysticks[index]->close();
        note(DCK_LEFT, index);
    }

    // A raw joystick that new mappings make a gamepad goes, and comes back as a gamepad.
    void reopenAsGamepads() {
        remap = false;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (!SDL_IsGameController(i)) continue;
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
            for (std::size_t j = 0; j < devices->joysticks.size(); ++j) {
                const SdlJoystick& joystick = *devices->joysticks[j];
                if (joystick.isConnected() && !joystick.isGamepad() && joystick.id() == id) close(j);
            }
            open(i);
        }
    }

    // SDL reads the file whole: what may never end, or a pipe it would wait on, is refused first.
    bool addMappings(const std::string& fileName) {
        if (!acceptable(fileName)) return false;
        if (SDL_GameControllerAddMappingsFromFile(fileName.c_str()) >= 0) return true;
        last = Result::failure(RK_BAD_INPUT, fileName + ": " + SDL_GetError());
        return false;
    }

    // Whether the guard lets the mappings file `fileName` be read; false with the reason kept.
    bool acceptable(const std::string& fileName) {
        Result checked = detail::checkGuardedFile(fileName, detail::GP_REFUSE);
        if (checked) return true;
        last = Result::failure(checked.kind, fileName + ": " + checked.message);
        return false;
    }

    // Called by the mouse's setPosition: the position it sets replaces the movement so far, and
    // the hand's movement in counts stays.
    void catchUp() {
        inbox.take(events);
        events.erase(std::remove_if(events.begin(), events.end(),
                                    [this](const SDL_Event& e) {
                                        Uint32 window = 0;
                                        if (!isPointerMovement(e) || !windowOf(e, window) || window != windowId)
                                            return false;
                                        if (e.type == SDL_MOUSEMOTION) devices->mouse.countOnly(e.motion);
                                        return true;
                                    }),
                     events.end());
    }

    // The device of a touch id, made at its first event; a device SDL lists again comes back.
    SdlTouch& touchOf(SDL_TouchID id) {
        for (const auto& touch : devices->touches) {
            if (touch->id() != id) continue;
            if (!touch->isConnected()) {
                touch->comeBack();
                changes.push_back({DCK_RETURNED, IDT_TOUCH, indexOf(*touch), touch.get()});
            }
            return *touch;
        }
        devices->touches.push_back(std::make_unique<SdlTouch>(id, window));
        changes.push_back({DCK_ARRIVED, IDT_TOUCH, devices->touches.size() - 1, devices->touches.back().get()});
        return *devices->touches.back();
    }

    std::size_t indexOf(const SdlTouch& touch) const {
        for (std::size_t i = 0; i < devices->touches.size(); ++i)
            if (devices->touches[i].get() == &touch) return i;
        return devices->touches.size();
    }

    // SDL tells no touch device's departure: one it no longer lists has gone, fingers and all.
    void checkTouches() {
        for (const auto& touch : devices->touches) {
            if (!touch->isConnected()) continue;
            bool listed = false;
            for (int i = 0; i < SDL_GetNumTouchDevices() && !listed; ++i) listed = SDL_GetTouchDevice(i) == touch->id();
            if (listed || !touchListedOnce(touch->id())) continue;
            touch->leave();
            changes.push_back({DCK_LEFT, IDT_TOUCH, indexOf(*touch), touch.get()});
        }
    }

    // Touch ids that SDL listed at some update: only those can be seen to leave (a test's or a
    // game's pushed events name ids SDL never lists).
    std::vector<SDL_TouchID> listedTouches;
    bool touchListedOnce(SDL_TouchID id) const {
        return std::find(listedTouches.begin(), listedTouches.end(), id) != listedTouches.end();
    }
    void noteListedTouches() {
        for (int i = 0; i < SDL_GetNumTouchDevices(); ++i) {
            const SDL_TouchID id = SDL_GetTouchDevice(i);
            if (!touchListedOnce(id)) listedTouches.push_back(id);
            touchOf(id);
        }
    }

    void dispatch(const SDL_Event& event) {
        Devices& d = *devices;
        Uint32 window = 0;
        if (windowOf(event, window) && window != windowId) return;
        if (isFinger(event.type)) {
            // Touches of another window are its own; SDL leaves the window 0 where it knows none.
            if (event.tfinger.windowID != 0 && event.tfinger.windowID != windowId) return;
            touchOf(event.tfinger.touchId).onFinger(event.tfinger);
            return;
        }
        switch (event.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                d.keyboard.onKey(event.key);
                break;
            case SDL_TEXTINPUT:
                d.text.onText(event.text);
                break;
            case SDL_MOUSEMOTION:
                d.mouse.onMotion(event.motion, SDL_GetRelativeMouseMode() == SDL_TRUE);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                d.mouse.onButton(event.button);
                break;
            case SDL_MOUSEWHEEL:
                d.mouse.onWheel(event.wheel);
                break;
            case SDL_WINDOWEVENT:
                // SDL moves the keyboard to another window without releasing its keys.
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) d.keyboard.releaseHeld();
                if (event.window.event != SDL_WINDOWEVENT_CLOSE) break;
                // Nothing stays held in a window that is going; its own window going ends the run.
                d.keyboard.releaseAll();
                d.mouse.releaseAll();
                for (const auto& touch : d.touches) touch->liftAll();
                if (ownWindow) quit = true;
                break;
            case SDL_JOYDEVICEADDED:
                open(event.jdevice.which);
                break;
            case SDL_JOYDEVICEREMOVED:
                for (std::size_t i = 0; i < d.joysticks.size(); ++i)
                    if (d.joysticks[i]->isConnected() && d.joysticks[i]->id() == event.jdevice.which) close(i);
                break;
            case SDL_CONTROLLERSENSORUPDATE:
                for (const auto& joystick : d.joysticks)
                    if (joystick->isConnected() && joystick->id() == event.csensor.which)
                        joystick->onSensor(event.csensor);
                break;
            case SDL_QUIT:
                quit = true;
                break;
            default:
                break;
        }
    }

    bool fail() {
        last = Result::failure(RK_UNAVAILABLE, SDL_GetError());
        return false;
    }

    void resetButtonHint() {
        if (positionsAsked) SDL_ResetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS);
        positionsAsked = false;
        if (touchMouseAsked) SDL_ResetHint(SDL_HINT_TOUCH_MOUSE_EVENTS);
        touchMouseAsked = false;
    }

    void pump();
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

void SdlInputSystem::setKeepTaps(bool keep) { m_state->keepTaps = keep; }

bool SdlInputSystem::addPadMappings(const std::string& fileName) {
    State& s = *m_state;
    if (s.initialised) {
        if (!s.addMappings(fileName)) return false;
        s.mappingFiles.push_back(fileName);
        s.remap = true;
        return true;
    }
    if (!s.acceptable(fileName)) return false;
    s.mappingFiles.push_back(fileName);
    return true;
}

void SdlInputSystem::setRelativeMouseMode(bool relative) {
    State& s = *m_state;
    s.relativeAsked = true;
    s.relativeMouse = relative;
    if (s.initialised) SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
}

SDL_Window* SdlInputSystem::getWindow() const { return m_state->window; }

bool SdlInputSystem::quitRequested() const { return m_state->quit; }

std::string SdlInputSystem::getError() const { return m_state->last.message; }

Result SdlInputSystem::getLastResult() const { return m_state->last; }

bool SdlInputSystem::initialise() {
    State& s = *m_state;
    if (s.initialised) return true;
    if (initVideoOnDisplay() != 0) return s.fail();
    s.positionsAsked = askButtonPositions();
    s.touchMouseAsked = askTouchWithoutMouse();
    if (SDL_InitSubSystem(kOtherSubsystems) != 0) {
        s.fail();
        s.resetButtonHint();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // SDL forgets added mappings when its game-controller layer quits.
    for (const std::string& file : s.mappingFiles) {
        if (!s.addMappings(file)) {
            quitSubsystems();
            s.resetButtonHint();
            return false;
        }
    }
    s.window = s.gameWindow;
    s.ownWindow = s.window == nullptr;
    if (s.ownWindow) s.window = SDL_CreateWindow(s.title.c_str(), s.x, s.y, s.width, s.height, SDL_WINDOW_SHOWN);
    if (s.window == nullptr) {
        s.fail();
        quitSubsystems();
        s.resetButtonHint();
        return false;
    }
    s.windowId = SDL_GetWindowID(s.window);
    s.quit = false;
    s.devices = std::make_unique<Devices>([&s] { s.catchUp(); });
    s.devices->mouse.setWindow(s.window);
    s.inbox.setWindow(s.windowId);
    SDL_AddEventWatch(&feedInbox, &s.inbox);
    s.textWasActive = SDL_IsTextInputActive() == SDL_TRUE;
    if (!s.textWasActive) SDL_StartTextInput();
    s.relativeWas = SDL_GetRelativeMouseMode() == SDL_TRUE;
    if (s.relativeAsked) SDL_SetRelativeMouseMode(s.relativeMouse ? SDL_TRUE : SDL_FALSE);
    s.initialised = true;
    s.changes.clear();
    // Joysticks plugged in before the watch was added sent their events to nobody.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) s.open(i);
    s.noteListedTouches();
    s.pump();
    return true;
}

void SdlInputSystem::update() {
    State& s = *m_state;
    if (!s.initialised) return;
    s.changes.clear();
    s.pump();
}

const std::vector<DeviceChange>& SdlInputSystem::getDeviceChanges() const { return m_state->changes; }

void SdlInputSystem::State::pump() {
    SDL_PumpEvents();
    // With its own window nobody else reads SDL's queue; the watch has seen every event already.
    if (ownWindow) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    inbox.take(events);
    Devices& d = *devices;
    for (const auto& touch : d.touches) touch->beginUpdate();
    // Dispatch may open joysticks, which pumps no events, so the list stays as taken.
    for (const SDL_Event& event : events) dispatch(event);
    events.clear();
    if (remap) reopenAsGamepads();
    noteListedTouches();
    checkTouches();
    d.keyboard.advance(keepTaps);
    d.mouse.advance(keepTaps);
    d.text.advance();
    for (const auto& joystick : d.joysticks) joystick->refresh();
}

std::size_t SdlInputSystem::getNumDevices(InputDeviceType type) const {
    const State& s = *m_state;
    if (!s.initialised) return 0;
    if (type == IDT_TOUCH) return s.devices->touches.size();
    return plugins::standardDeviceCount(type, s.devices->joysticks.size());
}

InputDevice* SdlInputSystem::getDevice(InputDeviceType type, std::size_t index) {
    State& s = *m_state;
    if (!s.initialised) return nullptr;
    Devices& d = *s.devices;
    if (type == IDT_TOUCH) return index < d.touches.size() ? d.touches[index].get() : nullptr;
    return plugins::standardDevice(type, index, d.keyboard, d.mouse, d.text, d.joysticks);
}

void SdlInputSystem::shutdown() {
    State& s = *m_state;
    if (!s.initialised) return;
    SDL_DelEventWatch(&feedInbox, &s.inbox);
    s.inbox.take(s.events);  // what is still queued goes with the devices
    s.events.clear();
    // The game's window keeps the text input and mouse mode it had before.
    if (!s.textWasActive) SDL_StopTextInput();
    if (s.relativeAsked) SDL_SetRelativeMouseMode(s.relativeWas ? SDL_TRUE : SDL_FALSE);
    s.devices.reset();
    s.changes.clear();
    if (s.ownWindow) SDL_DestroyWindow(s.window);
    s.window = nullptr;
    s.windowId = 0;
    s.ownWindow = false;
    quitSubsystems();
    s.resetButtonHint();
    s.initialised = false;
}

}  // namespace sdl
}  // namespace input
}  // namespace vesk
