// vesk-input live and record: a window of SDL's or GLFW's, its input printed as it fires or written as a trace.
#include <charconv>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>

#include <vesk/input/replay.h>
#ifdef VESK_TOOL_HAVE_SDL
#include <vesk/input/sdl.h>
#endif
#ifdef VESK_TOOL_HAVE_GLFW
#include <vesk/input/glfw.h>
#endif

#include <vesk/input/controls.h>

#include "commands.h"
#include "guarded_file.h"
#include "pending_file.h"
#include "read_once.h"
#include "session.h"
#include "snapshot.h"

namespace vesk_tool {
namespace {

using namespace vesk::input;

// The back ends the tool was built with, the first of them the default.
#if defined(VESK_TOOL_HAVE_SDL) && defined(VESK_TOOL_HAVE_GLFW)
#define VESK_TOOL_BACKENDS "sdl (the default) or glfw"
#elif defined(VESK_TOOL_HAVE_SDL)
#define VESK_TOOL_BACKENDS "sdl, the only one built"
#else
#define VESK_TOOL_BACKENDS "glfw, the only one built"
#endif
#define VESK_TOOL_BACKEND_HELP                                                                \
    "  --backend NAME   the input system whose window the command opens: " VESK_TOOL_BACKENDS \
    "\n"                                                                                      \
    "                   (docs/backends.md tells what each offers)\n"

const char* const kLiveUsage =
    "usage: vesk-input live [--backend NAME] [--frames N] [--motion] [--players N [--join-key KEY]]\n"
    "                      [--actions NAME,...] [--actions-file FILE] BINDINGS\n"
    "\n"
    "Opens a window, loads BINDINGS onto its keyboard, mouse and gamepads and prints each action\n"
    "and each raw event as it fires, frame by frame at 60 frames a second, until the window is\n"
    "closed. Timed interactions count 1/60 s a frame, as replay does for a trace without steps.\n"
    "Gamepads are told as they arrive (with their type and name), leave and come back, those\n"
    "found at the start first; a pad that arrives gets the gamepad lines of BINDINGS.\n"
    "\n"
    "  --frames N       stop after N frames (a whole number; 0, the default, runs until the\n"
    "                   window is closed)\n"
    "  --motion         turn on the pads' motion sensors and print their readings (gyroscope in\n"
    "                   radians per second, accelerometer in m/s^2) each frame they change, and\n"
    "                   for pads that track their motion the calibrated rate (less the bias),\n"
    "                   gravity (a unit vector in the pad's axes) and the calibration's state\n"
    "  --players N      let up to N players join, by Start on a pad no player owns (or by the\n"
    "                   --join-key key on the keyboard), and print who joins with what\n"
    "  --join-key KEY   the key that joins on the keyboard with --players (a key name)\n" VESK_TOOL_BACKEND_HELP
        VESK_TOOL_ACTIONS_HELP
    "\n"
    "Lines of BINDINGS that bind nothing are reported on standard error, as \"vesk-input check\"\n"
    "reports them.\n"
    "\n"
    "Exit status: 0 done (even when some lines bind nothing); 2 usage error, unreadable file, no\n"
    "display or output that cannot be written.\n";

const char* const kRecordUsage =
    "usage: vesk-input record [--backend NAME] [--frames N] [--stop-key KEY] [--motion] [--bindings FILE]\n"
    "                        [--actions NAME,...] [--actions-file FILE] TRACE\n"
    "\n"
    "Opens a window and records what the keyboard, mouse, text input and every gamepad do in it,\n"
    "one trace line per frame at 60 frames a second, until the window is closed; then writes\n"
    "TRACE, which \"vesk-input replay\" plays back. Gamepads are recorded by their index, with\n"
    "their type and the frames in which they arrive, leave and come back. A key tapped between\n"
    "two frames is recorded as held for one frame. TRACE is replaced only when the recording has succeeded: a failed "
    "command\n"
    "leaves it as it was.\n"
    "\n"
    "  --frames N       stop after N frames (a whole number; 0, the default, records until the\n"
    "                   window is closed or KEY goes down)\n"
    "  --stop-key KEY   stop when KEY (a key name such as key_f12) goes down; the frame in which\n"
    "                   it does is not recorded\n"
    "  --motion         turn on the pads' motion sensors and record their readings (gyroscope in\n"
    "                   radians per second, accelerometer in m/s^2) in the frames they read\n"
    "  --bindings FILE  load FILE and print the actions that fire as they fire, as replay prints\n"
    "                   them; its lines that bind nothing are reported on standard error\n" VESK_TOOL_BACKEND_HELP
        VESK_TOOL_ACTIONS_HELP
    "\n"
    "Exit status: 0 recorded; 2 usage error, unreadable or unwritable file, no display or output\n"
    "that cannot be written.\n";

// Frames at the replay's fixed step by the wall clock, so that the time the bindings' interactions
// are given is the time that passed, and a recording replays to the same actions.
class FramePacer {
public:
    // Each due time is reckoned from the start and the frame count, not from the last wake-up, so
    // a sleep that runs over does not add up. A frame that took too long finds its due time past,
    // returns at once, and the next ones catch up. At 1/60 s a frame, the 60th wait ends one
    // second after the start.
    void wait() {
        // Counted before use, so that the first wait ends one step after the start and not at the
        // start itself.
        ++m_frames;
        const auto due =
            m_start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                          std::chrono::duration<double>(static_cast<double>(m_frames) * replay::kDefaultFrameStep));
        std::this_thread::sleep_until(due);
    }

private:
    // The clock starts when the pacer is made, so make it right before the loop. Time spent
    // opening a window or loading a file after that would count as lateness, and the first frames
    // would run without any pause.
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::size_t m_frames = 0;
};

struct Options {
    std::size_t frames = 0;  // 0: until the window closes
    bool motion = false;
    std::size_t players = 0;  // 0: no players
    KeyCode joinKey = KC_UNASSIGNED;
    KeyCode stopKey = KC_UNASSIGNED;
    std::string bindings;
    std::string file;
    std::string backend;  // empty: the default
};

std::string quoted(const std::string& text) { return "\"" + replay::escapeText(text) + "\""; }

// Digits only, within range: "3x", "-1" and "" are mistakes, not 3, forever and 0.
bool parseCount(const std::string& text, std::size_t& count) {
    // std::from_chars accepts no leading space or plus sign, nor a minus for an unsigned type, and
    // reports a number too large through `ec`. For "3x" it stops at the x, so `ptr` falls short of
    // `end`. By then `count` already holds 3: a caller must not use it after false.
    const char* const end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, count);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// Parses the common options; false (with a message) on a usage error. `help` is set for --help.
bool parseOptions(const Arguments& args, bool takesBindings, Options& options, bool& help, std::ostream& err) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--help" || arg == "-h") {
            help = true;
            return true;
        } else if (arg == "--frames" && hasValue) {
            if (!parseCount(args[++i], options.frames)) {
                err << "vesk-input: --frames takes a whole number of frames, not " << quoted(args[i]) << '\n';
                return false;
            }
        } else if (arg == "--backend" && hasValue) {
            options.backend = args[++i];
        } else if (arg == "--motion") {
            options.motion = true;
        } else if (arg == "--players" && hasValue && !takesBindings) {
            if (!parseCount(args[++i], options.players) || options.players == 0 || options.players > 16) {
                err << "vesk-input: --players takes a number of players from 1 to 16, not " << quoted(args[i]) << '\n';
                return false;
            }
        } else if (arg == "--join-key" && hasValue && !takesBindings) {
            options.joinKey = keyFromName(args[++i]);
            if (options.joinKey == KC_UNASSIGNED) {
                err << "vesk-input: unknown key " << quoted(args[i]) << '\n';
                return false;
            }
        } else if (arg == "--stop-key" && hasValue && takesBindings) {
            options.stopKey = keyFromName(args[++i]);
            if (options.stopKey == KC_UNASSIGNED) {
                err << "vesk-input: unknown key " << quoted(args[i]) << '\n';
                return false;
            }
        } else if (arg == "--bindings" && hasValue && takesBindings) {
            options.bindings = args[++i];
        } else if (arg == "--actions" && hasValue) {
            if (!registerActions(args[++i], err)) return false;
        } else if (arg == "--actions-file" && hasValue) {
            if (!registerActionsFile(args[++i], err)) return false;
        } else if (arg.size() > 1 && arg[0] == '-') {
            err << "vesk-input: unknown option or missing value: " << arg << '\n';
            return false;
        } else if (options.file.empty()) {
            options.file = arg;
        } else {
            err << "vesk-input: one file only\n";
            return false;
        }
    }
    if (options.file.empty()) {
        err << "vesk-input: no file given\n";
        return false;
    }
    return true;
}

