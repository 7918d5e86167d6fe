// tools/vesk-input/session.h
// What replay, live and record share: an action map loaded from a binding file, the event
// generators, and the frame-by-frame report of what fired.
#pragma once

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <vesk/input/input.h>
#include <vesk/input/interactions.h>
#include <vesk/input/load_report.h>

namespace vesk_tool {

class Session {
public:
    /// Devices of an input system that is initialised; `events` subscribes to the generators too.
    Session(vesk::input::IInputSystem& system, bool events, std::ostream& out);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// Reports the phases of every action the bindings bind too (started, progress, ended,
    /// cancelled); call before `loadBindings`.
    void showPhases() { m_phases = true; }
    /// Loads the bindings onto the system's keyboard, mouse and every gamepad, filling `report`
    /// when given; false when the file cannot be read (or is a directory or a device).
    bool loadBindings(const std::string& fileName, vesk::input::LoadReport* report = nullptr);
    /// Call after each update of the input system: moves the frame clock of the timed
    /// interactions on by `step` seconds, updates the map and the generators and records what
    /// happened in frame `frame`.
    void frame(std::size_t frame, double step);
    /// Prints what is still held back (the current run of equal frames).
    void finish();

private:
    void flush();

    vesk::input::IInputSystem& m_system;
    std::ostream& m_out;
    vesk::input::FrameClock m_clock;  // the time of the bindings' interactions, as the frames give it
    vesk::input::ActionMap m_map;
    vesk::input::KeyboardEventGenerator m_keys;
    vesk::input::MouseEventGenerator m_pointer;
    vesk::input::CharacterEventGenerator m_typing;
    vesk::input::JoystickEventGenerator m_pad;  // the first gamepad's events
    std::vector<std::string> m_lines;           // what happened in the current frame
    std::vector<std::string> m_run;             // the lines of the current run of equal frames
    std::size_t m_runFirst = 0, m_runLast = 0;
    bool m_phases = false;
};

}  // namespace vesk_tool
