// What replay, live and record share: an action map loaded from a binding file, the event
// generators, and the frame-by-frame report of what fired.
#pragma once

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <vesk/input/binding_devices.h>
#include <vesk/input/device_changes.h>
#include <vesk/input/input.h>
#include <vesk/input/interactions.h>
#include <vesk/input/load_report.h>
#include <vesk/input/loading.h>
#include <vesk/input/players.h>

namespace vesk_tool {

class Session {
public:
    /// Devices of an input system that is initialised; `events` subscribes to the generators too,
    /// and tells the pads that arrive, leave and come back at each update.
    Session(vesk::input::IInputSystem& system, bool events, std::ostream& out);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// Reports the phases of every action the bindings bind too (started, progress, ended,
    /// cancelled); call before `loadBindings`.
    void showPhases() { m_phases = true; }
    /// Loads the bindings onto the system's keyboard, mouse and every gamepad; a failed result
    /// when the file cannot be read (or is a directory or a device). A pad that arrives later
    /// gets the file's gamepad lines at the frame it arrives in.
    vesk::input::LoadResult loadBindings(const std::string& fileName);
    /// Tells, before the first frame, the pads that the system found at the start, with their
    /// type and name.
    void announcePads();
    /// Turns on the sensors of every pad that has them, now and as pads arrive, and tells their
    /// readings each frame they change.
    void watchMotion();
    /// Lets up to `maxPlayers` players join, by Start on a pad no player owns or by `joinKey` on
    /// the keyboard (none for `KC_UNASSIGNED`), and tells who joins with what and whose pad
    /// leaves and comes back.
    void watchPlayers(std::size_t maxPlayers, vesk::input::KeyCode joinKey);
    /// Call after each update of the input system: moves the frame clock of the timed
    /// interactions on by `step` seconds, updates the map and the generators and records what
    /// happened in frame `frame`.
    void frame(std::size_t frame, double step);
    /// Prints what is still held back (the current run of equal frames).
    void finish();
    /// The map the bindings are loaded into, as the last frame left it.
    const vesk::input::ActionMap& getMap() const { return m_map; }

private:
    void flush();
    vesk::input::LoadResult bind(const vesk::input::BindingDevices& devices);
    void watchPad(std::size_t index);
    void padChanges(const std::vector<vesk::input::DeviceChange>& changes);
    void motion();
    void players();
    std::string ownerText(const vesk::input::InputDevice* device) const;

    vesk::input::IInputSystem& m_system;
    std::ostream& m_out;
    vesk::input::FrameClock m_clock;  // the time of the bindings' interactions, as the frames give it
    vesk::input::ActionMap m_map;
    vesk::input::KeyboardEventGenerator m_keys;
    vesk::input::MouseEventGenerator m_pointer;
    vesk::input::CharacterEventGenerator m_typing;
    // One per pad, by index, for the events; pointers, as a generator cannot move.
    std::vector<std::unique_ptr<vesk::input::JoystickEventGenerator>> m_pads;
    bool m_events;
    bool m_motion = false;
    std::unique_ptr<vesk::input::Players> m_players;
    // What was told of each pad's motion, by pad: its readings, and its tracker's rate, gravity
    // and calibration (-1 before the first telling).
    struct MotionTold {
        vesk::math::Vector3 gyro, accel, rate, gravity;
        int calibration = -1;
    };
    std::vector<MotionTold> m_readings;
    std::string m_bindings;               // the binding file, for the pads that arrive later
    std::set<unsigned int> m_subscribed;  // actions whose results are told
    std::vector<std::string> m_lines;     // what happened in the current frame
    std::vector<std::string> m_run;       // the lines of the current run of equal frames
    std::size_t m_runFirst = 0, m_runLast = 0;
    bool m_phases = false;
};

}  // namespace vesk_tool
