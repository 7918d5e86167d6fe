// A joystick of the SDL input system, its state copied from SDL at each update.
#include "sdl_joystick.h"

#include <algorithm>
#include <cmath>

#include <vesk/input/gamepad.h>
#include <vesk/input/sdl.h>

namespace vesk {
namespace input {
namespace sdl {
namespace {

// SDL's axes run from -32768 to 32767; scaled so that both ends reach exactly -1 and 1.
float stickFromSdl(Sint16 raw) {
    // Each sign has its own divisor because the range is lopsided: -32768 gives exactly -1 and
    // 32767 exactly 1, while -16384 gives -0.5.
    const float value = static_cast<float>(raw) / (raw < 0 ? 32768.0f : 32767.0f);
    return std::clamp(value, -1.0f, 1.0f);
}

// SDL's triggers run from 0 at rest to 32767 fully pulled.
float triggerFromSdl(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, 0.0f, 1.0f); }

// Maps a strength onto SDL's 16-bit motor range: 1 gives 65535, and 0.5 gives 32767.5, which
// rounds to 32768. The cast relies on `rumbleStrength` keeping its result between 0 and 1, since
// anything larger would wrap.
Uint16 motorFromStrength(float strength) {
    return static_cast<Uint16>(std::lround(rumbleStrength(strength) * 65535.0f));
}

// SDL's count functions return a negative number on failure. Cast directly it would become a huge
// size for `resize`, so it counts as none.
std::size_t countOf(int n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

// Makes that SDL knows no better than "a game controller" count as standard pads of no make.
PadType padTypeFromSdl(SDL_GameControllerType type) {
    // No case gives PT_NOT_STANDARD: `detailsOf` keeps that for joysticks without a pad handle,
    // and `isGamepad` tells the two apart by it.
    switch (type) {
        case SDL_CONTROLLER_TYPE_XBOX360:
            return PT_XBOX_360;
        case SDL_CONTROLLER_TYPE_XBOXONE:
            return PT_XBOX_ONE;
        case SDL_CONTROLLER_TYPE_PS3:
            return PT_PS3;
        case SDL_CONTROLLER_TYPE_PS4:
            return PT_PS4;
        case SDL_CONTROLLER_TYPE_PS5:
            return PT_PS5;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
            return PT_SWITCH_PRO;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
            return PT_JOYCON_LEFT;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
            return PT_JOYCON_RIGHT;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
            return PT_JOYCON_PAIR;
        default:
            return PT_STANDARD;
    }
}

PadDetails detailsOf(SDL_Joystick* joystick, SDL_GameController* pad, const std::string& name) {
    PadDetails details;
    details.type = pad != nullptr ? padTypeFromSdl(SDL_GameControllerGetType(pad)) : PT_NOT_STANDARD;
    details.name = name;
    details.vendor = SDL_JoystickGetVendor(joystick);
    details.product = SDL_JoystickGetProduct(joystick);
    // SDL writes a GUID as 32 hex digits, and the last char holds the NUL.
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick), guid, sizeof guid);
    details.guid = guid;
    return details;
}

// gamepad.h follows SDL's order, so the standard indices are SDL's.
static_assert(int{GPB_COUNT} == int{SDL_CONTROLLER_BUTTON_MISC1} + 1, "the standard buttons are SDL's first 16");
// `refreshGamepad` casts its loop indices straight to SDL's enums, which is right only while these
// orders and counts agree.
static_assert(int{GPA_COUNT} == int{SDL_CONTROLLER_AXIS_MAX}, "the standard axes are SDL's");
static_assert(int{GPA_LEFT_TRIGGER} == int{SDL_CONTROLLER_AXIS_TRIGGERLEFT}, "triggers follow the sticks");

}  // namespace

// A device that SDL knows as a gamepad but fails to open gives null; it is not tried again as a
// raw joystick. The joystick handle of a gamepad belongs to the pad handle, so `close` must close
// just one of the two.
std::unique_ptr<SdlJoystick> SdlJoystick::open(int deviceIndex) {
    if (SDL_IsGameController(deviceIndex)) {
        SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
        if (pad == nullptr) return nullptr;
        return std::unique_ptr<SdlJoystick>(new SdlJoystick(SDL_GameControllerGetJoystick(pad), pad));
    }
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (joystick == nullptr) return nullptr;
    return std::unique_ptr<SdlJoystick>(new SdlJoystick(joystick, nullptr));
}

SdlJoystick::SdlJoystick(SDL_Joystick* joystick, SDL_GameController* pad)
    : m_joystick(joystick),
      m_pad(pad),
      m_id(SDL_JoystickInstanceID(joystick)),
      m_name(SDL_JoystickName(joystick) ? SDL_JoystickName(joystick) : "SDL joystick") {
    if (pad != nullptr && SDL_GameControllerName(pad) != nullptr) m_name = SDL_GameControllerName(pad);
    // The details come before the identity, because `isGamepad` reads the type stored here.
    m_details = detailsOf(joystick, pad, m_name);
    m_identity.guid = m_details.guid;
    m_identity.gamepad = isGamepad();
    // SDL returns null for a serial or path it doesn't know, and a std::string must not be
    // assigned from null; the field then stays empty.
    if (const char* serial = SDL_JoystickGetSerial(joystick)) m_identity.serial = serial;
    if (const char* path = SDL_JoystickPath(joystick)) m_identity.path = path;
    // The first copy is made here, so buttons and axes have their sizes before any update.
    refresh();
}

SdlJoystick::~SdlJoystick() { close(); }

void SdlJoystick::takeOver(SdlJoystick& other) {
    // The bias belongs to the hardware: another pad of the kind, as far as SDL tells, starts
    // uncalibrated.
    if (m_identity.toldApart(other.m_identity)) m_tracker = MotionTracker(m_tracker.getSettings());
    m_accelerationReported = false;
    m_joystick = other.m_joystick;
    m_pad = other.m_pad;
    m_id = other.m_id;
    m_name = other.m_name;
    m_details = other.m_details;
    m_identity = other.m_identity;
    other.m_joystick = nullptr;
    other.m_pad = nullptr;
    if (m_playerIndexGiven >= 0) SDL_JoystickSetPlayerIndex(m_joystick, m_playerIndexGiven);
    ++m_changes;
    refresh();
}

// An index past the end reads as up, as it does for axes (0) and hats (centred). After `close` the
// lists are empty, so every index takes this path.
bool SdlJoystick::isButtonDown(unsigned int button) const { return button < m_buttons.size() && m_buttons[button]; }

float SdlJoystick::getAxis(unsigned int axis) const { return axis < m_axes.size() ? m_axes[axis] : 0.0f; }

unsigned short SdlJoystick::getHat(unsigned int hat) const { return hat < m_hats.size() ? m_hats[hat] : HAT_CENTERED; }

int SdlJoystick::getPlayerIndex() const { return m_joystick != nullptr ? SDL_JoystickGetPlayerIndex(m_joystick) : -1; }

bool SdlJoystick::setPlayerIndex(int index) {
    // -1 is let through as SDL's value for no player. A call on a closed joystick is refused and
    // leaves the remembered index as it was.
    if (m_joystick == nullptr || index < -1) return false;
    SDL_JoystickSetPlayerIndex(m_joystick, index);
    m_playerIndexGiven = index;
    return true;
}

bool SdlJoystick::hasLight() const { return m_joystick != nullptr && SDL_JoystickHasLED(m_joystick) == SDL_TRUE; }

bool SdlJoystick::setLight(unsigned char red, unsigned char green, unsigned char blue) {
    return hasLight() && SDL_JoystickSetLED(m_joystick, red, green, blue) == 0;
}

bool SdlJoystick::canRumble() const { return m_joystick != nullptr && SDL_JoystickHasRumble(m_joystick) == SDL_TRUE; }

bool SdlJoystick::canRumbleTriggers() const {
    return m_joystick != nullptr && SDL_JoystickHasRumbleTriggers(m_joystick) == SDL_TRUE;
}

// SDL takes a strength with no time as a rumble without end, which the header calls a stop.
bool SdlJoystick::rumble(float low, float high, unsigned int milliseconds) {
    if (milliseconds == 0) low = high = 0.0f;
    // `canRumble` goes first because it also rules out a closed joystick, whose handle is null.
    if (!canRumble() ||
        SDL_JoystickRumble(m_joystick, motorFromStrength(low), motorFromStrength(high), milliseconds) != 0)
        return false;
    // Set after any accepted call and not cleared when the time runs out, so `close` may send a
    // stop to motors already at rest.
    m_rumbling = true;
    return true;
}

bool SdlJoystick::rumbleTriggers(float left, float right, unsigned int milliseconds) {
    if (milliseconds == 0) left = right = 0.0f;
    if (!canRumbleTriggers() ||
        SDL_JoystickRumbleTriggers(m_joystick, motorFromStrength(left), motorFromStrength(right), milliseconds) != 0)
        return false;
    m_triggersRumbling = true;
    return true;
}

bool SdlJoystick::hasGyro() const { return m_pad != nullptr && SDL_GameControllerHasSensor(m_pad, SDL_SENSOR_GYRO); }

bool SdlJoystick::hasAccelerometer() const {
    return m_pad != nullptr && SDL_GameControllerHasSensor(m_pad, SDL_SENSOR_ACCEL);
}

bool SdlJoystick::setMotionEnabled(bool enabled) {
    if (!hasGyro() && !hasAccelerometer()) return false;
    const SDL_bool on = enabled ? SDL_TRUE : SDL_FALSE;
    bool done = true;
    for (SDL_SensorType sensor : {SDL_SENSOR_GYRO, SDL_SENSOR_ACCEL})
        if (SDL_GameControllerHasSensor(m_pad, sensor))
            done &= SDL_GameControllerSetSensorEnabled(m_pad, sensor, on) == 0;
    m_motion = enabled && done;
    if (!m_motion) {
        m_gyro = m_acceleration = {};
        m_tracker.onPadLeft();
        m_accelerationReported = false;
    }
    return done;
}

// A gyroscope report is a reading, with the accelerometer's last; an accelerometer report waits
// for the next gyroscope one, unless the pad has no gyroscope.
void SdlJoystick::onSensor(const SDL_ControllerSensorEvent& event) {
    if (m_pad == nullptr) return;
    const vesk::math::Vector3 data{event.data[0], event.data[1], event.data[2]};
    const double seconds = event.timestamp_us != 0 ? static_cast<double>(event.timestamp_us) * 1e-6
                                                   : static_cast<double>(event.timestamp) * 1e-3;
    if (event.sensor == SDL_SENSOR_ACCEL) {
        m_reportedAcceleration = data;
        m_accelerationReported = true;
        if (!hasGyro()) m_tracker.addReading(seconds, vesk::math::Vector3::kZero, data);
        return;
    }
    if (event.sensor != SDL_SENSOR_GYRO) return;
    m_tracker.addReading(seconds, data, m_reportedAcceleration, m_accelerationReported);
}

void SdlJoystick::refresh() {
    if (m_joystick == nullptr) return;
    if (m_pad != nullptr)
        refreshGamepad();
    else
        refreshRaw();
    if (m_motion) refreshMotion();
    m_tracker.finishUpdate();
}

void SdlJoystick::refreshMotion() {
    // A sensor that the pad lacks or that SDL cannot read gives a default vector, so a pad with
    // only a gyro still works.
    const auto read = [this](SDL_SensorType sensor, float limit) {
        float data[3] = {};
        if (SDL_GameControllerGetSensorData(m_pad, sensor, data, 3) != 0) return vesk::math::Vector3{};
        return motionReading({data[0], data[1], data[2]}, limit);
    };
    m_gyro = read(SDL_SENSOR_GYRO, kMaxAngularRate);
    m_acceleration = read(SDL_SENSOR_ACCEL, kMaxAcceleration);
}

void SdlJoystick::refreshGamepad() {
    m_buttons.resize(GPB_COUNT);
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i] = SDL_GameControllerGetButton(m_pad, static_cast<SDL_GameControllerButton>(i)) != 0;
    m_axes.resize(GPA_COUNT);
    for (std::size_t i = 0; i < m_axes.size(); ++i) {
        const Sint16 raw = SDL_GameControllerGetAxis(m_pad, static_cast<SDL_GameControllerAxis>(i));
        // The triggers are the last axes, so one comparison separates them from the sticks.
        m_axes[i] = i >= GPA_LEFT_TRIGGER ? triggerFromSdl(raw) : stickFromSdl(raw);
    }
    m_hats.clear();  // the d-pad is four buttons
}

