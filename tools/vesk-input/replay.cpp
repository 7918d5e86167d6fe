// vesk-input replay: plays a device trace through an action map and the event generators.
#include <cstdint>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <vesk/input/input.h>
#include <vesk/input/replay.h>

#include "commands.h"
#include "read_once.h"
#include "session.h"

namespace vesk_tool {
namespace {

using namespace vesk::input;

const char* const kUsage =
    "usage: vesk-input replay [--events] [--phases] [--frame-bytes SCHEMA] [--actions NAME,...]\n"
    "                         [--actions-file FILE] BINDINGS TRACE\n"
    "\n"
    "Loads BINDINGS (key, mouse and gamepad lines) into an action map and plays TRACE, a device\n"
    "trace with one line per frame, through the \"replay\" input system. Prints, for each frame in\n"
    "which anything happens, the actions that fired with their values. Timed interactions count\n"
    "the time steps the trace gives (1/60 s a frame where it gives none).\n"
    "\n"
    "  --events         print the raw events of the keyboard, mouse, text and gamepad generators too\n"
    "  --phases         print each action's phases too: \"use started by key_e\", a timed\n"
    "                   interaction's progress (\"use progress 0.5\", with the taps or steps of a\n"
    "                   multi_tap or combo), and \"use ended\" or \"use cancelled (incomplete)\",\n"
    "                   after how many frames and seconds\n"
    "  --frame-bytes SCHEMA  after the frames, print each frame as online play sends it: the\n"
    "                   actions of SCHEMA (see \"vesk-input schema --help\") encoded as a fixed-size\n"
    "                   and as a delta payload, each with its size and its bytes in hex; then the\n"
    "                   totals and the averages of both\n" VESK_TOOL_ACTIONS_HELP
    "\n"
    "Lines of BINDINGS that bind nothing are reported on standard error, as \"vesk-input check\"\n"
    "reports them, and the trace plays without them.\n"
    "\n"
    "Exit status: 0 played (even when some lines bind nothing); 1 played, but no line of BINDINGS\n"
    "binds anything, so no action could fire; 2 usage error, unreadable file (a directory or a\n"
    "device included), malformed trace or output that cannot be written.\n";

// "line 3: reason" from the trace reader becomes "FILE:3: reason".
std::string traceError(const std::string& fileName, const std::string& error) {
    // With position 0, rfind matches only at the very start, so "line " further on in a message
    // does not count. 5 is the length of "line " with its space: the number and the reason remain.
    if (error.rfind("line ", 0) == 0) return fileName + ":" + error.substr(5);
    return fileName + ": " + error;
}

std::string hexOf(const std::vector<std::uint8_t>& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4U];
        text += kDigits[byte & 0xFU];
    }
    return text.empty() ? "-" : text;
}

// Each frame's payloads in both forms, told once the frames are over.
class FrameBytes {
public:
    explicit FrameBytes(const ActionFrameSchema& schema) : m_schema(schema) {}

    void frame(std::size_t number, const ActionMap& map) {
        const ActionFrame frame = m_schema.capture(map);
        std::vector<std::uint8_t> fixed;
        std::vector<std::uint8_t> delta;
        m_schema.encodeFixed(frame, fixed);
        m_schema.encodeDelta(frame, m_frames == 0 ? nullptr : &m_previous, delta);
        m_lines << "frame " << number << ": fixed " << fixed.size() << " " << hexOf(fixed) << ", delta " << delta.size()
                << " " << hexOf(delta) << '\n';
        m_fixed += fixed.size();
        m_delta += delta.size();
        ++m_frames;
        m_previous = frame;
    }
    void print(std::ostream& out) const {
        out << "frame bytes (schema hash 0x" << std::hex << m_schema.getHash() << std::dec
            << ", the first delta frame a key frame):\n"
            << m_lines.str();
        const auto average = [this](std::size_t total) {
            std::ostringstream text;
            text << std::fixed << std::setprecision(2)
                 << (m_frames == 0 ? 0.0 : static_cast<double>(total) / static_cast<double>(m_frames));
            return text.str();
        };
        out << "total: " << m_frames << " frames, fixed " << m_fixed << " bytes (" << average(m_fixed)
            << " a frame), delta " << m_delta << " bytes (" << average(m_delta) << " a frame)\n";
    }

private:
    const ActionFrameSchema& m_schema;
    ActionFrame m_previous;
    std::ostringstream m_lines;
    std::size_t m_frames = 0;
    std::size_t m_fixed = 0;
    std::size_t m_delta = 0;
};

}  // namespace