// Asked before the window opens, with the guard the loaders open the file through later.
bool readable(const std::string& fileName, std::ostream& err) {
    const Result opened = detail::checkGuardedFile(fileName);
    if (opened) return true;
    err << fileName << ": cannot read the file";
    if (opened.kind == RK_DIRECTORY || opened.kind == RK_DEVICE) err << ": " << opened.message;
    err << "\n";
    return false;
}

// The input system of the window the command runs on, whichever back end opens it.
class LiveWindow {
public:
    virtual ~LiveWindow() = default;
    virtual IInputSystem& system() = 0;
    /// Opens the window; false, with the reason, when it cannot.
    virtual bool open(const char* title, std::string& reason) = 0;
    /// Whether the window was closed.
    virtual bool quitRequested() const = 0;
};

#ifdef VESK_TOOL_HAVE_SDL
class SdlWindow : public LiveWindow {
public:
    IInputSystem& system() override { return m_system; }
    bool open(const char* title, std::string& reason) override {
        m_system.setOwnWindow(title, 0, 0, 640, 480);
        if (m_system.initialise()) return true;
        reason = m_system.getError();
        return false;
    }
    bool quitRequested() const override { return m_system.quitRequested(); }

private:
    sdl::SdlInputSystem m_system;
};
#endif

