// Reading and writing device traces.
#include <vesk/input/replay.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string_view>
#include <utility>

#include <vesk/base/string_util.h>

#include <vesk/input/binding_file.h>
#include <vesk/input/controls.h>
#include <vesk/input/result.h>

#include "guarded_file.h"
#include "trace_pads.h"

namespace vesk {
namespace input {
namespace replay {
namespace {

// Turns trace text into frames and frames back into text. `Trace::parse` hands lines to
// `parseLine`, which splits a line into fields, converts them and appends one `TraceFrame`, while
// a single `PadPresence` follows the pads across the lines. Malformed input travels as a thrown
// `std::string`, which `parse` turns into an error that names the line. `Trace::write` goes the
// other way through `formatFrame`, folding equal neighbours and cutting a run at `kMaxRepeat`, the
// largest count the reader takes in frames=. A spelling changed on one side needs its match on the
// other.
constexpr unsigned long kMaxRepeat = 1000000;

// Trace text in a message, escaped as the writer escapes it.
std::string quote(std::string_view text) { return "\"" + escapeText(text) + "\""; }

// The byte of a "\xNN" escape's two hexadecimal digits.
char hexByte(std::string_view digits) {
    unsigned int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // The size check catches a line that ends inside the escape, the `end` check a second
    // character that is no digit: "4g" stops after one digit.
    if (digits.size() != 2 || error != std::errc() || end != digits.data() + 2)
        throw std::string("\\x in text takes two hexadecimal digits");
    // The result is one raw byte, so a multi-byte character takes one escape for each of its
    // bytes.
    return static_cast<char>(value);
}

// A line's fields: whitespace-separated `name=value` words, where a value in double quotes may
// hold blanks and escapes. Throws `std::string` with the reason on a malformed line.
struct Field {
    std::string name;
    std::string value;
    // Tells text="" from a bare text=, which look alike in `value`; `parseLine` refuses the
    // second.
    bool quoted = false;
};

// Scans the line once with `i`, which each step leaves just past what it consumed. Names are not
// checked here, so an unknown or repeated one is left to `parseLine`.
std::vector<Field> splitFields(std::string_view line) {
    std::vector<Field> fields;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && StringUtil::isBlank(line[i])) ++i;
        // A # opens a comment only where a field could start; inside a value, as in keys=a#b, it
        // belongs to the value.
        if (i == line.size() || line[i] == '#') return fields;  // the rest of the line is a comment
        Field field;
        while (i < line.size() && line[i] != '=' && !StringUtil::isBlank(line[i])) field.name += line[i++];
        // The one word that takes no value. A "=" straight after it would start the next field,
        // with an empty name, which `parseLine` rejects as unknown.
        if (field.name == "idle") {
            fields.push_back(field);
            continue;
        }
        if (i == line.size() || line[i] != '=') throw quote(field.name) + " is not a field (write name=value)";
        ++i;
        if (i < line.size() && line[i] == '"') {
            field.quoted = true;
            // `i` stays on the last character consumed, and the loop's own ++i moves past it. The
            // loop ends by break only at the closing quote; running out of line throws.
            for (++i;; ++i) {
                if (i == line.size()) throw std::string("unterminated text: a closing \" is missing");
                if (line[i] == '"') break;
                if (line[i] != '\\') {
                    field.value += line[i];
                    continue;
                }
                // A backslash as the last character leaves nothing to escape, so it counts as a
                // missing closing quote.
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
                        // `substr` may return fewer than two characters near the end of the line,
                        // which `hexByte` rejects. `i` still points at the x here, so skipping two
                        // lands on the second digit.
                        field.value += hexByte(line.substr(i + 1, 2));
                        i += 2;
                        break;
                    default:
                        throw "unknown escape " + quote(std::string("\\") + line[i]) + " in text";
                }
            }
            // Steps over the closing quote. Without the check that follows, text="a"keys=b would
            // read as two fields.
            ++i;
            if (i < line.size() && !StringUtil::isBlank(line[i]))
                throw std::string("a blank must follow the closing \"");
        } else {
            while (i < line.size() && !StringUtil::isBlank(line[i])) field.value += line[i++];
        }
        fields.push_back(std::move(field));
    }
}

// An empty value gives an empty list, so keys= is accepted and holds no key. Empty items inside
// are kept for the caller to judge: "a,,b" gives three items.
std::vector<std::string> splitList(const std::string& value) {
    std::vector<std::string> items;
    std::string item;
    std::istringstream in(value);
    while (std::getline(in, item, ',')) items.push_back(item);
    // `getline` reports no item after a final comma, so "a,b," would pass as two. Adding the empty
    // third lets the caller see the stray comma.
    if (!value.empty() && value.back() == ',') items.emplace_back();
    return items;
}

// Takes plain decimal digits only: `from_chars` accepts no sign or leading blank for an unsigned
// type, and reports overflow as an error. `what` ends the message and spells out the range by
// hand, so it must change along with `max`.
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
    // Out-of-range input comes back as infinity, and the words "inf" and "nan" are read as numbers
    // too, so the finite check refuses all three. Empty text needs its own check: `end` would
    // equal the start, which is also the end.
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value))
        throw quote(text) + " is not a number";
    return value;
}

