// plugins/replay/src/trace.cpp
// Reading and writing device traces.
#include <vesk/input/replay.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string_view>

#include <vesk/base/string_util.h>

#include <vesk/input/binding_file.h>
#include <vesk/input/controls.h>

namespace vesk {
namespace input {
namespace replay {
namespace {

constexpr unsigned long kMaxRepeat = 1000000;

// Trace text in a message, escaped as the writer escapes it.
std::string quote(std::string_view text) { return "\"" + escapeText(text) + "\""; }

// The byte of a "\xNN" escape's two hexadecimal digits.
char hexByte(std::string_view digits) {
    unsigned int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.size() != 2 || error != std::errc() || end != digits.data() + 2)
        throw std::string("\\x in text takes two hexadecimal digits");
    return static_cast<char>(value);
}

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
        if (i == line.size() || line[i] != '=') throw quote(field.name) + " is not a field (write name=value)";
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
                    case 'x':
                        field.value += hexByte(line.substr(i + 1, 2));
                        i += 2;
                        break;
                    default:
                        throw "unknown escape " + quote(std::string("\\") + line[i]) + " in text";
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
        throw quote(text) + " is not a " + what;
    return value;
}

float parseFloat(const std::string& text) {
    // strtof, not from_chars: libstdc++ 12 has no floating-point from_chars on every target.
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value))
        throw quote(text) + " is not a number";
    return value;
}

double parseStep(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value) || value < 0.0)
        throw "step= takes a time in seconds, 0 or more, not " + quote(text);
    return value;
}

KeyCode parseKey(const std::string& text) {
    if (!text.empty() && text[0] >= '0' && text[0] <= '9')
        return static_cast<KeyCode>(parseUnsigned(text, 255, "key code (0 to 255)"));
    const KeyCode code = keyFromName(text);
    if (code == KC_UNASSIGNED) throw "unknown key " + quote(text);
    return code;
}

// A gamepad control by its binding-file name; throws unless it is of `kind`.
Control parsePadControl(const std::string& name, ControlKind kind, const char* what) {
    const Control control = controlFromName(name);
    if (control.kind != kind) throw "unknown gamepad " + std::string(what) + " " + quote(name);
    return control;
}

// "name:value" pairs of pad_axes=.
std::pair<unsigned int, float> parsePadAxis(const std::string& item) {
    const std::size_t colon = item.rfind(':');
    if (colon == std::string::npos) throw "pad_axes= takes name:value pairs, not " + quote(item);
    const Control axis = parsePadControl(item.substr(0, colon), CTL_GAMEPAD_AXIS, "axis");
    const float value = parseFloat(item.substr(colon + 1));
    if (value < -1.0f || value > 1.0f) throw quote(item) + ": an axis runs from -1 to 1";
    return {static_cast<unsigned int>(axis.index), value};
}

// Each of `items` once: two values for one axis or hat contradict each other.
template <typename T>
void requireUnique(const std::vector<std::pair<unsigned int, T>>& items, const char* field) {
    for (std::size_t i = 1; i < items.size(); ++i)
        if (items[i].first == items[i - 1].first) throw std::string(field) + " names one control twice";
}

bool holdsNothing(const TraceFrame& frame) {
    return !frame.mouseGiven && !frame.stepGiven && frame.keys.empty() && frame.buttons.empty() && frame.text.empty() &&
           frame.padButtons.empty() && frame.padAxes.empty() && frame.padHats.empty() && !frame.padTypeGiven &&
           !frame.padGyroGiven && !frame.padAccelerationGiven;
}

template <typename T>
void sortUnique(std::vector<T>& items) {
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
}

// "x,y,z" of a motion field.
vesk::math::Vector3 parseMotion(const std::string& value, const char* field, float limit) {
    const std::vector<std::string> parts = splitList(value);
    if (parts.size() != 3) throw std::string(field) + " takes x,y,z";
    return motionReading({parseFloat(parts[0]), parseFloat(parts[1]), parseFloat(parts[2])}, limit);
}

