// tools/vesk-input/replay.cpp
// vesk-input replay: plays a device trace through an action map and the event generators.
#include <cstdio>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <vesk/input/input.h>
#include <vesk/input/replay.h>

#include "actions/key_names.h"
#include "commands.h"

namespace vesk_tool {
namespace {

using namespace vesk::input;

const char* const kUsage =
    "usage: vesk-input replay [--events] [--actions NAME,...] BINDINGS TRACE\n"
    "\n"
    "Loads BINDINGS into an action map and plays TRACE, a device trace with one line per frame,\n"
    "through the \"replay\" input system. Prints, for each frame in which anything happens, the\n"
    "actions that fired with their values.\n"
    "\n"
    "  --events         print the raw events of the keyboard, mouse and text generators too\n"
    "  --actions NAMES  register the game's own action names (comma-separated) first\n"
    "\n"
    "Exit status: 0 played; 2 usage error, unreadable file or malformed trace.\n";

std::string vector3(const vesk::math::Vector3& v) {
    std::ostringstream out;
    out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
    return out.str();
}

std::string keyName(KeyCode key) {
    const std::string_view name = detail::keyNameOf(key);
    return (name.empty() ? std::string("key") : std::string(name)) + " (" + std::to_string(key) + ")";
}

std::string escaped(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// "line 3: reason" from the trace reader becomes "FILE:3: reason".
std::string traceError(const std::string& fileName, const std::string& error) {
    if (error.rfind("line ", 0) == 0) return fileName + ":" + error.substr(5);
    return fileName + ": " + error;
}

}  // namespace

int replay(const Arguments& args, std::ostream& out, std::ostream& err) {
    bool events = false;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            out << kUsage;
            return kSuccess;
        } else if (args[i] == "--events") {
            events = true;
        } else if (args[i] == "--actions") {
            if (i + 1 == args.size()) {
                err << "vesk-input replay: --actions needs a list of names\n" << kUsage;
                return kUsageOrIoError;
            }
            if (!registerActions(args[++i], err)) return kUsageOrIoError;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            err << "vesk-input replay: unknown option " << args[i] << "\n" << kUsage;
            return kUsageOrIoError;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2) {
        err << "vesk-input replay: give one binding file and one trace\n" << kUsage;
        return kUsageOrIoError;
    }
    const std::string& bindingFile = files[0];
    const std::string& traceFile = files[1];

    replay::Trace trace;
    std::string error;
    if (!trace.load(traceFile, error)) {
        err << traceError(traceFile, error) << '\n';
        return kUsageOrIoError;
    }

    // The trace plays through the registry's "replay" input system, as a game's tests would use it.
    const auto creator = IInputSystem::getRegistry().get(replay::kInputSystemName);
    const vesk::SharedPtr<IInputSystem> system = creator ? creator->create() : vesk::SharedPtr<IInputSystem>();
    auto* player = dynamic_cast<replay::ReplayInputSystem*>(system.get());
    if (player == nullptr || !system->initialise()) {
        err << "vesk-input replay: the \"replay\" input system is not available\n";
        return kUsageOrIoError;
    }
    player->setTrace(trace);
    auto* keyboard = static_cast<KeyboardDevice*>(system->getDevice(IDT_KEYBOARD, 0));
    InputDevice* mouse = system->getDevice(IDT_MOUSE, 0);
    InputDevice* text = system->getDevice(IDT_CHARACTER, 0);

    std::vector<std::string> lines;  // what happened in the current frame
    ActionMap map;
    std::set<unsigned int> bound;
    if (!ActionMap::loadFromFile(map, bindingFile, keyboard,
                                 [&](const ConditionConnection& c) { bound.insert(c.actionId().id()); })) {
        err << bindingFile << ": cannot read the file\n";
        return kUsageOrIoError;
    }
    for (unsigned int number : bound) {
        map.subscribeToActionIdR(ActionIdRegistry::getById(number), [&lines](const ActionMap::ActionResult& r) {
            lines.push_back("action " + r.id.getName() + " " + vector3(r.value));
        });
    }

    KeyboardEventGenerator keys;
    MouseEventGenerator pointer;
    CharacterEventGenerator typing;
    if (events) {
        keys.attachDevice(keyboard);
        pointer.attachDevice(mouse);
        typing.attachDevice(text);
        keys.subscribeToKeyDown([&lines](const KeyboardEvent& e) { lines.push_back("key down " + keyName(e.keyCode)); });
        keys.subscribeToKeyUp([&lines](const KeyboardEvent& e) { lines.push_back("key up " + keyName(e.keyCode)); });
        pointer.subscribeToMouseMoved([&lines](const vesk::math::Vector3& d) { lines.push_back("mouse moved " + vector3(d)); });
        pointer.subscribeToMouseButtonDown(
            [&lines](unsigned char b) { lines.push_back("button down " + std::to_string(b)); });
        pointer.subscribeToMouseButtonUp([&lines](unsigned char b) { lines.push_back("button up " + std::to_string(b)); });
        typing.subscribeToChar([&lines](const std::string& s) { lines.push_back("text " + escaped(s)); });
    }

    // Runs of frames in which the same things happen print once, as "frames 10 to 69".
    std::vector<std::string> run;
    std::size_t runFirst = 0, runLast = 0;
    auto flush = [&] {
        if (run.empty()) return;
        if (runFirst == runLast)
            out << "frame " << runFirst << '\n';
        else
            out << "frames " << runFirst << " to " << runLast << '\n';
        for (const std::string& line : run) out << "  " << line << '\n';
        run.clear();
    };

    map.start();
    // One frame more than the trace: the frame after it, in which everything is let go.
    for (std::size_t frame = 1;; ++frame) {
        const bool last = player->finished();
        system->update();
        // Movement counts from where the first frame puts the mouse, as it would from where a
        // game's mouse stands when the game starts.
        if (frame == 1) pointer.resetPosition();
        map.update();
        keys.update();
        pointer.update();
        typing.update();
        if (!lines.empty() && lines == run && runLast + 1 == frame) {
            runLast = frame;
        } else if (!lines.empty()) {
            flush();
            run = lines;
            runFirst = runLast = frame;
        }
        lines.clear();
        if (last) break;
    }
    flush();
    map.stop();
    system->shutdown();
    return kSuccess;
}

}  // namespace vesk_tool