// Reads like `parseFloat` but keeps double precision, and turns down negative times.
double parseStep(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value) || value < 0.0)
        throw "step= takes a time in seconds, 0 or more, not " + quote(text);
    return value;
}

KeyCode parseKey(const std::string& text) {
    // A leading digit means a key code, not a name: "30" is code 30 and "300" is refused.
    // `formatFrame` writes keys without a name this way, so they read back.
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

// Each of `items` once: two values for one axis or hat contradict each other.
template <typename T>
void requireUnique(const std::vector<std::pair<unsigned int, T>>& items, const char* field) {
    // Compares neighbours only, so `items` must be sorted. Callers run `sortUnique` first, which
    // also removes exact repeats: one axis given as 0.5 twice passes, while 0.5 and 0.7 for the
    // same axis throws.
    for (std::size_t i = 1; i < items.size(); ++i)
        if (items[i].first == items[i - 1].first) throw std::string(field) + " names one control twice";
}

bool holdsNothing(const TraceFrame& frame) {
    if (frame.mouseCounts != vesk::math::Vector3::kZero || !frame.touches.empty() || !frame.touchTaps.empty())
        return false;
    return !frame.mouseGiven && !frame.stepGiven && frame.keys.empty() && frame.buttons.empty() && frame.text.empty() &&
           frame.padButtons.empty() && frame.padAxes.empty() && frame.padHats.empty() && !frame.padTypeGiven &&
           !frame.padGyroGiven && !frame.padAccelerationGiven && frame.pads.empty() && frame.padsLeaving.empty() &&
           frame.padsArriving.empty();
}

template <typename T>
void sortUnique(std::vector<T>& items) {
    // `std::unique` drops only adjacent repeats, hence the sort. The fixed order also lets frames
    // compare equal whatever order the line named things in.
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
}

// One component of a sensor reading: any number, infinite or past a float's range too, to be
// cleaned and clamped as the pad plays it. A number past a float's range is huge, not infinite.
float parseReading(const std::string& text, float limit) {
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || std::isnan(value)) throw quote(text) + " is not a number";
    if (errno == ERANGE && std::isinf(value)) return std::copysign(limit, value);
    return value;
}

// "x,y,z" of a motion field, as `PadMotion` gives it.
vesk::math::Vector3 parseMotion(const std::string& value, const char* field, float limit) {
    const std::vector<std::string> parts = splitList(value);
    if (parts.size() != 3) throw std::string(field) + " takes x,y,z";
    return motionReading({parseReading(parts[0], limit), parseReading(parts[1], limit), parseReading(parts[2], limit)},
                         limit);
}

// A new part needs its own branch in `parsePadPart`, whose last branch takes whatever is left as
// "accel".
const char* const kPadParts[] = {"buttons", "axes", "hats", "type", "gyro", "accel"};

// A pad's field, "pad_buttons" (pad 0) or "pad2_buttons": its pad and its part ("buttons");
// false for a name that is no pad's field.
bool splitPadField(const std::string& name, std::size_t& pad, std::string& part) {
    // `rfind` from position 0 tests for the prefix only. For "pad12_axes" the underscore is at 5,
    // so the digits are the two characters from position 3, "12", and the part is "axes".
    if (name.rfind("pad", 0) != 0) return false;
    const std::size_t underscore = name.find('_');
    const std::string digits = name.substr(3, underscore == std::string::npos ? 0 : underscore - 3);
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (underscore == std::string::npos || !std::all_of(digits.begin(), digits.end(), digit)) return false;
    part = name.substr(underscore + 1);
    // "pad_leaves" and "pad_arrives" have the shape of a pad's field but fail here, which leaves
    // them to `parseLine`.
    if (std::find(std::begin(kPadParts), std::end(kPadParts), part) == std::end(kPadParts)) return false;
    // From here on the name is surely a pad's field, so a number that is too high throws instead
    // of returning false: "pad40_axes" is reported as a bad pad number, not as an unknown field.
    pad = digits.empty() ? 0 : parseUnsigned(digits, kMaxTracePads - 1, "pad number (0 to 31)");
    return true;
}