// Applies one line to the frames: throws the reason when it is malformed; adds to `warnings` what
// it plays without.
void parseLine(std::string_view text, std::size_t lineNumber, std::vector<TraceFrame>& frames,
               std::vector<std::string>& warnings) {
    TraceFrame frame;
    frame.line = lineNumber;
    unsigned long repeat = 1;
    std::vector<std::string> seen;
    for (const Field& field : splitFields(text)) {
        if (std::find(seen.begin(), seen.end(), field.name) != seen.end()) throw quote(field.name) + " is given twice";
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
        } else if (field.name == "pad_buttons") {
            for (const std::string& name : splitList(field.value))
                frame.padButtons.push_back(parsePadControl(name, CTL_GAMEPAD_BUTTON, "button").index);
            sortUnique(frame.padButtons);
        } else if (field.name == "pad_axes") {
            for (const std::string& item : splitList(field.value)) {
                const auto axis = parsePadAxis(item);
                if (axis.second != 0.0f) frame.padAxes.push_back(axis);
            }
            sortUnique(frame.padAxes);
            requireUnique(frame.padAxes, "pad_axes=");
        } else if (field.name == "pad_hats") {
            for (const std::string& name : splitList(field.value)) {
                const Control hat = parsePadControl(name, CTL_GAMEPAD_HAT, "hat");
                frame.padHats.emplace_back(hat.index, static_cast<unsigned short>(hat.direction));
            }
            sortUnique(frame.padHats);
            requireUnique(frame.padHats, "pad_hats=");
        } else if (field.name == "step") {
            frame.stepGiven = true;
            frame.step = parseStep(field.value);
        } else if (field.name == "pad_type") {
            frame.padTypeGiven = padTypeFromName(field.value, frame.padType);
            if (!frame.padTypeGiven)
                warnings.push_back("line " + std::to_string(lineNumber) + ": unknown pad type " + quote(field.value) +
                                   ": the pad keeps its type");
        } else if (field.name == "pad_gyro") {
            frame.padGyroGiven = true;
            frame.padGyro = parseMotion(field.value, "pad_gyro=", PadMotion::kMaxAngularRate);
        } else if (field.name == "pad_accel") {
            frame.padAccelerationGiven = true;
            frame.padAcceleration = parseMotion(field.value, "pad_accel=", PadMotion::kMaxAcceleration);
        } else if (field.name == "frames") {
            repeat = parseUnsigned(field.value, kMaxRepeat, "frame count (1 to 1000000)");
            if (repeat == 0) throw std::string("frames= must be at least 1");
        } else {
            throw "unknown field " + quote(field.name) +
                " (keys, mouse, buttons, text, frames, pad_buttons, pad_axes, pad_hats, step, pad_type, pad_gyro, "
                "pad_accel)";
        }
    }
    if (seen.empty()) return;
    if (seen.size() > 1 && std::find(seen.begin(), seen.end(), "idle") != seen.end() && !holdsNothing(frame))
        throw std::string("an idle frame holds nothing");
    frame.repeat = repeat;
    frames.push_back(std::move(frame));
}

// The shortest form that reads back as the same number: "0.1234567", "16777215", "1e+20".
template <typename Number>
std::string formatNumber(Number value) {
    char buffer[32];
    const auto result = std::to_chars(std::begin(buffer), std::end(buffer), value);
    return std::string(buffer, result.ptr);
}

// The length of the well-formed UTF-8 sequence at the start of `text` (Unicode's table 3-7), 0
// when it starts with none.
std::size_t sequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const auto within = [&](std::size_t i, unsigned int low, unsigned int high) {
        return byte(i) >= low && byte(i) <= high;
    };
    const unsigned int lead = byte(0);
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return within(1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned int low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        return within(1, low, high) && within(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned int low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
        return within(1, low, high) && within(2, 0x80, 0xBF) && within(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

void appendHex(std::string& out, char c) {
    static const char kDigits[] = "0123456789abcdef";
    const auto value = static_cast<unsigned char>(c);
    out += "\\x";
    out += kDigits[value >> 4];
    out += kDigits[value & 0xF];
}

// Adds "name=a,b" for the names that are not empty, if any, and empties `names`.
void addList(std::vector<std::string>& fields, const char* field, std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names)
        if (!name.empty()) list += (list.empty() ? "" : ",") + name;
    if (!list.empty()) fields.push_back(field + list);
    names.clear();
}

}  // namespace

// A trigger's fixed name is that of its positive half: nothing pulls it below 0.
std::string padAxisName(unsigned int axis) {
    const int index = static_cast<int>(axis);
    const std::string whole = controlName({CTL_GAMEPAD_AXIS, index, AXD_ANY});
    const std::string positive = controlName({CTL_GAMEPAD_AXIS, index, AXD_POSITIVE});
    const auto numbered = [](const std::string& name) { return name.rfind("pad_axis_", 0) == 0; };
    return numbered(whole) && !positive.empty() && !numbered(positive) ? positive : whole;
}

std::string escapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const char c = text.front();
        const std::size_t length = sequenceLength(text);
        // U+0080 to U+009F are control characters too: some terminals act on them.
        const bool control = length == 0 || (length == 1 && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)) ||
                             (length == 2 && c == '\xC2' && static_cast<unsigned char>(text[1]) < 0xA0);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (control) {
            for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i) appendHex(out, text[i]);
        } else {
            out.append(text.substr(0, length));
        }
        text.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return out;
}

