/// @file vesk/input/touch_devices.h
/// Touch screens as devices: the fingers on a screen, their ids, positions and pressure, the
/// screen's size, and the finger set that back ends keep them in.
///
/// Threads: a touch device is fed and polled from the game's thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>

namespace vesk {
namespace input {

/// One finger on a touch screen, as the last update of its device's system left it.
///
/// Positions are normalised to the screen: x from 0 at the left edge to 1 at the right, y from
/// 0 at the top to 1 at the bottom, as SDL gives them; both always lie in 0 to 1.
/// @since 0.3
struct VESK_INPUT_API TouchFinger {
    /// The finger's id, the same at every update while it stays down; a later touch may reuse it.
    std::int64_t id = 0;
    float x = 0.0f;       ///< where it is now, across
    float y = 0.0f;       ///< where it is now, down
    float startX = 0.0f;  ///< where it touched, across
    float startY = 0.0f;  ///< where it touched, down
    /// How hard it presses, from 0 to 1; 1 on screens that do not measure it.
    float pressure = 1.0f;
    /// True while it is down; false in the one update after the one in which it lifted.
    bool down = false;
    /// True in the update in which it touched (it may have lifted in the same update).
    bool began = false;
};

/// The size of a touch screen in pixels; 0 by 0 where the back end does not know it.
/// @since 0.3
struct VESK_INPUT_API TouchScreenSize {
    int width = 0;   ///< across, in pixels
    int height = 0;  ///< down, in pixels
};

/// A touch screen (or a touch pad that the system reports as one): the fingers of its last update.
///
/// The fingers of an update are those down at its end and those that lifted during it, whether
/// they touched in an earlier update or in the same one: a touch too quick for one frame is
/// still seen, as a key's tap is. Each finger is listed once, oldest touch first. A device
/// that has gone (`isConnected()` false) lists no finger.
/// Copying it copies nothing: the interface has no data.
/// @since 0.3
class VESK_INPUT_API TouchDevice : public InputDevice {
public:
    TouchDevice() = default;
    /// @cond
    TouchDevice(const TouchDevice&) = default;
    TouchDevice& operator=(const TouchDevice&) = default;
    /// @endcond
    ~TouchDevice() override;

    /// `IDT_TOUCH`.
    /// @since 0.3
    InputDeviceType getType() const override;
    /// How many fingers the last update has (down, and lifted during it).
    /// @since 0.3
    virtual std::size_t getNumFingers() const = 0;
    /// Finger `index` of the last update, from 0 to `getNumFingers()` - 1; a finger that is
    /// neither down nor began (all fields at their defaults) for an index past them.
    /// @since 0.3
    virtual TouchFinger getFinger(std::size_t index) const = 0;
    /// The screen's size in pixels (the window's, where the touches are the window's); 0 by 0
    /// where unknown.
    /// @since 0.3
    virtual TouchScreenSize getScreenSize() const = 0;
};

/// How many pixels across and down one unit of the shorter side is, as a ratio of the screen's
/// sides: distances on a touch screen (a drag, a stick's radius) are fractions of its shorter
/// side, so that a circle stays round on any aspect. (1, 1) for a square screen and for a size
/// that is unknown or not positive; otherwise the longer side over the shorter in its own
/// component, (16/9, 1) for a wide screen.
/// @since 0.3
struct VESK_INPUT_API TouchAspect {
    float across =
        1.0f;  ///< the width over the shorter side: a fraction of the width times it is one of the shorter side
    float down = 1.0f;  ///< the height over the shorter side
};

/// The aspect of a screen of that size, as `TouchAspect` says.
/// @since 0.3
VESK_INPUT_API TouchAspect touchAspectOf(const TouchScreenSize& size);

/// The fingers of one touch device, as a back end keeps them from its system's events, with the
/// rules for what the events get wrong:
/// - an update lists at most `kMaxFingers` fingers (down, or lifted during it); a touch beyond
///   them is ignored, and so are its moves and its lift;
/// - a touch with the id of a finger that is down lifts that finger and starts a new one;
/// - a move or a lift of an id that is not down is ignored;
/// - positions outside 0 to 1 are clamped to them; a NaN position leaves the finger where it
///   was (a new finger at 0); pressure is clamped to 0 to 1, NaN reading 1;
/// - `liftAll` (a device that goes with fingers down) lifts every finger, so that nothing stays
///   down.
///
/// `beginUpdate` starts an update: it drops the fingers that lifted in the one before and ends
/// every finger's `began`. Between two `beginUpdate`s the events of the update come in, and
/// `fingers()` is what the device lists.
/// @since 0.3
class VESK_INPUT_API TouchFingerSet {
public:
    /// The most fingers an update lists (more than the ten a pair of hands has).
    /// @since 0.3
    static constexpr std::size_t kMaxFingers = 32;

    /// Starts the next update, as described above.
    /// @since 0.3
    void beginUpdate();
    /// A finger touched at (x, y) with that pressure.
    /// @since 0.3
    void touch(std::int64_t id, float x, float y, float pressure = 1.0f);
    /// A finger moved to (x, y) with that pressure.
    /// @since 0.3
    void move(std::int64_t id, float x, float y, float pressure = 1.0f);
    /// A finger lifted; at (x, y) where the event says where.
    /// @since 0.3
    void lift(std::int64_t id, float x, float y);
    /// A finger lifted where it last was.
    /// @since 0.3
    void lift(std::int64_t id);
    /// Lifts every finger that is down.
    /// @since 0.3
    void liftAll();

    /// The fingers of this update, oldest touch first.
    /// @since 0.3
    const std::vector<TouchFinger>& fingers() const { return m_fingers; }
    /// How many of them are down.
    /// @since 0.3
    std::size_t countDown() const;
    /// Finger `index` of `fingers()`, or a finger at its defaults past them (as `TouchDevice`
    /// answers).
    /// @since 0.3
    TouchFinger at(std::size_t index) const;

private:
    TouchFinger* findDown(std::int64_t id);

    std::vector<TouchFinger> m_fingers;
};

}  // namespace input
}  // namespace vesk
