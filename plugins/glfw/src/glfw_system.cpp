// The GLFW input system: GLFW's start, the window and its callbacks, and the events that feed
// the devices.
#include <GLFW/glfw3.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include <vesk/input/glfw.h>

#include "glfw_devices.h"
#include "glfw_events.h"
#include "glfw_joystick.h"
#include "mappings_file.h"
#include "standard_devices.h"

namespace vesk {
namespace input {
namespace glfw {

// The kinds of window callback the system installs, to tell which the game replaced.
enum CallbackKind : int {
    CK_KEY = 0,
    CK_CHAR = 1,
    CK_CURSOR = 2,
    CK_BUTTON = 3,
    CK_SCROLL = 4,
    CK_FOCUS = 5,
    CK_CLOSE = 6,
    CK_JOYSTICK = 7,
    CK_COUNT = 8,
};

namespace {

const char* const kCallbackNames[CK_COUNT] = {"key",    "char",  "cursor position", "mouse button",
                                              "scroll", "focus", "close",           "joystick"};
const char* const kForwardNames[CK_COUNT] = {"forwardKey",    "forwardChar",  "forwardCursorPos", "forwardMouseButton",
                                             "forwardScroll", "forwardFocus", "forwardClose",     "forwardJoystick"};

// What GLFW says went wrong last, for a result's message.
std::string glfwReason(const char* what) {
    const char* description = nullptr;
    glfwGetError(&description);
    return std::string(what) + (description != nullptr ? std::string(": ") + description : std::string());
}

// GLFW 3.3 cannot be asked whether it is initialised; a call that needs it says so through its
// error, which is kept from the game's error callback.
bool glfwIsInitialised() {
    GLFWerrorfun game = glfwSetErrorCallback(nullptr);
    glfwGetError(nullptr);
    glfwGetTime();
    const bool initialised = glfwGetError(nullptr) != GLFW_NOT_INITIALIZED;
    glfwSetErrorCallback(game);
    return initialised;
}

}  // namespace

// What one initialise opened; destroyed by shutdown, so that the devices start afresh.
struct Devices {
    Devices(std::function<void()> catchUp, std::function<void(double, double)> moved)
        : mouse(std::move(catchUp), std::move(moved)) {}

    GlfwKeyboard keyboard;
    GlfwMouse mouse;
    GlfwText text;
    std::vector<std::unique_ptr<GlfwJoystick>> joysticks;
};

// The game's callbacks that the system's chain to.
struct GameCallbacks {
    GLFWkeyfun key = nullptr;
    GLFWcharfun character = nullptr;
    GLFWcursorposfun cursor = nullptr;
    GLFWmousebuttonfun button = nullptr;
    GLFWscrollfun scroll = nullptr;
    GLFWwindowfocusfun focus = nullptr;
    GLFWwindowclosefun close = nullptr;
    GLFWjoystickfun joystick = nullptr;
};

// What a system holds; a base of its private state, so that the callbacks below reach it.
struct SystemCore {
    // Settings, kept across initialise and shutdown.
    GLFWwindow* gameWindow = nullptr;
    std::string title = "vesk-input";
    int width = 640, height = 480;
    bool visible = true;
    bool keepTaps = true;
    bool relativeAsked = false;
    bool relativeMouse = false;
    bool rawMotion = true;
    std::vector<std::string> mappings;  // the files' text, for GLFW at initialise

    // While initialised.
    bool initialised = false;
    GLFWwindow* window = nullptr;
    bool ownWindow = false;
    bool startedGlfw = false;  // counted among the module's starts of GLFW
    bool ownsJoysticks = false;
    bool quit = false;
    bool remap = false;  // mappings were added: raw joysticks may be gamepads now
    int cursorWas = GLFW_CURSOR_NORMAL;
    int rawWas = GLFW_FALSE;
    bool haveCursor = false;  // the place the next movement counts from is known
    double cursorX = 0.0, cursorY = 0.0;
    GameCallbacks game;
    std::array<bool, CK_COUNT> forwarded{};  // the game passed events of that kind on
    std::array<bool, CK_COUNT> reported{};   // a replaced callback was reported
    Result result;
    GlfwInbox inbox;
    std::vector<GlfwEvent> events;  // taken from the inbox, not yet dispatched
    std::unique_ptr<Devices> devices;
    std::vector<DeviceChange> changes;  // the last update's, or initialise's until the first update