#ifdef VESK_TOOL_HAVE_GLFW
class GlfwWindow : public LiveWindow {
public:
    IInputSystem& system() override { return m_system; }
    bool open(const char* title, std::string& reason) override {
        m_system.setOwnWindow(title, 640, 480);
        if (m_system.initialise()) return true;
        reason = m_system.getLastResult().message;
        return false;
    }
    bool quitRequested() const override { return m_system.quitRequested(); }

private:
    glfw::GlfwInputSystem m_system;
};
#endif

// The window of the back end asked for (the first built by default); null, with a message, for
// one the tool does not have.
std::unique_ptr<LiveWindow> makeWindow(const std::string& backend, std::ostream& err) {
#ifdef VESK_TOOL_HAVE_SDL
    if (backend.empty() || backend == sdl::kInputSystemName) return std::make_unique<SdlWindow>();
#endif
#ifdef VESK_TOOL_HAVE_GLFW
    if (backend.empty() || backend == glfw::kInputSystemName) return std::make_unique<GlfwWindow>();
#endif
    err << "vesk-input: no back end " << quoted(backend) << ": this vesk-input has " VESK_TOOL_BACKENDS "\n";
    return nullptr;
}

bool openWindow(LiveWindow& window, const char* title, std::ostream& err) {
    std::string reason;
    if (window.open(title, reason)) return true;
    err << "vesk-input: cannot open a window: " << reason << '\n'
        << "vesk-input: run it where a display is (DISPLAY or WAYLAND_DISPLAY set), or on a virtual one:"
           " xvfb-run vesk-input ...\n";
    return false;
}

}  // namespace

