// plugins/replay/src/trace.cpp
// Reading and writing device traces.
#include <vesk/input/replay.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <string_view>

#include <vesk/base/string_util.h>

#include "actions/key_names.h"

namespace vesk {
namespace input {
namespace replay {
namespace {

constexpr unsigned long kMaxRepeat = 1000000;

// A line's fields: whitespace-separated `name=value` words, where a value in double quotes may
// hold blanks and escapes. Throws `std::string` with the reason on a malformed line.
struct Field {
    std::string name;
    std::string value;
    bool quoted = false;
};

std::vector<Field> splitFields(std::string_view line) {
    std::vector<Field> fields;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && StringUtil::isBlank(line[i])) ++i;
        if (i == line.size() || line[i] == '#') return fields;  // the rest of the line is a comment
        Field field;
        while (i < line.size() && line[i] != '=' && !StringUtil::isBlank(line[i])) field.name += line[i++];
        if (field.name == "idle") {
            fields.push_back(field);
            continue;
        }
        if (i == line.size() || line[i] != '=') throw "\"" + field.name + "\" is not a field (write name=value)";
        ++i;
        if (i < line.size() && line[i] == '"') {
            field.quoted = true;
            for (++i;; ++i) {
                if (i == line.size()) throw std::string("unterminated text: a closing \" is missing");
                if (line[i] == '"') break;
                if (line[i] != '\\') {
                    field.value += line[i];
                    continue;
                }
                if (++i == line.size()) throw std::string("unterminated text: a closing \" is missing");
                switch (line[i]) {
                    case 'n':
                        field.value += '\n';
                        break;
                    case 't':
                        field.value += '\t';
                        break;
                    case '\\':
                        field.value += '\\';
                        break;
                    case '"':
                        field.value += '"';
                        break;
                    default:
                        throw std::string("unknown escape \\") + line[i] + " in text";
                }
            }
            ++i;
            if (i < line.size() && !StringUtil::isBlank(line[i]))
                throw std::string("a blank must follow the closing \"");
        } else {
            while (i < line.size() && !StringUtil::isBlank(line[i])) field.value += line[i++];
        }
        fields.push_back(std::move(field));
    }
}

std::vector<std::string> splitList(const std::string& value) {
    std::vector<std::string> items;
    std::string item;
    std::istringstream in(value);
    while (std::getline(in, item, ',')) items.push_back(item);
    if (!value.empty() && value.back() == ',') items.emplace_back();
    return items;
}

unsigned long parseUnsigned(const std::string& text, unsigned long max, const char* what) {
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > max)
        throw std::string("\"") + text + "\" is not a " + what;
    return value;
}

float parseFloat(const std::string& text) {
    // strtof, not from_chars: libstdc++ 12 has no floating-point from_chars on every target.
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value))
        throw "\"" + text + "\" is not a number";
    return value;
}

KeyCode parseKey(const std::string& text) {
    if (!text.empty() && text[0] >= '0' && text[0] <= '9')
        return static_cast<KeyCode>(parseUnsigned(text, 255, "key code (0 to 255)"));
    KeyCode code;
    if (!detail::findKeyCode(StringUtil::toLowerCase(text), code)) throw "unknown key \"" + text + "\"";
    return code;
}

template <typename T>
void sortUnique(std::vector<T>& items) {
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
}

// Applies one line to the frames: throws the reason when it is malformed.
void parseLine(std::string_view text, std::size_t lineNumber, std::vector<TraceFrame>& frames) {
    TraceFrame frame;
    frame.line = lineNumber;
    unsigned long repeat = 1;
    std::vector<std::string> seen;
    for (const Field& field : splitFields(text)) {
        if (std::find(seen.begin(), seen.end(), field.name) != seen.end())
            throw "\"" + field.name + "\" is given twice";
        seen.push_back(field.name);
        if (field.name == "idle") {
            continue;
        } else if (field.name == "keys") {
            for (const std::string& key : splitList(field.value)) frame.keys.push_back(parseKey(key));
            sortUnique(frame.keys);
        } else if (field.name == "mouse") {
            const std::vector<std::string> parts = splitList(field.value);
            if (parts.size() != 2 && parts.size() != 3) throw std::string("mouse= takes x,y or x,y,wheel");
            frame.mouseGiven = true;
            frame.mouse = {parseFloat(parts[0]), parseFloat(parts[1]), parts.size() == 3 ? parseFloat(parts[2]) : 0.0f};
        } else if (field.name == "buttons") {
            for (const std::string& button : splitList(field.value))
                frame.buttons.push_back(static_cast<unsigned int>(parseUnsigned(button, 4, "mouse button (0 to 4)")));
            sortUnique(frame.buttons);
        } else if (field.name == "text") {
            if (!field.quoted) throw std::string("text= takes a quoted string, as in text=\"hi\"");
            frame.text = field.value;
        } else if (field.name == "frames") {
            repeat = parseUnsigned(field.value, kMaxRepeat, "frame count (1 to 1000000)");
            if (repeat == 0) throw std::string("frames= must be at least 1");
        } else {
            throw "unknown field \"" + field.name + "\" (keys, mouse, buttons, text, frames)";
        }
    }
    if (seen.empty()) return;
    if (seen.size() > 1 && std::find(seen.begin(), seen.end(), "idle") != seen.end() &&
        (frame.mouseGiven || !frame.keys.empty() || !frame.buttons.empty() || !frame.text.empty()))
        throw std::string("an idle frame holds nothing");
    frame.repeat = repeat;
    frames.push_back(std::move(frame));
}