// The number written into a field's name: "pad_" for pad 0, "pad2_" for pad 2.
std::string padPrefix(std::size_t pad) { return pad == 0 ? "pad_" : "pad" + std::to_string(pad) + "_"; }

// Reads one part of a pad's state; `where` names the field in messages ("pad_axes=").
void parsePadPart(const std::string& part, const Field& field, TracePad& pad, std::size_t lineNumber,
                  std::vector<std::string>& warnings) {
    const std::string where = field.name + "=";
    if (part == "buttons") {
        for (const std::string& name : splitList(field.value))
            pad.buttons.push_back(parsePadControl(name, CTL_PAD_BUTTON, "button").index);
        sortUnique(pad.buttons);
    } else if (part == "axes") {
        for (const std::string& item : splitList(field.value)) {
            const std::size_t colon = item.rfind(':');
            if (colon == std::string::npos) throw where + " takes name:value pairs, not " + quote(item);
            const Control axis = parsePadControl(item.substr(0, colon), CTL_PAD_AXIS, "axis");
            const float value = parseFloat(item.substr(colon + 1));
            if (value < -1.0f || value > 1.0f) throw quote(item) + ": an axis runs from -1 to 1";
            if (value != 0.0f) pad.axes.emplace_back(static_cast<unsigned int>(axis.index), value);
        }
        sortUnique(pad.axes);
        requireUnique(pad.axes, where.c_str());
    } else if (part == "hats") {
        for (const std::string& name : splitList(field.value)) {
            const Control hat = parsePadControl(name, CTL_PAD_HAT, "hat");
            pad.hats.emplace_back(hat.index, static_cast<unsigned short>(hat.direction));
        }
        sortUnique(pad.hats);
        requireUnique(pad.hats, where.c_str());
    } else if (part == "type") {
        pad.typeGiven = padTypeFromName(field.value, pad.type);
        if (!pad.typeGiven)
            warnings.push_back("line " + std::to_string(lineNumber) + ": unknown pad type " + quote(field.value) +
                               ": the pad keeps its type");
    } else if (part == "gyro") {
        pad.gyroGiven = true;
        pad.gyro = parseMotion(field.value, where.c_str(), PadMotion::kMaxAngularRate);
    } else {
        pad.accelerationGiven = true;
        pad.acceleration = parseMotion(field.value, where.c_str(), PadMotion::kMaxAcceleration);
    }
}

// "id:x:y[:pressure],..." of `touch=` and `touch_taps=`, in the order given, each id once.
std::vector<TraceFinger> parseFingers(const Field& field) {
    std::vector<TraceFinger> fingers;
    const std::string where = field.name + "=";
    for (const std::string& item : splitList(field.value)) {
        std::vector<std::string> parts;
        std::istringstream in(item);
        for (std::string part; std::getline(in, part, ':');) parts.push_back(part);
        if (parts.size() != 3 && parts.size() != 4)
            throw where + " takes id:x:y or id:x:y:pressure, not " + quote(item);
        TraceFinger finger;
        const auto [end, error] = std::from_chars(parts[0].data(), parts[0].data() + parts[0].size(), finger.id);
        if (parts[0].empty() || error != std::errc() || end != parts[0].data() + parts[0].size())
            throw quote(parts[0]) + " is not a finger id";
        finger.x = parseFloat(parts[1]);
        finger.y = parseFloat(parts[2]);
        if (parts.size() == 4) finger.pressure = parseFloat(parts[3]);
        for (const float value : {finger.x, finger.y, finger.pressure})
            if (value < 0.0f || value > 1.0f) throw quote(item) + ": positions and pressure run from 0 to 1";
        for (const TraceFinger& before : fingers)
            if (before.id == finger.id) throw where + " names finger " + parts[0] + " twice";
        fingers.push_back(finger);
    }
    return fingers;
}