    void push(const GlfwEvent& event) { inbox.push(event); }

    void pushCursor(double x, double y) {
        GlfwEvent event;
        event.kind = GEK_CURSOR;
        event.x = x;
        event.y = y;
        // GLFW tells places only: the movement is measured from the place before, and from
        // nowhere after a jump of the system's own (a new cursor mode, setPosition).
        if (haveCursor) {
            event.dx = x - cursorX;
            event.dy = y - cursorY;
        }
        haveCursor = true;
        cursorX = x;
        cursorY = y;
        push(event);
    }

    void note(DeviceChangeKind kind, std::size_t index) {
        changes.push_back({kind, IDT_JOYSTICK, index, devices->joysticks[index].get()});
    }

    void open(int jid) {
        for (const auto& known : devices->joysticks)
            if (known->isConnected() && known->jid() == jid) return;
        auto fresh = GlfwJoystick::open(jid);
        if (!fresh) return;  // gone again before the update saw it
        auto& joysticks = devices->joysticks;
        const std::size_t place = placeFor(joysticks, *fresh);
        if (place < joysticks.size()) {
            joysticks[place]->takeOver(*fresh);
            note(DCK_RETURNED, place);
            return;
        }
        joysticks.push_back(std::move(fresh));
        note(DCK_ARRIVED, joysticks.size() - 1);
    }

    void closeJoystick(int jid) {
        for (std::size_t i = 0; i < devices->joysticks.size(); ++i) {
            if (!devices->joysticks[i]->isConnected() || devices->joysticks[i]->jid() != jid) continue;
            devices->joysticks[i]->close();
            note(DCK_LEFT, i);
        }
    }

    // A raw joystick that new mappings make a gamepad goes, and comes back as a gamepad.
    void reopenAsGamepads() {
        remap = false;
        for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid) {
            if (glfwJoystickIsGamepad(jid) != GLFW_TRUE) continue;
            for (const auto& joystick : devices->joysticks)
                if (joystick->isConnected() && joystick->jid() == jid && !joystick->isGamepad()) closeJoystick(jid);
            open(jid);
        }
    }

    // Called by the mouse's setPosition: the position it sets replaces the movement so far, and
    // the hand's movement in counts stays.
    void catchUp() {
        inbox.take(events);
        events.erase(std::remove_if(events.begin(), events.end(),
                                    [this](const GlfwEvent& e) {
                                        if (e.kind == GEK_CURSOR) devices->mouse.countOnly(e.dx, e.dy);
                                        return e.kind == GEK_CURSOR || e.kind == GEK_SCROLL;
                                    }),
                     events.end());
    }

    void dispatch(const GlfwEvent& event) {
        Devices& d = *devices;
        switch (event.kind) {
            case GEK_KEY:
                d.keyboard.onKey(event.code, event.action);
                break;
            case GEK_CHAR:
                d.text.onChar(static_cast<unsigned int>(event.code));
                break;
            case GEK_CURSOR:
                d.mouse.onCursor(event.x, event.y, event.dx, event.dy);
                break;
            case GEK_BUTTON:
                d.mouse.onButton(event.code, event.action == GLFW_PRESS);
                break;
            case GEK_SCROLL:
                d.mouse.onScroll(event.y);
                break;
            case GEK_FOCUS:
                // GLFW sends no releases for what was held when the focus went.
                if (event.action != 0) break;
                d.keyboard.releaseHeld();
                d.mouse.releaseHeld();
                break;
            case GEK_CLOSE:
                d.keyboard.releaseAll();
                d.mouse.releaseAll();
                if (ownWindow) quit = true;
                break;
            case GEK_JOYSTICK:
                if (event.action == GLFW_CONNECTED)
                    open(event.code);
                else
                    closeJoystick(event.code);
                break;
        }
    }

    void setCursorMode(bool relative) {
        glfwSetInputMode(window, GLFW_CURSOR, relative ? GLFW_CURSOR_DISABLED : GLFW_CURSOR_NORMAL);
        if (glfwRawMouseMotionSupported() == GLFW_TRUE)
            glfwSetInputMode(window, GLFW_RAW_MOUSE_MOTION, relative && rawMotion ? GLFW_TRUE : GLFW_FALSE);
        // The mode's own jump (back to where the cursor was disabled) moves no counts: the next
        // movement counts from where GLFW has put the cursor.
        glfwGetCursorPos(window, &cursorX, &cursorY);
        haveCursor = true;
    }