int live(const Arguments& args, std::ostream& out, std::ostream& err) {
    Options options;
    bool help = false;
    if (!parseOptions(args, false, options, help, err)) {
        err << kLiveUsage;
        return kUsageOrIoError;
    }
    if (help) {
        out << kLiveUsage;
        return kSuccess;
    }
    if (!readable(options.file, err)) return kUsageOrIoError;
    // The file is read more than once (its header, its lines, a pad's arrival): a pipe into a copy.
    std::vector<std::string> opened{options.file};
    const ReadOnceCopies copies(opened);
    registerActionsFromHeader(opened[0], err);
    const std::unique_ptr<LiveWindow> window = makeWindow(options.backend, err);
    if (!window) return kUsageOrIoError;
    if (!openWindow(*window, "vesk-input live", err)) return kUsageOrIoError;
    IInputSystem& system = window->system();
    Session session(system, true, out);
    if (const LoadResult loaded = session.loadBindings(opened[0]); !loaded) {
        err << options.file << ": " << bindingFileStatusText(loaded.report.status) << '\n';
        return kUsageOrIoError;
    }
    reportUnbound(opened[0], err, options.file);
    if (options.motion) session.watchMotion();
    if (options.players > 0) session.watchPlayers(options.players, options.joinKey);
    session.announcePads();
    FramePacer pacer;
    for (std::size_t frame = 1; !window->quitRequested() && (options.frames == 0 || frame <= options.frames); ++frame) {
        system.update();
        session.frame(frame, replay::kDefaultFrameStep);
        pacer.wait();
    }
    session.finish();
    system.shutdown();
    return kSuccess;
}

int record(const Arguments& args, std::ostream& out, std::ostream& err) {
    Options options;
    bool help = false;
    if (!parseOptions(args, true, options, help, err)) {
        err << kRecordUsage;
        return kUsageOrIoError;
    }
    if (help) {
        out << kRecordUsage;
        return kSuccess;
    }
    // Every mistake that can be seen before the window opens is reported before it opens.
    if (!options.bindings.empty() && !readable(options.bindings, err)) return kUsageOrIoError;
    std::vector<std::string> opened{options.bindings};
    const ReadOnceCopies copies(opened);
    if (!options.bindings.empty()) registerActionsFromHeader(opened[0], err);
    PendingFile file(options.file);
    if (!file.isOpen()) {
        err << options.file << ": cannot write the file\n";
        return kUsageOrIoError;
    }
    const std::unique_ptr<LiveWindow> window = makeWindow(options.backend, err);
    if (!window) return kUsageOrIoError;
    if (!openWindow(*window, "vesk-input record", err)) return kUsageOrIoError;
    IInputSystem& system = window->system();
    // The text goes to the trace; the session watches only the keyboard for the bindings' actions.
    auto* text = static_cast<CharacterDevice*>(system.getDevice(IDT_CHARACTER, 0));
    Session session(system, false, out);
    if (!options.bindings.empty()) {
        if (const LoadResult loaded = session.loadBindings(opened[0]); !loaded) {
            err << options.bindings << ": " << bindingFileStatusText(loaded.report.status) << '\n';
            return kUsageOrIoError;
        }
        reportUnbound(opened[0], err, options.bindings);
    }
    const auto* keyboard = dynamic_cast<const KeyboardDevice*>(system.getDevice(IDT_KEYBOARD, 0));
    Recorder recorder(system);
    if (options.motion) recorder.recordMotion();
    replay::Trace trace;
    FramePacer pacer;
    for (std::size_t frame = 1; !window->quitRequested() && (options.frames == 0 || frame <= options.frames); ++frame) {
        system.update();
        if (options.stopKey != KC_UNASSIGNED && keyboard != nullptr && keyboard->isKeyDown(options.stopKey)) break;
        std::string typed;
        for (std::string more = text->getCharacters(); !more.empty(); more = text->getCharacters()) typed += more;
        trace.append(recorder.frame(std::move(typed)));
        session.frame(frame, replay::kDefaultFrameStep);
        pacer.wait();
    }
    session.finish();
    system.shutdown();
    trace.write(file.stream());
    if (!file.commit()) {
        err << options.file << ": cannot write the file\n";
        return kUsageOrIoError;
    }
    return kSuccess;
}

}  // namespace vesk_tool