int replay(const Arguments& args, std::ostream& out, std::ostream& err) {
    bool events = false;
    bool phases = false;
    std::string schemaFile;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            out << kUsage;
            return kSuccess;
        } else if (args[i] == "--events") {
            events = true;
        } else if (args[i] == "--phases") {
            phases = true;
        } else if (args[i] == "--frame-bytes") {
            if (i + 1 == args.size()) {
                err << "vesk-input replay: --frame-bytes needs a schema file\n" << kUsage;
                return kUsageOrIoError;
            }
            schemaFile = args[++i];
        } else if (args[i] == "--actions") {
            if (i + 1 == args.size()) {
                err << "vesk-input replay: --actions needs a list of names\n" << kUsage;
                return kUsageOrIoError;
            }
            if (!registerActions(args[++i], err)) return kUsageOrIoError;
        } else if (args[i] == "--actions-file") {
            if (i + 1 == args.size()) {
                err << "vesk-input replay: --actions-file needs a file\n" << kUsage;
                return kUsageOrIoError;
            }
            if (!registerActionsFile(args[++i], err)) return kUsageOrIoError;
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
    // The file is read more than once (its header, its lines, its findings): a pipe into a copy.
    std::vector<std::string> opened{bindingFile};
    const ReadOnceCopies copies(opened);
    const std::string& traceFile = files[1];
    // The schema's actions are registered under its numbers before the bindings name them.
    ActionFrameSchema schema;
    if (!schemaFile.empty() && !loadSchemaFile(schemaFile, schema, err)) return kUsageOrIoError;

    replay::Trace trace;
    std::string error;
    if (!trace.load(traceFile, error)) {
        err << traceError(traceFile, error) << '\n';
        return kUsageOrIoError;
    }
    for (const std::string& warning : trace.warnings) err << traceError(traceFile, warning) << '\n';

    // The trace plays through the registry's "replay" input system, as a game's tests would use it;
    // a static build of the tool brings the registration in by calling it.
    replay::registerInputSystem();
    const auto creator = IInputSystem::getRegistry().get(replay::kInputSystemName);
    const vesk::SharedPtr<IInputSystem> system = creator ? creator->create() : vesk::SharedPtr<IInputSystem>();
    auto* player = dynamic_cast<replay::ReplayInputSystem*>(system.get());
    if (player == nullptr || !system->initialise()) {
        err << "vesk-input replay: the \"replay\" input system is not available\n";
        return kUsageOrIoError;
    }
    player->setTrace(std::move(trace));
    registerActionsFromHeader(opened[0], err);
    Session session(*system, events, out);
    if (phases) session.showPhases();
    const LoadResult loaded = session.loadBindings(opened[0]);
    if (!loaded) {
        err << bindingFile << ": " << bindingFileStatusText(loaded.report.status) << '\n';
        return kUsageOrIoError;
    }
    const LoadReport& report = loaded.report;
    reportUnbound(opened[0], err, bindingFile);
    FrameBytes bytes(schema);
    // One frame more than the trace: the frame after it, in which everything is let go.
    for (std::size_t frame = 1;; ++frame) {
        const bool last = player->finished();
        system->update();
        session.frame(frame, player->getFrameStep());
        if (!schemaFile.empty()) bytes.frame(frame, session.getMap());
        if (last) break;
    }
    session.finish();
    if (!schemaFile.empty()) bytes.print(out);
    system->shutdown();
    if (report.bindings > 0) return kSuccess;
    err << bindingFile << ": no line binds anything (" << report.summary() << ")\n";
    return kFindings;
}

}  // namespace vesk_tool
