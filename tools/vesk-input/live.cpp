// tools/vesk-input/live.cpp
// vesk-input live and record: a window of SDL's, its input printed as it fires or written as a trace.
#include <SDL.h>

#include <fstream>
#include <ostream>
#include <string>

#include <vesk/input/replay.h>
#include <vesk/input/sdl.h>

#include <vesk/base/string_util.h>

#include "actions/key_names.h"
#include "commands.h"
#include "session.h"

namespace vesk_tool {
namespace {

using namespace vesk::input;

const char* const kLiveUsage =
    "usage: vesk-input live [--frames N] [--actions NAME,...] BINDINGS\n"
    "\n"
    "Opens a window, loads BINDINGS onto its keyboard and prints each action and each raw event\n"
    "as it fires, frame by frame, until the window is closed (or for N frames).\n"
    "\n"
    "Exit status: 0 done; 2 usage error, unreadable file or no display.\n";

const char* const kRecordUsage =
    "usage: vesk-input record [--frames N] [--stop-key KEY] [--bindings FILE] [--actions NAME,...] TRACE\n"
    "\n"
    "Opens a window and records what the keyboard, mouse and text input do in it, one trace line\n"
    "per frame, until the window is closed, KEY (a key name such as key_f12) goes down, or N\n"
    "frames have passed; then writes TRACE, which\n"
    "\"vesk-input replay\" plays back. With --bindings, prints the actions that fire as they fire,\n"
    "as replay prints them.\n"
    "\n"
    "Exit status: 0 recorded; 2 usage error, unwritable file or no display.\n";

constexpr Uint32 kFrameMilliseconds = 16;  // about 60 frames a second

struct Options {
    std::size_t frames = 0;  // 0: until the window closes
    KeyCode stopKey = KC_UNASSIGNED;
    std::string bindings;
    std::string file;
};

// Parses the common options; false (with a message) on a usage error. `help` is set for --help.
bool parseOptions(const Arguments& args, bool takesBindings, Options& options, bool& help, std::ostream& err) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--help" || arg == "-h") {
            help = true;
            return true;
        } else if (arg == "--frames" && hasValue) {
            try {
                options.frames = std::stoul(args[++i]);
            } catch (...) {
                err << "vesk-input: --frames takes a number\n";
                return false;
            }
        } else if (arg == "--stop-key" && hasValue && takesBindings) {
            if (!detail::findKeyCode(vesk::StringUtil::toLowerCase(args[++i]), options.stopKey)) {
                err << "vesk-input: unknown key " << args[i] << '\n';
                return false;
            }
        } else if (arg == "--bindings" && hasValue && takesBindings) {
            options.bindings = args[++i];
        } else if (arg == "--actions" && hasValue) {
            if (!registerActions(args[++i], err)) return false;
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

bool openWindow(sdl::SdlInputSystem& system, const char* title, std::ostream& err) {
    system.setOwnWindow(title, 0, 0, 640, 480);
    if (system.initialise()) return true;
    err << "vesk-input: cannot open a window: " << system.getError() << '\n';
    return false;
}

// What the devices hold in this frame, as a trace frame.
replay::TraceFrame snapshot(IInputSystem& system, std::string text) {
    replay::TraceFrame frame;
    const auto* keyboard = static_cast<const KeyboardDevice*>(system.getDevice(IDT_KEYBOARD, 0));
    const auto* mouse = static_cast<const MouseDevice*>(system.getDevice(IDT_MOUSE, 0));
    for (int code = 1; code < 256; ++code)
        if (keyboard->isKeyDown(static_cast<KeyCode>(code))) frame.keys.push_back(static_cast<KeyCode>(code));
    frame.mouseGiven = true;
    frame.mouse = mouse->getPosition();
    for (unsigned int button = 0; button < mouse->getNumButtons(); ++button)
        if (mouse->isButtonDown(static_cast<MouseButton>(button))) frame.buttons.push_back(button);
    frame.text = std::move(text);
    return frame;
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
    sdl::SdlInputSystem system;
    if (!openWindow(system, "vesk-input live", err)) return kUsageOrIoError;
    Session session(system, true, out);
    if (!session.loadBindings(options.file)) {
        err << options.file << ": cannot read the file\n";
        return kUsageOrIoError;
    }
    for (std::size_t frame = 1; !system.quitRequested() && (options.frames == 0 || frame <= options.frames); ++frame) {
        system.update();
        session.frame(frame);
        SDL_Delay(kFrameMilliseconds);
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
    std::ofstream file(options.file, std::ios::binary);
    if (!file) {
        err << options.file << ": cannot write the file\n";
        return kUsageOrIoError;
    }
    sdl::SdlInputSystem system;
    if (!openWindow(system, "vesk-input record", err)) return kUsageOrIoError;
    // The text goes to the trace; the session watches only the keyboard for the bindings' actions.
    auto* text = static_cast<CharacterDevice*>(system.getDevice(IDT_CHARACTER, 0));
    Session session(system, false, out);
    if (!options.bindings.empty() && !session.loadBindings(options.bindings)) {
        err << options.bindings << ": cannot read the file\n";
        return kUsageOrIoError;
    }
    const auto* keyboard = static_cast<const KeyboardDevice*>(system.getDevice(IDT_KEYBOARD, 0));
    replay::Trace trace;
    for (std::size_t frame = 1; !system.quitRequested() && (options.frames == 0 || frame <= options.frames); ++frame) {
        system.update();
        if (options.stopKey != KC_UNASSIGNED && keyboard->isKeyDown(options.stopKey)) break;
        std::string typed;
        for (std::string more = text->getCharacters(); !more.empty(); more = text->getCharacters()) typed += more;
        trace.append(snapshot(system, std::move(typed)));
        session.frame(frame);
        SDL_Delay(kFrameMilliseconds);
    }
    session.finish();
    system.shutdown();
    trace.write(file);
    if (!file.flush()) {
        err << options.file << ": cannot write the file\n";
        return kUsageOrIoError;
    }
    return kSuccess;
}

}  // namespace vesk_tool