    bool fail(ResultKind kind, std::string message) {
        result = Result::failure(kind, std::move(message));
        return false;
    }

    bool start();
    void installCallbacks();
    void restoreCallbacks();
    void checkCallbacks();
    void stopGlfw();
    void pump();
};

struct GlfwInputSystem::State : SystemCore {};

namespace {

// GLFW's callbacks carry nothing of the system's (the window's user pointer is the game's), so
// the module keeps which system has which window, which one has the joysticks, and how often it
// started GLFW itself. GLFW runs on the main thread alone, and so do these.
struct Module {
    std::vector<SystemCore*> systems;
    SystemCore* joystickOwner = nullptr;
    int glfwStarts = 0;
};

Module& module() {
    static Module instance;
    return instance;
}

SystemCore* systemOf(GLFWwindow* window) {
    if (window == nullptr) return nullptr;
    for (SystemCore* state : module().systems)
        if (state->window == window) return state;
    return nullptr;
}

// Each takes its copy of the event first, then calls the game's callback as GLFW would have.

void onKey(GLFWwindow* window, int key, int scancode, int action, int mods) {
    SystemCore* s = systemOf(window);
    if (s == nullptr) return;
    const GLFWkeyfun game = s->game.key;
    s->push({GEK_KEY, key, action});
    if (game != nullptr) game(window, key, scancode, action, mods);
}

void onChar(GLFWwindow* window, unsigned int codepoint) {
    SystemCore* s = systemOf(window);
    if (s == nullptr) return;
    const GLFWcharfun game = s->game.character;
    s->push({GEK_CHAR, static_cast<int>(codepoint), 0});
    if (game != nullptr) game(window, codepoint);
}

void onCursor(GLFWwindow* window, double x, double y) {
    SystemCore* s = systemOf(window);
    if (s == nullptr) return;
    const GLFWcursorposfun game = s->game.cursor;
    s->pushCursor(x, y);
    if (game != nullptr) game(window, x, y);
}

void onButton(GLFWwindow* window, int button, int action, int mods) {
    SystemCore* s = systemOf(window);
    if (s == nullptr) return;
    const GLFWmousebuttonfun game = s->game.button;
    s->push({GEK_BUTTON, button, action});
    if (game != nullptr) game(window, button, action, mods);
}

void onScroll(GLFWwindow* window, double x, double y) {
    SystemCore* s = systemOf(window);
    if (s == nullptr) return;
    const GLFWscrollfun game = s->game.scroll;
    GlfwEvent event{GEK_SCROLL, 0, 0};
    event.x = x;
    event.y = y;
    s->push(event);
    if (game != nullptr) game(window, x, y);
}

void onFocus(GLFWwindow* window, int focused) {
    SystemCore* s = systemOf(window);
    if (s == nullptr) return;
    const GLFWwindowfocusfun game = s->game.focus;
    s->push({GEK_FOCUS, 0, focused != 0 ? 1 : 0});
    if (game != nullptr) game(window, focused);
}

void onClose(GLFWwindow* window) {
    SystemCore* s = systemOf(window);
    if (s == nullptr) return;
    const GLFWwindowclosefun game = s->game.close;
    s->push({GEK_CLOSE, 0, 0});
    if (game != nullptr) game(window);
}

void onJoystick(int jid, int event) {
    SystemCore* s = module().joystickOwner;
    if (s == nullptr) return;
    const GLFWjoystickfun game = s->game.joystick;
    s->push({GEK_JOYSTICK, jid, event});
    if (game != nullptr) game(jid, event);
}

// Puts `mine` in place of the callback there now, and hands back the one that was there.
template <typename Callback, typename Setter>
Callback install(GLFWwindow* window, Setter set, Callback mine) {
    return set(window, mine);
}

// Gives the window back `game`'s callback, unless the game has set another since, which stays.
template <typename Callback, typename Setter>
void restore(GLFWwindow* window, Setter set, Callback mine, Callback game) {
    const Callback current = set(window, game);
    if (current != mine) set(window, current);
}

// Whether the window's callback is still `mine`, leaving whatever is there in place.
template <typename Callback, typename Setter>
bool stillMine(GLFWwindow* window, Setter set, Callback mine) {
    const Callback current = set(window, mine);
    if (current == mine) return true;
    set(window, current);
    return false;
}

}  // namespace

void SystemCore::installCallbacks() {
    game.key = install(window, glfwSetKeyCallback, &onKey);
    game.character = install(window, glfwSetCharCallback, &onChar);
    game.cursor = install(window, glfwSetCursorPosCallback, &onCursor);
    game.button = install(window, glfwSetMouseButtonCallback, &onButton);
    game.scroll = install(window, glfwSetScrollCallback, &onScroll);
    game.focus = install(window, glfwSetWindowFocusCallback, &onFocus);
    game.close = install(window, glfwSetWindowCloseCallback, &onClose);
}

void SystemCore::restoreCallbacks() {
    restore(window, glfwSetKeyCallback, &onKey, game.key);
    restore(window, glfwSetCharCallback, &onChar, game.character);
    restore(window, glfwSetCursorPosCallback, &onCursor, game.cursor);
    restore(window, glfwSetMouseButtonCallback, &onButton, game.button);
    restore(window, glfwSetScrollCallback, &onScroll, game.scroll);
    restore(window, glfwSetWindowFocusCallback, &onFocus, game.focus);
    restore(window, glfwSetWindowCloseCallback, &onClose, game.close);
    game = {};
}

// A callback the game set after initialise takes the events of its kind away from the devices,
// unless the game forwards them: said once per kind.
void SystemCore::checkCallbacks() {
    const std::array<bool, CK_COUNT> mine = {
        stillMine(window, glfwSetKeyCallback, &onKey),
        stillMine(window, glfwSetCharCallback, &onChar),
        stillMine(window, glfwSetCursorPosCallback, &onCursor),
        stillMine(window, glfwSetMouseButtonCallback, &onButton),
        stillMine(window, glfwSetScrollCallback, &onScroll),
        stillMine(window, glfwSetWindowFocusCallback, &onFocus),
        stillMine(window, glfwSetWindowCloseCallback, &onClose),
        !ownsJoysticks ||
            [] {
                const GLFWjoystickfun current = glfwSetJoystickCallback(&onJoystick);
                if (current != &onJoystick) glfwSetJoystickCallback(current);
                return current == &onJoystick;
            }(),
    };
    for (std::size_t kind = 0; kind < CK_COUNT; ++kind) {
        if (mine[kind] || forwarded[kind] || reported[kind]) continue;
        reported[kind] = true;
        result = Result::failure(RK_MISMATCH, std::string("the game set a ") + kCallbackNames[kind] +
                                                  " callback of its own after initialise, and forwards nothing: "
                                                  "those events no longer reach the devices (call " +
                                                  kForwardNames[kind] + " from it)");
    }
}

bool SystemCore::start() {
    ownWindow = gameWindow == nullptr;
    if (!ownWindow) {
        if (systemOf(gameWindow) != nullptr)
            return fail(RK_UNAVAILABLE, "the game's window has a GLFW input system already");
        window = gameWindow;
        return true;
    }
    if (!glfwIsInitialised()) {
        if (glfwInit() != GLFW_TRUE) return fail(RK_UNAVAILABLE, glfwReason("GLFW cannot start"));
        startedGlfw = true;
    } else if (module().glfwStarts > 0) {
        startedGlfw = true;  // started by another of the module's systems: the last one terminates
    }
    if (startedGlfw) ++module().glfwStarts;
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);
    window = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
    glfwDefaultWindowHints();
    if (window == nullptr) {
        fail(RK_UNAVAILABLE, glfwReason("GLFW cannot open a window"));
        stopGlfw();
        return false;
    }
    return true;
}

void SystemCore::stopGlfw() {
    if (!startedGlfw) return;
    startedGlfw = false;
    if (--module().glfwStarts == 0) glfwTerminate();
}

GlfwInputSystem::GlfwInputSystem() : m_state(std::make_unique<State>()) {}

GlfwInputSystem::~GlfwInputSystem() { shutdown(); }

void GlfwInputSystem::setWindow(GLFWwindow* window) { m_state->gameWindow = window; }

void GlfwInputSystem::setOwnWindow(const std::string& title, int width, int height, bool visible) {
    m_state->title = title;
    m_state->width = width;
    m_state->height = height;
    m_state->visible = visible;
}

GLFWwindow* GlfwInputSystem::getWindow() const { return m_state->window; }

bool GlfwInputSystem::quitRequested() const { return m_state->quit; }

void GlfwInputSystem::setKeepTaps(bool keep) { m_state->keepTaps = keep; }

Result GlfwInputSystem::getLastResult() const { return m_state->result; }

Result GlfwInputSystem::addPadMappings(const std::string& fileName) {
    State& s = *m_state;
    std::string text;
    s.result = readMappingsFile(fileName, text);
    if (!s.result) return s.result;
    if (s.initialised) {
        if (glfwUpdateGamepadMappings(text.c_str()) != GLFW_TRUE) {
            s.result = Result::failure(RK_BAD_INPUT, glfwReason((fileName + ": GLFW refused the mappings").c_str()));
            return s.result;
        }
        s.remap = true;
    }
    // GLFW keeps mappings until it terminates; a system that starts it again gives them again.
    s.mappings.push_back(std::move(text));
    return s.result;
}

void GlfwInputSystem::setRelativeMouseMode(bool relative) {
    State& s = *m_state;
    s.relativeAsked = true;
    s.relativeMouse = relative;
    if (s.initialised) s.setCursorMode(relative);
}

void GlfwInputSystem::setRawMouseMotion(bool raw) {
    State& s = *m_state;
    s.rawMotion = raw;
    if (s.initialised && s.relativeAsked) s.setCursorMode(s.relativeMouse);
}

bool GlfwInputSystem::initialise() {
    State& s = *m_state;
    if (s.initialised) return true;
    s.result = {};
    if (!s.start()) return false;
    for (const std::string& text : s.mappings) {
        if (glfwUpdateGamepadMappings(text.c_str()) == GLFW_TRUE) continue;
        s.fail(RK_BAD_INPUT, glfwReason("GLFW refused the gamepad mappings"));
        if (s.ownWindow) glfwDestroyWindow(s.window);
        s.window = nullptr;
        s.stopGlfw();
        return false;
    }
    s.quit = false;
    s.forwarded = {};
    s.reported = {};
    s.devices = std::make_unique<Devices>([&s] { s.catchUp(); },
                                          [&s](double x, double y) {
                                              s.haveCursor = true;
                                              s.cursorX = x;
                                              s.cursorY = y;
                                          });
    double x = 0.0, y = 0.0;
    glfwGetCursorPos(s.window, &x, &y);
    s.devices->mouse.setWindow(s.window, x, y);
    s.haveCursor = true;
    s.cursorX = x;
    s.cursorY = y;
    module().systems.push_back(&s);
    s.installCallbacks();
    s.cursorWas = glfwGetInputMode(s.window, GLFW_CURSOR);
    s.rawWas = glfwGetInputMode(s.window, GLFW_RAW_MOUSE_MOTION);
    if (s.relativeAsked) s.setCursorMode(s.relativeMouse);
    s.initialised = true;
    s.changes.clear();
    s.ownsJoysticks = module().joystickOwner == nullptr;
    if (s.ownsJoysticks) {
        module().joystickOwner = &s;
        s.game.joystick = glfwSetJoystickCallback(&onJoystick);
        for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid) s.open(jid);
    } else {
        s.result.message = "no joysticks: another GLFW input system owns GLFW's joystick callback";
    }
    s.pump();
    return true;
}