bool TraceFrame::operator==(const TraceFrame& other) const {
    return sameState(other) && text == other.text && repeat == other.repeat;
}

bool TraceFrame::sameState(const TraceFrame& other) const {
    return keys == other.keys && mouseGiven == other.mouseGiven && (!mouseGiven || mouse == other.mouse) &&
           buttons == other.buttons && padButtons == other.padButtons && padAxes == other.padAxes &&
           padHats == other.padHats && stepGiven == other.stepGiven && (!stepGiven || step == other.step) &&
           padTypeGiven == other.padTypeGiven && (!padTypeGiven || padType == other.padType) &&
           padGyroGiven == other.padGyroGiven && (!padGyroGiven || padGyro == other.padGyro) &&
           padAccelerationGiven == other.padAccelerationGiven &&
           (!padAccelerationGiven || padAcceleration == other.padAcceleration);
}

bool Trace::parse(std::istream& in, std::string& error) {
    frames.clear();
    warnings.clear();
    // Lines are split as in binding files, so that an editor's byte-order mark or old Mac line
    // ends mean the same in both.
    try {
        const bool read = forEachFileLine(in, [this](std::string_view line, std::size_t number) {
            const std::string_view text = StringUtil::trimmed(line);
            if (text.empty() || text.front() == '#') return;
            try {
                parseLine(text, number, frames, warnings);
            } catch (const std::string& reason) {
                throw "line " + std::to_string(number) + ": " + reason;
            }
        });
        if (!read) {
            error = "read error";
            return false;
        }
    } catch (const std::string& reason) {
        error = reason;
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
    std::vector<std::string> fields, names;
    for (KeyCode key : frame.keys) {
        const std::string_view name = keyName(key);
        names.push_back(name.empty() ? std::to_string(key) : std::string(name));
    }
    addList(fields, "keys=", names);
    if (frame.mouseGiven)
        fields.push_back("mouse=" + formatNumber(frame.mouse.x) + "," + formatNumber(frame.mouse.y) + "," +
                         formatNumber(frame.mouse.z));
    for (unsigned int button : frame.buttons) names.push_back(std::to_string(button));
    addList(fields, "buttons=", names);
    // Controls without a name (indices past 255, hats in no direction) cannot be written.
    for (unsigned int button : frame.padButtons)
        names.push_back(controlName({CTL_GAMEPAD_BUTTON, static_cast<int>(button), 0}));
    addList(fields, "pad_buttons=", names);
    for (const auto& [axis, value] : frame.padAxes) {
        const std::string name = padAxisName(axis);
        names.push_back(name.empty() ? name : name + ":" + formatNumber(value));
    }
    addList(fields, "pad_axes=", names);
    for (const auto& [hat, direction] : frame.padHats)
        names.push_back(controlName({CTL_GAMEPAD_HAT, static_cast<int>(hat), direction}));
    addList(fields, "pad_hats=", names);
    if (frame.stepGiven) fields.push_back("step=" + formatNumber(frame.step));
    if (frame.padTypeGiven) fields.push_back("pad_type=" + std::string(padTypeName(frame.padType)));
    const auto motion = [&fields](const char* field, const vesk::math::Vector3& v) {
        fields.push_back(field + formatNumber(v.x) + "," + formatNumber(v.y) + "," + formatNumber(v.z));
    };
    if (frame.padGyroGiven) motion("pad_gyro=", frame.padGyro);
    if (frame.padAccelerationGiven) motion("pad_accel=", frame.padAcceleration);
    if (!frame.text.empty()) fields.push_back("text=\"" + escapeText(frame.text) + "\"");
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
    out << "# vesk-input trace: one line per frame; keys= mouse=x,y,wheel buttons= pad_buttons= "
           "pad_axes=name:value pad_hats= text=\"\" frames=N\n";
    for (std::size_t i = 0; i < frames.size();) {
        // A frame of no frames plays nothing, its text included.
        if (frames[i].repeat == 0) {
            ++i;
            continue;
        }
        // A repeat carries its text in its first frame only, so only text-free frames fold in.
        const TraceFrame& first = frames[i];
        std::size_t run = first.repeat;
        for (++i; i < frames.size() && frames[i].text.empty() && frames[i].sameState(first); ++i)
            run += frames[i].repeat;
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
