// The action frame schema of a game's online play, read from a file: what `vesk-input schema`
// prints the hash of, and what `vesk-input replay --frame-bytes` encodes each frame with.
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <vesk/input/input.h>

#include "commands.h"
#include "guarded_file.h"

namespace vesk_tool {

using namespace vesk::input;

namespace {

const char* const kUsage =
    "usage: vesk-input schema SCHEMA\n"
    "\n"
    "Reads SCHEMA, the actions a game's action frames carry, in order, one a line:\n"
    "\n"
    "    NAME NUMBER KIND [timed]\n"
    "\n"
    "with the action's name and number as the game gives them, KIND one of button, axis, 2d, 3d,\n"
    "and \"timed\" for an action bound to holds, taps, multi-taps or combos; a line \"values exact\"\n"
    "carries values as 32-bit floats instead of 16 bits. Blank lines and \"#\" comments are\n"
    "skipped. Prints the schema's hash, which both ends of an online game compare, and its frame\n"
    "sizes, so that a game checks in CI that its schema has not changed unnoticed.\n"
    "\n"
    "Exit status: 0 read; 2 usage error, a file that cannot be read or a line that breaks the rule.\n";

bool kindOf(const std::string& word, ActionFrameKind& kind) {
    static const std::pair<const char*, ActionFrameKind> kKinds[] = {
        {"button", AFK_BUTTON}, {"axis", AFK_AXIS}, {"2d", AFK_2D}, {"3d", AFK_3D}};
    for (const auto& [name, value] : kKinds) {
        if (word != name) continue;
        kind = value;
        return true;
    }
    return false;
}

}  // namespace

bool loadSchemaFile(const std::string& fileName, ActionFrameSchema& out, std::ostream& err) {
    // Opened as binding files are: a line of /dev/zero would grow without end.
    std::ifstream in;
    if (const Result opened = detail::openGuardedFile(fileName, in); !opened) {
        err << fileName << ": cannot read the file";
        if (opened.kind == RK_DIRECTORY || opened.kind == RK_DEVICE) err << ": " << opened.message;
        err << "\n";
        return false;
    }
    std::vector<ActionFrameAction> actions;
    ActionFrameValues values = AFV_QUANTISED;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t hash = line.find('#');
        std::istringstream words(line.substr(0, hash));
        std::vector<std::string> fields;
        for (std::string word; words >> word;) fields.push_back(word);
        if (fields.empty()) continue;
        if (fields.size() == 2 && fields[0] == "values" && (fields[1] == "exact" || fields[1] == "quantised")) {
            values = fields[1] == "exact" ? AFV_EXACT : AFV_QUANTISED;
            continue;
        }
        ActionFrameKind kind = AFK_BUTTON;
        unsigned long id = 0;
        std::size_t used = 0;
        bool ok = (fields.size() == 3 || (fields.size() == 4 && fields[3] == "timed")) && kindOf(fields[2], kind);
        try {
            id = ok ? std::stoul(fields[1], &used) : 0;
        } catch (const std::exception&) {
            ok = false;
        }
        if (!ok || used != fields[1].size() || id > 0xFFFFFFFFUL) {
            err << fileName << ":" << number << ": not \"NAME NUMBER KIND [timed]\"\n";
            return false;
        }
        actions.push_back({ActionId(static_cast<unsigned int>(id), fields[0]), kind, fields.size() == 4});
    }
    out = ActionFrameSchema(actions, values);
    if (out.getActions().size() != actions.size()) {
        err << fileName << ": an action is listed twice, or past " << ActionFrameSchema::kMaxActions << '\n';
        return false;
    }
    return true;
}

int schema(const Arguments& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return kSuccess;
    }
    if (args.size() != 1 || (args[0].size() > 1 && args[0][0] == '-')) {
        err << "vesk-input schema: give one schema file\n" << kUsage;
        return kUsageOrIoError;
    }
    ActionFrameSchema schema;
    if (!loadSchemaFile(args[0], schema, err)) return kUsageOrIoError;
    std::ostringstream hash;
    hash << "0x" << std::hex << std::setw(8) << std::setfill('0') << schema.getHash();
    const ActionFrame quiet = schema.makeFrame();
    std::vector<std::uint8_t> quietBytes;
    schema.encodeDelta(quiet, &quiet, quietBytes);
    out << "hash " << hash.str() << '\n'
        << "actions " << schema.getActions().size() << ", values "
        << (schema.getValues() == AFV_EXACT ? "exact" : "quantised") << '\n'
        << "fixed frame " << schema.getFixedSize() << " bytes, delta frame at most " << schema.getMaxDeltaSize()
        << " bytes, a quiet delta frame " << quietBytes.size() << " byte" << (quietBytes.size() == 1 ? "" : "s")
        << '\n';
    return kSuccess;
}

}  // namespace vesk_tool