std::vector<std::size_t> parsePadList(const std::string& value) {
    std::vector<std::size_t> pads;
    for (const std::string& item : splitList(value))
        pads.push_back(parseUnsigned(item, kMaxTracePads - 1, "pad number (0 to 31)"));
    // Sorted order matters beyond looks: `startsWithPadZero` looks for pad 0 at the front only,
    // and arrivals must be taken in ascending order for `PadPresence`.
    sortUnique(pads);
    return pads;
}

// Pad 0's state lives in the frame's own fields, the others' in `TracePad`s: this trades them.
void swapPadZero(TraceFrame& frame, TracePad& pad) {
    // Being a swap, it works both ways: `parseLine` fills the frame from a `TracePad`,
    // `formatFrame` empties a copy of the frame into one. The pad number is not traded. A new
    // piece of pad state must be added here, or pad 0 would lose it.
    std::swap(frame.padButtons, pad.buttons);
    std::swap(frame.padAxes, pad.axes);
    std::swap(frame.padHats, pad.hats);
    std::swap(frame.padTypeGiven, pad.typeGiven);
    std::swap(frame.padType, pad.type);
    std::swap(frame.padGyroGiven, pad.gyroGiven);
    std::swap(frame.padGyro, pad.gyro);
    std::swap(frame.padAccelerationGiven, pad.accelerationGiven);
    std::swap(frame.padAcceleration, pad.acceleration);
}

// Which pads are plugged in, line by line, so that a trace that plugs a pad in twice, uses one
// that is not there or numbers them out of their order of arrival is told at its line.
class PadPresence {
public:
    // Pad 0 may leave while still kMaybe: leaving proves it was there. Its slot stays behind, so
    // the number remains taken and the pad can come back under it.
    void leave(std::size_t pad) {
        if (pad >= m_here.size() || m_here[pad] == Here::kGone)
            throw "pad " + std::to_string(pad) + " is not plugged in";
        m_here[pad] = Here::kGone;
    }
    void arrive(std::size_t pad) {
        // Pad 0 as kMaybe passes this test: its arrival as the first sign of it means that it was
        // absent at the start.
        if (pad < m_here.size() && m_here[pad] == Here::kYes)
            throw "pad " + std::to_string(pad) + " is plugged in already";
        // The size of `m_here` is the next new number. With pads 0 and 1 known it is 2, so pad 2
        // may arrive while pad 3 throws.
        if (pad > m_here.size())
            throw "pad " + std::to_string(pad) + " arrives before pad " + std::to_string(m_here.size()) +
                ": pads are numbered in the order they first arrive";
        if (pad == m_here.size()) m_here.push_back(Here::kYes);
        m_here[pad] = Here::kYes;
        // Pad 0 was there from the start if another arrives first.
        if (pad > 0 && m_here[0] == Here::kMaybe) m_here[0] = Here::kYes;
    }
    void use(std::size_t pad) {
        // Using pad 0 before anything else is told about it settles that it was there from the
        // start; other pads must have arrived first.
        if (pad < m_here.size() && m_here[pad] == Here::kMaybe) m_here[pad] = Here::kYes;
        if (pad >= m_here.size() || m_here[pad] != Here::kYes)
            throw "pad " + std::to_string(pad) + " is not plugged in (pad_arrives=" + std::to_string(pad) + " first)";
    }

private:
    // kMaybe: pad 0 before anything tells whether it was there from the start.
    enum class Here { kMaybe, kYes, kGone };
    // Indexed by pad number, with one slot for each pad seen so far, gone ones included. Pad 0 has
    // its slot from the beginning.
    std::vector<Here> m_here{Here::kMaybe};
};

