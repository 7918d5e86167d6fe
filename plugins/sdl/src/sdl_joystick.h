// A joystick of the SDL input system, its state copied from SDL at each update.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include <vesk/input/device_changes.h>
#include <vesk/input/device_features.h>
#include <vesk/input/input_devices.h>
#include <vesk/input/motion_tracking.h>

namespace vesk {
namespace input {
namespace sdl {

/// One joystick as SDL reports it: a standard gamepad (the `PadButton` and `PadAxis`
/// indices, no hats) when SDL's game-controller layer knows the device, otherwise a raw joystick
/// with SDL's own numbering. Its state is copied at each `refresh`, so that it stays the same
/// between updates whatever SDL's event pumping does meanwhile. It offers what SDL tells of the
/// pad (its type, vendor, product and GUID), its player index and its light.
///
/// Its motion tracker is fed every sensor report SDL sends between two updates, at the report's
/// own time (the sensor's microseconds where the hardware gives them, SDL's milliseconds
/// otherwise), so that gravity and the rate of the update count every reading, not only the last.
///
/// The object outlives its hardware: unplugged, it closes and holds nothing; the same pad, or
/// one of its kind, plugged in again comes back to it (`takeOver`). Its change count moves at both.
class SdlJoystick : public JoystickDevice,
                    public PadInfo,
                    public PadPlayerIndex,
                    public PadLight,
                    public PadRumble,
                    public PadMotion,
                    public PadMotionTracking,
                    public HardwareChanges {
public:
    /// What SDL tells of one pad: its kind (GUID, and whether it opens as a gamepad) and, where
    /// SDL knows them, its serial number and its device path.
    struct Identity {
        std::string guid;
        bool gamepad = false;
        std::string serial;
        std::string path;

        /// The same kind of pad: the same GUID, opened the same way.
        bool sameKind(const Identity& other) const { return guid == other.guid && gamepad == other.gamepad; }
        /// The same pad: the same kind, and the same serial, or failing one the same path.
        bool samePad(const Identity& other) const {
            if (!sameKind(other)) return false;
            if (!serial.empty() || !other.serial.empty()) return serial == other.serial;
            return !path.empty() && path == other.path;
        }
        /// Whether what SDL tells shows `other` to be another pad: another kind, another serial
        /// (or a serial on one of the two only), or, with neither, another path. A pad of the
        /// kind that SDL tells neither of (a virtual one, some raw joysticks) cannot be told
        /// apart: it may be this very pad coming back.
        bool toldApart(const Identity& other) const {
            if (!sameKind(other)) return true;
            if (!serial.empty() || !other.serial.empty()) return serial != other.serial;
            return !path.empty() && !other.path.empty() && path != other.path;
        }
    };

    /// Opens SDL's joystick at `deviceIndex`, as a gamepad when SDL knows it as one; null when SDL
    /// cannot open it.
    static std::unique_ptr<SdlJoystick> open(int deviceIndex);
    ~SdlJoystick() override;
    SdlJoystick(const SdlJoystick&) = delete;
    SdlJoystick& operator=(const SdlJoystick&) = delete;

    std::string getName() const override { return m_name; }
    bool isConnected() const override { return m_joystick != nullptr; }
    unsigned int getNumButtons() const override { return static_cast<unsigned int>(m_buttons.size()); }
    bool isButtonDown(unsigned int button) const override;
    unsigned int getNumAxes() const override { return static_cast<unsigned int>(m_axes.size()); }
    float getAxis(unsigned int axis) const override;
    unsigned int getNumHats() const override { return static_cast<unsigned int>(m_hats.size()); }
    unsigned short getHat(unsigned int hat) const override;
    const PadDetails& getPadDetails() const override { return m_details; }
    int getPlayerIndex() const override;
    bool setPlayerIndex(int index) override;
    bool hasLight() const override;
    bool setLight(unsigned char red, unsigned char green, unsigned char blue) override;
    bool canRumble() const override;
    bool canRumbleTriggers() const override;
    bool rumble(float low, float high, unsigned int milliseconds) override;
    bool rumbleTriggers(float left, float right, unsigned int milliseconds) override;
    bool hasGyro() const override;
    bool hasAccelerometer() const override;
    bool setMotionEnabled(bool enabled) override;
    vesk::math::Vector3 getAngularRate() const override { return m_gyro; }
    vesk::math::Vector3 getAcceleration() const override { return m_acceleration; }
    MotionTracker& getMotionTracker() override { return m_tracker; }
    const MotionTracker& getMotionTracker() const override { return m_tracker; }

    const std::uint32_t& getHardwareChanges() const override { return m_changes; }

    SDL_JoystickID id() const { return m_id; }
    bool isGamepad() const { return m_details.type != PT_NOT_STANDARD; }
    const Identity& identity() const { return m_identity; }
    /// Takes over the joystick that `other` opened (another pad of this one's kind, or this pad
    /// back), with the player index given to this one; `other` is left closed. This object must
    /// be closed.
    void takeOver(SdlJoystick& other);
    /// At an update: copies SDL's current state, and closes the tracker's update.
    void refresh();
    /// One report of a sensor, in the order SDL sent them.
    void onSensor(const SDL_ControllerSensorEvent& event);
    /// Unplugged, or at shutdown: stops the rumble it started and closes SDL's joystick; from now
    /// on nothing is held and every count is 0.
    void close();

private:
    SdlJoystick(SDL_Joystick* joystick, SDL_GameController* pad);
    void refreshGamepad();
    void refreshRaw();
    void refreshMotion();

    SDL_Joystick* m_joystick;
    SDL_GameController* m_pad;  // null for a raw joystick
    SDL_JoystickID m_id;
    std::string m_name;
    PadDetails m_details;
    Identity m_identity;
    std::uint32_t m_changes = 0;
    int m_playerIndexGiven = -1;  // what the game set, given again to the pad that comes back
    bool m_rumbling = false;      // a rumble was started that close must stop
    bool m_triggersRumbling = false;
    bool m_motion = false;  // sensors on: read at each refresh
    vesk::math::Vector3 m_gyro;
    vesk::math::Vector3 m_acceleration;
    MotionTracker m_tracker;                     // kept unless another pad takes the device
    vesk::math::Vector3 m_reportedAcceleration;  // the last accelerometer report, for the next gyro one
    bool m_accelerationReported = false;
    std::vector<bool> m_buttons;
    std::vector<float> m_axes;
    std::vector<unsigned short> m_hats;
};

}  // namespace sdl
}  // namespace input
}  // namespace vesk