// Every axis is scaled as a stick, since SDL doesn't say what a raw axis is: one that rests at
// -32768 reads -1.
void SdlJoystick::refreshRaw() {
    m_buttons.resize(countOf(SDL_JoystickNumButtons(m_joystick)));
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i] = SDL_JoystickGetButton(m_joystick, static_cast<int>(i)) != 0;
    m_axes.resize(countOf(SDL_JoystickNumAxes(m_joystick)));
    for (std::size_t i = 0; i < m_axes.size(); ++i)
        m_axes[i] = stickFromSdl(SDL_JoystickGetAxis(m_joystick, static_cast<int>(i)));
    m_hats.resize(countOf(SDL_JoystickNumHats(m_joystick)));
    for (std::size_t i = 0; i < m_hats.size(); ++i)
        m_hats[i] = hatFromSdl(SDL_JoystickGetHat(m_joystick, static_cast<int>(i)));
}

void SdlJoystick::close() {
    if (m_joystick != nullptr) ++m_changes;
    // The system's promise, whatever SDL does at close: nothing it started runs on.
    if (m_rumbling && m_joystick != nullptr) SDL_JoystickRumble(m_joystick, 0, 0, 0);
    if (m_triggersRumbling && m_joystick != nullptr) SDL_JoystickRumbleTriggers(m_joystick, 0, 0, 0);
    m_rumbling = m_triggersRumbling = false;
    m_motion = false;
    m_gyro = m_acceleration = {};
    m_tracker.onPadLeft();
    m_accelerationReported = false;
    if (m_pad != nullptr)
        SDL_GameControllerClose(m_pad);  // closes its joystick too
    else if (m_joystick != nullptr)
        SDL_JoystickClose(m_joystick);
    m_pad = nullptr;
    m_joystick = nullptr;
    m_buttons.clear();
    m_axes.clear();
    m_hats.clear();
}

}  // namespace sdl
}  // namespace input
}  // namespace vesk