// Applies one line to the frames: throws the reason when it is malformed; adds to `warnings` what
// it plays without.
void parseLine(std::string_view text, std::size_t lineNumber, std::vector<TraceFrame>& frames,
               std::vector<std::string>& warnings, PadPresence& presence) {
    TraceFrame frame;
    frame.line = lineNumber;
    unsigned long repeat = 1;
    std::vector<std::string> seen;
    std::vector<TracePad> pads;  // every pad the line names, pad 0 included, ascending
    const auto padOf = [&pads](std::size_t number) -> TracePad& {
        auto at = std::lower_bound(pads.begin(), pads.end(), number,
                                   [](const TracePad& p, std::size_t n) { return p.pad < n; });
        if (at == pads.end() || at->pad != number) {
            at = pads.insert(at, TracePad());
            at->pad = number;
        }
        return *at;
    };
    for (const Field& field : splitFields(text)) {
        std::size_t pad = 0;
        std::string part;
        const bool padField = splitPadField(field.name, pad, part);
        // "pad0_buttons" is "pad_buttons": one of them at most.
        const std::string name = padField ? padPrefix(pad) + part : field.name;
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) throw quote(field.name) + " is given twice";
        seen.push_back(name);
        if (padField) {
            parsePadPart(part, field, padOf(pad), lineNumber, warnings);
        } else if (field.name == "idle") {
            continue;
        } else if (field.name == "keys") {
            for (const std::string& key : splitList(field.value)) frame.keys.push_back(parseKey(key));
            sortUnique(frame.keys);
        } else if (field.name == "mouse") {
            const std::vector<std::string> parts = splitList(field.value);
            if (parts.size() != 2 && parts.size() != 3) throw std::string("mouse= takes x,y or x,y,wheel");
            frame.mouseGiven = true;
            frame.mouse = {parseFloat(parts[0]), parseFloat(parts[1]), parts.size() == 3 ? parseFloat(parts[2]) : 0.0f};
        } else if (field.name == "mouse_counts") {
            const std::vector<std::string> parts = splitList(field.value);
            if (parts.size() != 2) throw std::string("mouse_counts= takes dx,dy");
            frame.mouseCounts = {parseFloat(parts[0]), parseFloat(parts[1]), 0.0f};
        } else if (field.name == "buttons") {
            for (const std::string& button : splitList(field.value))
                frame.buttons.push_back(static_cast<unsigned int>(parseUnsigned(button, 4, "mouse button (0 to 4)")));
            sortUnique(frame.buttons);
        } else if (field.name == "text") {
            if (!field.quoted) throw std::string("text= takes a quoted string, as in text=\"hi\"");
            frame.text = field.value;
        } else if (field.name == "step") {
            frame.stepGiven = true;
            frame.step = parseStep(field.value);
        } else if (field.name == "pad_leaves") {
            frame.padsLeaving = parsePadList(field.value);
        } else if (field.name == "pad_arrives") {
            frame.padsArriving = parsePadList(field.value);
        } else if (field.name == "touch") {
            frame.touches = parseFingers(field);
        } else if (field.name == "touch_taps") {
            frame.touchTaps = parseFingers(field);
        } else if (field.name == "frames") {
            repeat = parseUnsigned(field.value, kMaxRepeat, "frame count (1 to 1000000)");
            if (repeat == 0) throw std::string("frames= must be at least 1");
        } else {
            throw "unknown field " + quote(field.name) +
                " (keys, mouse, buttons, mouse_counts, text, frames, pad_buttons, pad_axes, pad_hats, step, "
                "pad_type, pad_gyro, pad_accel, pad_leaves, pad_arrives, touch, touch_taps, and pad1_buttons and the "
                "like "
                "for pads 1 to 31)";
        }
    }
    if (seen.empty()) return;
    // Those leaving go first, so that a pad pulled out and put back between two frames is one line.
    for (std::size_t pad : frame.padsLeaving) presence.leave(pad);
    for (std::size_t pad : frame.padsArriving) presence.arrive(pad);
    for (TracePad& pad : pads) {
        presence.use(pad.pad);
        if (pad.pad > 0) {
            frame.pads.push_back(std::move(pad));
            continue;
        }
        swapPadZero(frame, pad);
    }
    if (seen.size() > 1 && std::find(seen.begin(), seen.end(), "idle") != seen.end() && !holdsNothing(frame))
        throw std::string("an idle frame holds nothing");
    frame.repeat = repeat;
    frames.push_back(std::move(frame));
}

// The shortest form that reads back as the same number: "0.1234567", "16777215", "1e+20".
template <typename Number>
std::string formatNumber(Number value) {
    // The longest shortest-form double takes 24 characters, as in "-2.2250738585072014e-308", so
    // the conversion always fits and its error code needs no look.
    char buffer[32];
    const auto result = std::to_chars(std::begin(buffer), std::end(buffer), value);
    // `to_chars` writes no terminating zero; the end pointer alone gives the length.
    return std::string(buffer, result.ptr);
}

