// The SDL input system's keyboard, mouse and text input.
#include "sdl_devices.h"

#include <algorithm>
#include <iterator>

#include <vesk/input/sdl.h>

namespace vesk {
namespace input {
namespace sdl {
namespace {

constexpr std::size_t kKeyCount = 256;
constexpr std::size_t kButtonCount = 5;

// Ours: 0 left, 1 right, 2 middle, 3 and 4 the side buttons. SDL's: 1 left, 2 middle, 3 right, 4, 5.
std::size_t buttonFromSdl(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return kButtonCount;
    }
}

}  // namespace

SdlKeyboard::SdlKeyboard() : m_keys(kKeyCount) {}

bool SdlKeyboard::isKeyDown(KeyCode key) const { return key >= 0 && m_keys.isDown(static_cast<std::size_t>(key)); }

std::string SdlKeyboard::getKeyLabel(KeyCode key) const {
    const int scancode = scancodeFromKeyCode(key);
    if (scancode == SDL_SCANCODE_UNKNOWN) return {};
    // SDL follows the layout: its key at a scancode changes when the player switches layouts.
    return SDL_GetKeyName(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)));
}

void SdlKeyboard::onKey(const SDL_KeyboardEvent& event) {
    const KeyCode key = keyCodeFromScancode(event.keysym.scancode);
    if (key == KC_UNASSIGNED) return;
    m_keys.set(static_cast<std::size_t>(key), event.state == SDL_PRESSED);
}

SdlMouse::SdlMouse(std::function<void()> catchUp) : m_catchUp(std::move(catchUp)), m_buttons(kButtonCount) {}

bool SdlMouse::isButtonDown(MouseButton button) const {
    return button >= 0 && m_buttons.isDown(static_cast<std::size_t>(button));
}

void SdlMouse::setPosition(const vesk::math::Vector3& position) {
    // Movement and wheel steps queued before the call are superseded by the new position.
    if (m_catchUp) m_catchUp();
    // In relative mode the pointer is SDL's to hold; only the reported position moves.
    if (m_window != nullptr && !SDL_GetRelativeMouseMode())
        SDL_WarpMouseInWindow(m_window, static_cast<int>(position.x), static_cast<int>(position.y));
    m_pointer.place(position);
}

void SdlMouse::setPositionRange(const vesk::math::Vector3& lower, const vesk::math::Vector3& upper) {
    m_pointer.setRange(lower, upper);
}

const MousePositionRange& SdlMouse::getPositionRange() const {
    int width = 1, height = 1;
    if (m_window != nullptr) SDL_GetWindowSize(m_window, &width, &height);
    return m_pointer.getRange(width, height);
}

void SdlMouse::setWindow(SDL_Window* window) {
    m_window = window;
    // A pointer already over the window counts from where it is, not from the corner.
    if (window == nullptr || SDL_GetMouseFocus() != window) return;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    m_pointer.place({static_cast<float>(x), static_cast<float>(y), m_pointer.getPosition().z});
}

void SdlMouse::countOnly(const SDL_MouseMotionEvent& event) {
    m_pointer.addCounts(static_cast<float>(event.xrel), static_cast<float>(event.yrel));
}

void SdlMouse::onMotion(const SDL_MouseMotionEvent& event, bool relative) {
    // SDL measures xrel from where it last put the pointer, so its own warps (leaving relative
    // mode, setPosition) move no counts, and the window's size plays no part.
    countOnly(event);
    // In relative mode SDL holds the pointer inside the window; only xrel and yrel carry the movement.
    if (relative)
        m_pointer.moveBy(static_cast<float>(event.xrel), static_cast<float>(event.yrel));
    else
        m_pointer.moveTo(static_cast<float>(event.x), static_cast<float>(event.y));
}

void SdlMouse::onButton(const SDL_MouseButtonEvent& event) {
    m_buttons.set(buttonFromSdl(event.button), event.state == SDL_PRESSED);
}

void SdlMouse::onWheel(const SDL_MouseWheelEvent& event) {
    // Negated as a float: -INT_MIN is no int.
    const float steps = static_cast<float>(event.y);
    const float notches = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -steps : steps;
    m_pointer.addWheel(notches * MouseDevice::WHEEL_NOTCH);
}

void SdlMouse::advance(bool keepTaps) {
    m_pointer.advance();
    m_buttons.advance(keepTaps);
}

void SdlText::onText(const SDL_TextInputEvent& event) {
    // Code that pushes events may fill the field to its end; SDL's own always end it.
    const char* end = std::find(std::begin(event.text), std::end(event.text), '\0');
    m_incoming.append(std::begin(event.text), end);
}

std::string SdlText::getCharacters() {
    std::string taken;
    taken.swap(m_ready);
    return taken;
}

void SdlText::advance() {
    m_ready += m_incoming;
    m_incoming.clear();
}

}  // namespace sdl
}  // namespace input
}  // namespace vesk