std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string formatNumber(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

bool TraceFrame::operator==(const TraceFrame& other) const {
    return sameState(other) && text == other.text && repeat == other.repeat;
}

bool TraceFrame::sameState(const TraceFrame& other) const {
    return keys == other.keys && mouseGiven == other.mouseGiven && (!mouseGiven || mouse == other.mouse) &&
           buttons == other.buttons;
}

bool Trace::parse(std::istream& in, std::string& error) {
    frames.clear();
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string_view text = StringUtil::trimmed(line);
        if (text.empty() || text.front() == '#') continue;
        try {
            parseLine(text, number, frames);
        } catch (const std::string& reason) {
            error = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
    }
    if (in.bad()) {
        error = "read error";
        return false;
    }
    return true;
}

bool Trace::load(const std::string& fileName, std::string& error) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in.is_open()) {
        frames.clear();
        error = "cannot open the file";
        return false;
    }
    return parse(in, error);
}

std::string Trace::formatFrame(const TraceFrame& frame) {
    std::vector<std::string> fields;
    if (!frame.keys.empty()) {
        std::string keys = "keys=";
        for (std::size_t i = 0; i < frame.keys.size(); ++i) {
            const std::string_view name = detail::keyNameOf(frame.keys[i]);
            keys += (i ? "," : "") + (name.empty() ? std::to_string(frame.keys[i]) : std::string(name));
        }
        fields.push_back(keys);
    }
    if (frame.mouseGiven)
        fields.push_back("mouse=" + formatNumber(frame.mouse.x) + "," + formatNumber(frame.mouse.y) + "," +
                         formatNumber(frame.mouse.z));
    if (!frame.buttons.empty()) {
        std::string buttons = "buttons=";
        for (std::size_t i = 0; i < frame.buttons.size(); ++i)
            buttons += (i ? "," : "") + std::to_string(frame.buttons[i]);
        fields.push_back(buttons);
    }
    if (!frame.text.empty()) fields.push_back("text=\"" + escape(frame.text) + "\"");
    if (fields.empty()) return "idle";
    std::string line;
    for (const std::string& field : fields) line += (line.empty() ? "" : " ") + field;
    return line;
}

void Trace::append(const TraceFrame& frame) {
    if (frame.repeat == 0) return;
    if (!frames.empty() && frame.text.empty() && frames.back().sameState(frame)) {
        frames.back().repeat += frame.repeat;
        return;
    }
    frames.push_back(frame);
}

std::size_t Trace::frameCount() const {
    std::size_t count = 0;
    for (const TraceFrame& frame : frames) count += frame.repeat;
    return count;
}

void Trace::write(std::ostream& out) const {
    out << "# vesk-input trace: one line per frame; keys= mouse=x,y,wheel buttons= text=\"\" frames=N\n";
    for (std::size_t i = 0; i < frames.size();) {
        // A repeat carries its text in its first frame only, so only text-free frames fold in.
        const TraceFrame& first = frames[i];
        std::size_t run = first.repeat;
        for (++i; i < frames.size() && frames[i].text.empty() && frames[i].sameState(first); ++i)
            run += frames[i].repeat;
        if (run == 0) continue;
        std::string line = formatFrame(first);
        for (TraceFrame rest = first; run > 0; line = formatFrame(rest)) {
            const std::size_t part = std::min<std::size_t>(run, kMaxRepeat);
            out << line;
            if (part > 1) out << " frames=" << part;
            out << '\n';
            run -= part;
            rest.text.clear();
        }
    }
}

}  // namespace replay
}  // namespace input
}  // namespace vesk