// The length of the well-formed UTF-8 sequence at the start of `text` (Unicode's table 3-7), 0
// when it starts with none.
std::size_t sequenceLength(std::string_view text) {
    // Past the end this yields 0, which lies below every continuation range, so a sequence cut
    // short counts as malformed without separate length checks.
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const auto within = [&](std::size_t i, unsigned int low, unsigned int high) {
        return byte(i) >= low && byte(i) <= high;
    };
    const unsigned int lead = byte(0);
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return within(1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // The second byte's range narrows for two leads: after 0xE0 anything below 0xA0 would be
        // an overlong form, and after 0xED anything above 0x9F a surrogate.
        const unsigned int low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        return within(1, low, high) && within(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // Same idea for four bytes: below 0x90 after 0xF0 is overlong, and above 0x8F after 0xF4
        // lies beyond U+10FFFF.
        const unsigned int low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
        return within(1, low, high) && within(2, 0x80, 0xBF) && within(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

void appendHex(std::string& out, char c) {
    static const char kDigits[] = "0123456789abcdef";
    // `char` may be signed, and shifting a negative value would give an index outside the digits.
    // As unsigned, byte 0x9f gives 9 and f.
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

// A frame's events happen once, in the first frame of its run: they keep it from folding into the
// frame before.
bool hasEvents(const TraceFrame& frame) {
    return !frame.text.empty() || !frame.padsLeaving.empty() || !frame.padsArriving.empty() || !frame.touchTaps.empty();
}

void addFingers(std::vector<std::string>& fields, const char* name, const std::vector<TraceFinger>& fingers) {
    if (fingers.empty()) return;
    std::string field = name;
    for (const TraceFinger& f : fingers) {
        if (field.back() != '=') field += ',';
        field += std::to_string(f.id) + ":" + formatNumber(f.x) + ":" + formatNumber(f.y);
        if (f.pressure != 1.0f) field += ":" + formatNumber(f.pressure);
    }
    fields.push_back(std::move(field));
}

bool sameMotion(bool given, const vesk::math::Vector3& a, bool otherGiven, const vesk::math::Vector3& b) {
    // Two readings that are not given are equal whatever their vectors hold.
    return given == otherGiven && (!given || a == b);
}

// Adds one pad's controls held, named with `prefix` ("pad_", "pad2_").
void addPadControls(std::vector<std::string>& fields, const std::string& prefix, const TracePad& pad) {
    std::vector<std::string> names;
    // Controls without a name (indices past 255, hats in no direction) cannot be written.
    for (unsigned int button : pad.buttons) names.push_back(controlName({CTL_PAD_BUTTON, static_cast<int>(button), 0}));
    addList(fields, (prefix + "buttons=").c_str(), names);
    for (const auto& [axis, value] : pad.axes) {
        const std::string name = padAxisName(axis);
        names.push_back(name.empty() ? name : name + ":" + formatNumber(value));
    }
    addList(fields, (prefix + "axes=").c_str(), names);
    for (const auto& [hat, direction] : pad.hats)
        names.push_back(controlName({CTL_PAD_HAT, static_cast<int>(hat), direction}));
    addList(fields, (prefix + "hats=").c_str(), names);
}

// Adds one pad's type and motion readings, named with `prefix`.
void addPadReadings(std::vector<std::string>& fields, const std::string& prefix, const TracePad& pad) {
    if (pad.typeGiven) fields.push_back(prefix + "type=" + std::string(padTypeName(pad.type)));
    // As the pad plays them: a frame made in code may hold NaN, infinite or huge readings.
    const auto motion = [&fields](const std::string& field, const vesk::math::Vector3& reading, float limit) {
        const vesk::math::Vector3 v = motionReading(reading, limit);
        fields.push_back(field + formatNumber(v.x) + "," + formatNumber(v.y) + "," + formatNumber(v.z));
    };
    if (pad.gyroGiven) motion(prefix + "gyro=", pad.gyro, PadMotion::kMaxAngularRate);
    if (pad.accelerationGiven) motion(prefix + "accel=", pad.acceleration, PadMotion::kMaxAcceleration);
}

// For pads after 0, which write their fields together; `formatFrame` calls the two halves
// separately for pad 0 to put step= between them.
void addPadFields(std::vector<std::string>& fields, const std::string& prefix, const TracePad& pad) {
    addPadControls(fields, prefix, pad);
    addPadReadings(fields, prefix, pad);
}

void addPadList(std::vector<std::string>& fields, const char* field, const std::vector<std::size_t>& pads) {
    std::vector<std::string> names;
    for (std::size_t pad : pads) names.push_back(std::to_string(pad));
    addList(fields, field, names);
}

}  // namespace

// Whether pad 0 is plugged in before the first frame. Needs the pad lists ascending, as
// `parsePadList` leaves them.
bool startsWithPadZero(const std::vector<TraceFrame>& frames) {
    // As the reader decides it: the first line that tells.
    for (const TraceFrame& frame : frames) {
        const auto names = [](const std::vector<std::size_t>& pads) { return !pads.empty() && pads.front() == 0; };
        // Leaving is looked at before arriving, as `parseLine` applies them: a line with both
        // pad_leaves=0 and pad_arrives=0 means the pad was there.
        if (names(frame.padsLeaving)) return true;
        if (names(frame.padsArriving)) return false;
        // Another pad arriving first, or pad 0 being in use without having arrived, tells that pad
        // 0 was there.
        if (!frame.padsArriving.empty() || !frame.padButtons.empty() || !frame.padAxes.empty() ||
            !frame.padHats.empty() || frame.padTypeGiven || frame.padGyroGiven || frame.padAccelerationGiven)
            return true;
    }
    // No line tells either way, so pad 0 counts as present.
    return true;
}

// A trigger's fixed name is that of its positive half: nothing pulls it below 0.
std::string padAxisName(unsigned int axis) {
    const int index = static_cast<int>(axis);
    const std::string whole = controlName({CTL_PAD_AXIS, index, AXD_ANY});
    const std::string positive = controlName({CTL_PAD_AXIS, index, AXD_POSITIVE});
    const auto numbered = [](const std::string& name) { return name.rfind("pad_axis_", 0) == 0; };
    return numbered(whole) && !positive.empty() && !numbered(positive) ? positive : whole;
}

// Takes one character per round and writes it in a form that `splitFields` turns back into the
// same bytes. Well-formed UTF-8 other than control characters stays readable; a byte that belongs
// to no sequence becomes a \x escape.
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
            // Newline and tab are control characters as well, so they must be tested before the
            // general branch to get their short escapes.
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (control) {
            // A malformed byte has length 0 but still has to be written, hence at least one round.
            // U+0085 has two bytes and comes out as \xc2\x85.
            for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i) appendHex(out, text[i]);
        } else {
            out.append(text.substr(0, length));
        }
        // Takes away at least one byte, without which a malformed byte would loop forever.
        text.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return out;
}

// A type or motion that is not given is left out of the comparison, so leftover values do not make
// two pads differ.
bool TracePad::operator==(const TracePad& other) const {
    return pad == other.pad && buttons == other.buttons && axes == other.axes && hats == other.hats &&
           typeGiven == other.typeGiven && (!typeGiven || type == other.type) &&
           sameMotion(gyroGiven, gyro, other.gyroGiven, other.gyro) &&
           sameMotion(accelerationGiven, acceleration, other.accelerationGiven, other.acceleration);
}

// The pad's number alone does not count as something given.
bool TracePad::given() const {
    return !buttons.empty() || !axes.empty() || !hats.empty() || typeGiven || gyroGiven || accelerationGiven;
}

// Searches `pads` only; for parsed frames pad 0's state is in the frame's own fields and is not
// found here. The pointer leads into `pads`, so changing that vector can leave it dangling.
const TracePad* TraceFrame::findPad(std::size_t pad) const {
    for (const TracePad& state : pads)
        if (state.pad == pad) return &state;
    return nullptr;
}

bool TraceFrame::operator==(const TraceFrame& other) const {
    return sameState(other) && text == other.text && padsLeaving == other.padsLeaving &&
           padsArriving == other.padsArriving && touchTaps == other.touchTaps && repeat == other.repeat;
}

bool TraceFrame::sameState(const TraceFrame& other) const {
    if (mouseCounts != other.mouseCounts) return false;
    return keys == other.keys && mouseGiven == other.mouseGiven && (!mouseGiven || mouse == other.mouse) &&
           buttons == other.buttons && padButtons == other.padButtons && padAxes == other.padAxes &&
           padHats == other.padHats && stepGiven == other.stepGiven && (!stepGiven || step == other.step) &&
           padTypeGiven == other.padTypeGiven && (!padTypeGiven || padType == other.padType) &&
           sameMotion(padGyroGiven, padGyro, other.padGyroGiven, other.padGyro) &&
           sameMotion(padAccelerationGiven, padAcceleration, other.padAccelerationGiven, other.padAcceleration) &&
           pads == other.pads && touches == other.touches;
}

Result Trace::read(std::istream& in) {
    frames.clear();
    warnings.clear();
    // Lines are split as in binding files, so that an editor's byte-order mark or old Mac line
    // ends mean the same in both.
    try {
        PadPresence presence;
        const bool read = forEachFileLine(in, [this, &presence](std::string_view line, std::size_t number) {
            const std::string_view text = StringUtil::trimmed(line);
            if (text.empty() || text.front() == '#') return;
            try {
                parseLine(text, number, frames, warnings, presence);
            } catch (const std::string& reason) {
                throw "line " + std::to_string(number) + ": " + reason;
            }
        });
        if (!read) return Result::failure(RK_READ_ERROR, "read error");
    } catch (const std::string& reason) {
        return Result::failure(RK_BAD_INPUT, reason);
    }
    return {};
}

Result Trace::read(const std::string& fileName) {
    std::ifstream in;
    if (Result opened = detail::openGuardedFile(fileName, in); !opened) {
        frames.clear();
        warnings.clear();
        opened.message = fileName + ": " + opened.message;
        return opened;
    }
    Result answer = read(in);
    if (!answer) answer.message = fileName + ": " + answer.message;
    return answer;
}

bool Trace::parse(std::istream& in, std::string& error) {
    Result answer = read(in);
    if (!answer) error = std::move(answer.message);
    return answer.isOk();
}

bool Trace::load(const std::string& fileName, std::string& error) {
    std::ifstream in;
    // What the 0.2 call always said of a file it could not open; a directory or a device now says why.
    if (const Result opened = detail::openGuardedFile(fileName, in); !opened) {
        frames.clear();
        warnings.clear();
        error = opened.kind == RK_DIRECTORY || opened.kind == RK_DEVICE ? opened.message : "cannot open the file";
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
    if (frame.mouseCounts != vesk::math::Vector3::kZero)
        fields.push_back("mouse_counts=" + formatNumber(frame.mouseCounts.x) + "," + formatNumber(frame.mouseCounts.y));
    // Pad 0's fields come where they came before pads were numbered, so that old traces write alike.
    TracePad padZero;
    TraceFrame copy = frame;
    swapPadZero(copy, padZero);
    addPadControls(fields, "pad_", padZero);
    if (frame.stepGiven) fields.push_back("step=" + formatNumber(frame.step));
    addPadReadings(fields, "pad_", padZero);
    addPadList(fields, "pad_leaves=", frame.padsLeaving);
    addPadList(fields, "pad_arrives=", frame.padsArriving);
    for (const TracePad& pad : frame.pads) addPadFields(fields, padPrefix(pad.pad), pad);
    addFingers(fields, "touch=", frame.touches);
    addFingers(fields, "touch_taps=", frame.touchTaps);
    if (!frame.text.empty()) fields.push_back("text=\"" + escapeText(frame.text) + "\"");
    if (fields.empty()) return "idle";
    std::string line;
    for (const std::string& field : fields) line += (line.empty() ? "" : " ") + field;
    return line;
}

// Folds a frame into the last one when it holds the same state and has no events. The last one may
// have events itself: after text="hi", an equal frame without text only raises its count to 2.
void Trace::append(const TraceFrame& frame) {
    if (frame.repeat == 0) return;
    if (!frames.empty() && !hasEvents(frame) && frames.back().sameState(frame)) {
        frames.back().repeat += frame.repeat;
        return;
    }
    frames.push_back(frame);
}

// Counts frames as played, repeats included, so it can exceed the size of `frames`.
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
        // A repeat carries its text and its pads' comings and goings in its first frame only, so
        // only frames without them fold in.
        const TraceFrame& first = frames[i];
        std::size_t run = first.repeat;
        for (++i; i < frames.size() && !hasEvents(frames[i]) && frames[i].sameState(first); ++i)
            run += frames[i].repeat;
        std::string line = formatFrame(first);
        for (TraceFrame rest = first; run > 0; line = formatFrame(rest)) {
            const std::size_t part = std::min<std::size_t>(run, kMaxRepeat);
            out << line;
            if (part > 1) out << " frames=" << part;
            out << '\n';
            run -= part;
            rest.text.clear();
            rest.padsLeaving.clear();
            rest.padsArriving.clear();
            rest.touchTaps.clear();
        }
    }
}

}  // namespace replay
}  // namespace input
}  // namespace vesk
