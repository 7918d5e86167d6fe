// A joystick of the GLFW input system, its state copied from GLFW at each update.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <vesk/input/device_changes.h>
#include <vesk/input/device_features.h>
#include <vesk/input/input_devices.h>

struct GLFWgamepadstate;

namespace vesk {
namespace input {
namespace glfw {

/// One joystick as GLFW reports it: a standard gamepad (the `PadButton` and `PadAxis`
/// indices, no hats) when GLFW has a mapping for it, otherwise a raw joystick with GLFW's
/// numbering. Its state is copied at each `refresh`, so that it stays the same between updates.
///
/// The object outlives its hardware: unplugged, it closes and holds nothing; a pad of the same
/// kind plugged in comes back to it (`takeOver`). Its change count moves at both.
class GlfwJoystick : public JoystickDevice, public PadInfo, public HardwareChanges {
public:
    /// The joystick GLFW has at `jid`, as a gamepad when GLFW has a mapping for it; null when no
    /// joystick is there.
    static std::unique_ptr<GlfwJoystick> open(int jid);
    /// A joystick at `jid` with what GLFW tells of it, holding nothing until its first state.
    GlfwJoystick(int jid, const std::string& name, const std::string& guid, bool gamepad);

    std::string getName() const override { return m_details.name; }
    bool isConnected() const override { return m_jid >= 0; }
    unsigned int getNumButtons() const override { return static_cast<unsigned int>(m_buttons.size()); }
    bool isButtonDown(unsigned int button) const override;
    unsigned int getNumAxes() const override { return static_cast<unsigned int>(m_axes.size()); }
    float getAxis(unsigned int axis) const override;
    unsigned int getNumHats() const override { return static_cast<unsigned int>(m_hats.size()); }
    unsigned short getHat(unsigned int hat) const override;
    const PadDetails& getPadDetails() const override { return m_details; }
    const std::uint32_t& getHardwareChanges() const override { return m_changes; }

    int jid() const { return m_jid; }
    bool isGamepad() const { return m_details.type != PT_NOT_STANDARD; }
    /// The same kind of pad, all GLFW can tell: the same GUID, opened the same way.
    bool sameKind(const GlfwJoystick& other) const {
        return m_details.guid == other.m_details.guid && isGamepad() == other.isGamepad();
    }
    /// Takes over the joystick that `other` opened; `other` is left closed. This one must be closed.
    void takeOver(GlfwJoystick& other);
    /// At an update: copies GLFW's current state.
    void refresh();
    /// The standard pad's state as GLFW's gamepad layer gives it.
    void applyGamepad(const GLFWgamepadstate& state);
    /// A raw joystick's state as GLFW gives it: axes from -1 to 1, buttons and hats GLFW's values.
    void applyRaw(const float* axes, int axisCount, const unsigned char* buttons, int buttonCount,
                  const unsigned char* hats, int hatCount);
    /// Unplugged, or at shutdown: from now on nothing is held and every count is 0.
    void close();

private:
    int m_jid;
    PadDetails m_details;
    std::uint32_t m_changes = 0;
    std::vector<bool> m_buttons;
    std::vector<float> m_axes;
    std::vector<unsigned short> m_hats;
};

/// Where a pad that GLFW opened goes among `joysticks`: the first unplugged device of its kind;
/// `joysticks.size()`, a new place, when none is.
std::size_t placeFor(const std::vector<std::unique_ptr<GlfwJoystick>>& joysticks, const GlfwJoystick& fresh);

/// The vendor and product numbers in a GUID of SDL's form (32 hexadecimal digits, the numbers
/// little-endian in bytes 4-5 and 8-9, zeros beside them), as GLFW makes them; 0 where the GUID
/// carries none.
void vendorAndProduct(const std::string& guid, unsigned short& vendor, unsigned short& product);

}  // namespace glfw
}  // namespace input
}  // namespace vesk