void GlfwInputSystem::update() {
    State& s = *m_state;
    if (!s.initialised) return;
    s.changes.clear();
    if (s.ownWindow) glfwPollEvents();
    s.checkCallbacks();
    s.pump();
}

const std::vector<DeviceChange>& GlfwInputSystem::getDeviceChanges() const { return m_state->changes; }

void SystemCore::pump() {
    inbox.take(events);
    for (const GlfwEvent& event : events) dispatch(event);
    events.clear();
    if (remap) reopenAsGamepads();
    Devices& d = *devices;
    d.keyboard.advance(keepTaps);
    d.mouse.advance(keepTaps);
    d.text.advance();
    for (const auto& joystick : d.joysticks) joystick->refresh();
}

std::size_t GlfwInputSystem::getNumDevices(InputDeviceType type) const {
    const State& s = *m_state;
    return s.initialised ? plugins::standardDeviceCount(type, s.devices->joysticks.size()) : 0;
}

InputDevice* GlfwInputSystem::getDevice(InputDeviceType type, std::size_t index) {
    State& s = *m_state;
    if (!s.initialised) return nullptr;
    Devices& d = *s.devices;
    return plugins::standardDevice(type, index, d.keyboard, d.mouse, d.text, d.joysticks);
}

void GlfwInputSystem::shutdown() {
    State& s = *m_state;
    if (!s.initialised) return;
    if (s.ownsJoysticks) {
        const GLFWjoystickfun current = glfwSetJoystickCallback(s.game.joystick);
        if (current != &onJoystick) glfwSetJoystickCallback(current);
        module().joystickOwner = nullptr;
        s.ownsJoysticks = false;
    }
    s.restoreCallbacks();
    // The game's window keeps the cursor mode it had before.
    if (s.relativeAsked && !s.ownWindow) {
        glfwSetInputMode(s.window, GLFW_CURSOR, s.cursorWas);
        if (glfwRawMouseMotionSupported() == GLFW_TRUE) glfwSetInputMode(s.window, GLFW_RAW_MOUSE_MOTION, s.rawWas);
    }
    auto& systems = module().systems;
    systems.erase(std::remove(systems.begin(), systems.end(), &s), systems.end());
    s.inbox.take(s.events);  // what is still queued goes with the devices
    s.events.clear();
    s.devices.reset();
    s.changes.clear();
    if (s.ownWindow) glfwDestroyWindow(s.window);
    s.window = nullptr;
    s.ownWindow = false;
    s.stopGlfw();
    s.initialised = false;
}

namespace {

// A forwarded event counts for the system of that window, while it is initialised.
SystemCore* forwardedTo(SystemCore& s, GLFWwindow* window, CallbackKind kind) {
    if (!s.initialised || window == nullptr || window != s.window) return nullptr;
    s.forwarded[static_cast<std::size_t>(kind)] = true;
    return &s;
}

}  // namespace

void GlfwInputSystem::forwardKey(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/) {
    if (SystemCore* s = forwardedTo(*m_state, window, CK_KEY)) s->push({GEK_KEY, key, action});
}

void GlfwInputSystem::forwardChar(GLFWwindow* window, unsigned int codepoint) {
    if (SystemCore* s = forwardedTo(*m_state, window, CK_CHAR)) s->push({GEK_CHAR, static_cast<int>(codepoint), 0});
}

void GlfwInputSystem::forwardCursorPos(GLFWwindow* window, double x, double y) {
    if (SystemCore* s = forwardedTo(*m_state, window, CK_CURSOR)) s->pushCursor(x, y);
}

void GlfwInputSystem::forwardMouseButton(GLFWwindow* window, int button, int action, int /*mods*/) {
    if (SystemCore* s = forwardedTo(*m_state, window, CK_BUTTON)) s->push({GEK_BUTTON, button, action});
}

void GlfwInputSystem::forwardScroll(GLFWwindow* window, double x, double y) {
    if (SystemCore* s = forwardedTo(*m_state, window, CK_SCROLL)) {
        GlfwEvent event{GEK_SCROLL, 0, 0};
        event.x = x;
        event.y = y;
        s->push(event);
    }
}

void GlfwInputSystem::forwardFocus(GLFWwindow* window, int focused) {
    if (SystemCore* s = forwardedTo(*m_state, window, CK_FOCUS)) s->push({GEK_FOCUS, 0, focused != 0 ? 1 : 0});
}

void GlfwInputSystem::forwardClose(GLFWwindow* window) {
    if (SystemCore* s = forwardedTo(*m_state, window, CK_CLOSE)) s->push({GEK_CLOSE, 0, 0});
}

void GlfwInputSystem::forwardJoystick(int jid, int event) {
    State& s = *m_state;
    if (!s.initialised || !s.ownsJoysticks) return;
    s.forwarded[CK_JOYSTICK] = true;
    s.push({GEK_JOYSTICK, jid, event});
}

}  // namespace glfw
}  // namespace input
}  // namespace vesk
