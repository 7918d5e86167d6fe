// Composites and interactions written in a binding file as "form(argument,...)".
#include "actions/format/binding_forms.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <boost/container/small_vector.hpp>
#include <boost/make_shared.hpp>

#include <vesk/base/string_util.h>
#include <vesk/input/composites.h>
#include <vesk/input/interactions.h>
#include <vesk/input/motion_conditions.h>

#include "actions/format/binding_conditions.h"

namespace vesk {
namespace input {
namespace detail {
namespace {

using ConditionPtr = SharedPtr<ActionCondition>;

// Deeper nesting than any binding needs; it keeps the recursion shallow whatever the file holds.
constexpr int kMaxDepth = 8;
constexpr int kMaxTapCount = MultiTapInteraction::kMaxDescribedCount;
// A combo of one step is a press, and no motion a player can make has more steps than this.
constexpr std::size_t kMinComboSteps = 2;
constexpr std::size_t kMaxComboSteps = 16;

// The devices to build on; with `explaining`, conditions are made on no device at all, only so
// that they describe themselves, and with `validating` none is made: the form is only checked.
struct FormDevices {
    DeviceChoice devices{};
    const FrameClock* clock = nullptr;
    bool explaining = true;
    bool validating = false;
    bool missing = false;     // a control's device is not there: the line binds nothing
    bool needsClock = false;  // a timed interaction is among the parts
    // Where the controls met go, in the order met, when they are wanted (explaining only).
    std::vector<Control>* controls = nullptr;
    // The controls that checking the same text met, in that order, when building on devices:
    // their names are then not looked up again.
    const std::vector<Control>* met = nullptr;
    std::size_t nextMet = 0;
};

enum class FormKind {
    Hold,
    HoldContinuous,
    Tap,
    MultiTap,
    Chord,
    Axis,
    Vector,
    Scale,
    Invert,
    Clamp,
    DeadZone,
    RadialDeadZone,
    Combo,
    Curve,
    Smooth,
    SmoothTime,
    Repeat,
    RepeatLimit,
    Charge,
    Toggle,
    Buffer,
    GyroAim,
    FlickStick
};

struct FormName {
    std::string_view name;  // its length known, so that looking a form up compares few bytes
    FormKind kind;
    const char* usage;
};

constexpr FormName kForms[] = {
    {"hold", FormKind::Hold, "hold takes a control and a duration in seconds: hold(key_e,1)"},
    {"hold_continuous", FormKind::HoldContinuous,
     "hold_continuous takes a control and a duration in seconds: hold_continuous(key_e,1)"},
    {"tap", FormKind::Tap, "tap takes a control and a duration in seconds: tap(key_r,0.3)"},
    {"multi_tap", FormKind::MultiTap,
     "multi_tap takes a control, a count from 1 to 99 and an interval in seconds: multi_tap(key_a,2,0.3)"},
    {"multitap", FormKind::MultiTap,
     "multitap takes a control, a count from 1 to 99 and an interval in seconds: multitap(key_a,2,0.3)"},
    {"chord", FormKind::Chord, "chord takes a control and the control held with it: chord(key_s,key_lcontrol)"},
    {"axis", FormKind::Axis, "axis takes the negative and the positive control: axis(key_a,key_d)"},
    {"vector", FormKind::Vector, "vector takes the up, down, left and right controls: vector(key_w,key_s,key_a,key_d)"},
    {"scale", FormKind::Scale, "scale takes a control and one factor or three (x, y, z): scale(mouse_move,2)"},
    {"invert", FormKind::Invert, "invert takes a control and the components to invert: invert(mouse_move,y)"},
    {"clamp", FormKind::Clamp, "clamp takes a control, a lower and an upper bound: clamp(pad_left_stick,-0.5,0.5)"},
    {"dead_zone", FormKind::DeadZone,
     "dead_zone takes a control and a dead zone from 0 up to 1: dead_zone(pad_left_stick_x,0.2)"},
    {"radial_dead_zone", FormKind::RadialDeadZone,
     "radial_dead_zone takes a control and a dead zone from 0 up to 1: radial_dead_zone(pad_left_stick,0.2)"},
    {"combo", FormKind::Combo,
     "combo takes 2 to 16 controls, then the interval in seconds within which each follows the last: "
     "combo(key_down,key_right,key_p,0.2)"},
    {"curve", FormKind::Curve,
     "curve takes a control and one exponent or three (x, y, z), each from 0.1 to 10: curve(pad_left_stick,2)"},
    {"smooth", FormKind::Smooth, "smooth takes a control and a number of frames from 1 to 64: smooth(mouse_move,4)"},
    {"smooth_time", FormKind::SmoothTime,
     "smooth_time takes a control and a time in seconds up to 10: smooth_time(pad_right_stick,0.1)"},
    {"repeat", FormKind::Repeat,
     "repeat takes a control, the delay before the first repeat and the interval between repeats in seconds: "
     "repeat(key_down,0.4,0.1)"},
    {"repeat_limit", FormKind::RepeatLimit,
     "repeat_limit takes a control, a delay and an interval in seconds, then the most repeats per hold, from 1 "
     "to 9999: repeat_limit(mouse_left,0.2,0.1,3)"},
    {"charge", FormKind::Charge,
     "charge takes a control and the seconds it must be held before its release: charge(key_f,1)"},
    {"toggle", FormKind::Toggle, "toggle takes a control alone: toggle(key_c)"},
    {"buffer", FormKind::Buffer,
     "buffer takes a control and the seconds a press waits to be taken: buffer(key_space,0.15)"},
    {"gyro_aim", FormKind::GyroAim,
     "gyro_aim takes pad_gyro, then words with their numbers: a space (local, world, player), relax,F, "
     "dead_zone,D, smooth,LOW,HIGH[,SECONDS], accel,LOW_SENSITIVITY,HIGH_SENSITIVITY,LOW_SPEED,HIGH_SPEED, "
     "sensitivity,S, ratchet,CONTROL or ratchet_on,CONTROL: gyro_aim(pad_gyro,player,smooth,0.05,0.2)"},
    {"flick_stick", FormKind::FlickStick,
     "flick_stick takes a stick, then a flick time in seconds up to 10 and a dead zone from 0 up to 1: "
     "flick_stick(pad_right_stick,0.1,0.9)"},
};

// The words of gyro_aim, each followed by its numbers (a ratchet by its control).
struct GyroWord {
    std::string_view word;
    std::size_t fewest;  // numbers
    std::size_t most;
};

constexpr GyroWord kGyroWords[] = {
    {"local", 0, 0},  {"world", 0, 0}, {"player", 0, 0},      {"relax", 1, 1},   {"dead_zone", 1, 1},
    {"smooth", 2, 3}, {"accel", 4, 4}, {"sensitivity", 1, 1}, {"ratchet", 0, 0}, {"ratchet_on", 0, 0},
};

const GyroWord* findGyroWord(std::string_view item) {
    const std::string lower = StringUtil::toLowerCase(item);
    for (const GyroWord& word : kGyroWords)
        if (lower == word.word) return &word;
    return nullptr;
}

constexpr double kMaxFlickSeconds = 10.0;

// On the stack up to sizes that the forms of real files stay within: a file's forms are built
// line after line, and a heap allocation each cost more than the rest of their building.
using Items = boost::container::small_vector<std::string_view, 8>;
using Starts = boost::container::small_vector<std::size_t, 8>;
using Numbers = boost::container::small_vector<float, 3>;

// The bytes that splitting a form's arguments stops at, so that it passes the others by a load
// each: a form is split once to check it and once per device it is built on.
struct Separators {
    bool is[256] = {};
};

constexpr Separators makeSeparators() {
    Separators table;
    for (const unsigned char c : {'(', ')', ','}) table.is[c] = true;
    return table;
}

constexpr Separators kSeparators = makeSeparators();

// Splits a form's arguments at the commas outside parentheses; false when they do not balance.
bool splitArguments(std::string_view text, Items& items) {
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        while (i < text.size() && !kSeparators.is[static_cast<unsigned char>(text[i])]) ++i;
        if (i == text.size()) break;
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && --depth < 0) return false;
        if (text[i] == ',' && depth == 0) {
            items.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    items.push_back(text.substr(start));
    return depth == 0;
}

bool isForm(std::string_view item) { return item.find('(') != std::string_view::npos; }

bool isModeWord(std::string_view item) {
    KeyboardActionMode mode;
    return findMode(item, mode);
}

bool isNumber(std::string_view item) {
    double value = 0.0;
    return parseDecimal(item, value);
}

// Where the next binding starts: an item that is neither a mode nor a number.
bool startsBinding(std::string_view item) { return !isModeWord(item) && !isNumber(item); }

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// What building a form or a part gives: whether it is made, and its condition unless the form is
// only being checked, so that checking a line allocates no condition.
class Built {
public:
    Built() = default;
    explicit Built(ConditionPtr condition) : m_condition(std::move(condition)), m_made(m_condition != nullptr) {}
    static Built checked() {
        Built built;
        built.m_made = true;
        return built;
    }

    explicit operator bool() const { return m_made; }
    const ConditionPtr& condition() const { return m_condition; }

private:
    ConditionPtr m_condition;
    bool m_made = false;
};

class FormBuilder {
public:
    explicit FormBuilder(FormDevices& devices) : m_devices(devices) {}

    // Builds "name(arguments)"; unmade with `problem` set when it is no valid form.
    Built form(std::string_view text, int depth) {
        const std::size_t open = text.find('(');
        if (text.empty() || text.back() != ')') return fail("a composite or interaction ends at its \")\"");
        if (depth > kMaxDepth)
            return fail("composites and interactions nest " + std::to_string(kMaxDepth) + " deep at most");
        const std::string name = StringUtil::toLowerCase(text.substr(0, open));
        const FormName* found = nullptr;
        for (const FormName& candidate : kForms) {
            if (name == candidate.name) {
                found = &candidate;
                break;
            }
        }
        Items items;
        if (found == nullptr) {
            // A control of a kind whose controls take arguments (a touch gesture in a region).
            const Control control = controlFromName(name);
            const DeviceKind* kind = kindOfControl(control.kind);
            if (kind == nullptr || kind->newArgumentCondition == nullptr) {
                m_unknownForm = true;
                return fail("unknown composite or interaction " + quoted(name));
            }
            if (!splitArguments(text.substr(open + 1, text.size() - open - 2), items))
                return fail("unbalanced parentheses");
            return withArguments(*kind, control, items);
        }
        if (!splitArguments(text.substr(open + 1, text.size() - open - 2), items))
            return fail("unbalanced parentheses");
        Built built = build(*found, items, depth);
        if (!built && m_problem.empty()) m_problem = found->usage;
        return built;
    }

    const std::string& problem() const { return m_problem; }
    bool unknownForm() const { return m_unknownForm; }

private:
    // Timed interactions without the game's clock would never complete: such lines bind nothing.
    bool needClock() {
        m_devices.needsClock = true;
        if (m_devices.explaining || m_devices.clock != nullptr) return true;
        m_devices.missing = true;
        return false;
    }

    // The condition of a form whose parts are made, unless the form is only checked.
    template <typename Condition, typename... Arguments>
    Built make(Arguments&&... arguments) const {
        if (m_devices.validating) return Built::checked();
        return Built(boost::make_shared<Condition>(std::forward<Arguments>(arguments)...));
    }

    Built fail(std::string problem) {
        if (m_problem.empty()) m_problem = std::move(problem);
        return Built();
    }

    Built build(const FormName& form, const Items& items, int depth) {
        switch (form.kind) {
            case FormKind::Hold:
            case FormKind::HoldContinuous:
            case FormKind::Tap:
                return timed(form.kind, items, depth);
            case FormKind::MultiTap:
                return multiTap(items, depth);
            case FormKind::Chord:
                return chord(items, depth);
            case FormKind::Axis:
            case FormKind::Vector:
                return composite(form.kind, items, depth);
            case FormKind::Scale:
                return scale(items, depth);
            case FormKind::Invert:
                return invert(items, depth);
            case FormKind::Clamp:
                return clamp(items, depth);
            case FormKind::DeadZone:
            case FormKind::RadialDeadZone:
                return deadZone(form.kind, items, depth);
            case FormKind::Combo:
                return combo(items, depth);
            case FormKind::Curve:
                return curve(items, depth);
            case FormKind::Smooth:
            case FormKind::SmoothTime:
                return smooth(form.kind, items, depth);
            case FormKind::Repeat:
            case FormKind::RepeatLimit:
                return repeat(form.kind, items, depth);
            case FormKind::Charge:
            case FormKind::Buffer:
                return timed(form.kind, items, depth);
            case FormKind::Toggle:
                return toggle(items, depth);
            case FormKind::GyroAim:
                return gyroAim(items, depth);
            case FormKind::FlickStick:
                return flickStick(items);
        }
        return Built();
    }

    Built timed(FormKind kind, const Items& items, int depth) {
        double seconds = 0.0;
        if (items.size() < 2 || !parseDecimal(items.back(), seconds)) return Built();
        if (!needClock()) return Built();
        Built inner = binding(items, 0, items.size() - 1, KAM_CONTINUOUS, depth);
        if (!inner) return inner;
        if (kind == FormKind::Tap) return make<TapInteraction>(inner.condition(), m_devices.clock, seconds);
        if (kind == FormKind::Charge) return make<ChargeInteraction>(inner.condition(), m_devices.clock, seconds);
        if (kind == FormKind::Buffer)
            return make<BufferedPressInteraction>(inner.condition(), m_devices.clock, seconds);
        return make<HoldInteraction>(inner.condition(), m_devices.clock, seconds, kind == FormKind::HoldContinuous);
    }

    Built multiTap(const Items& items, int depth) {
        double interval = 0.0;
        double count = 0.0;
        if (items.size() < 3 || !parseDecimal(items.back(), interval)) return Built();
        if (!needClock()) return Built();
        const std::string_view countText = items[items.size() - 2];
        if (countText.find('.') != std::string_view::npos || !parseDecimal(countText, count) || count < 1 ||
            count > kMaxTapCount)
            return Built();
        Built inner = binding(items, 0, items.size() - 2, KAM_CONTINUOUS, depth);
        if (!inner) return inner;
        return make<MultiTapInteraction>(inner.condition(), m_devices.clock, static_cast<int>(count), interval);
    }

    // The delay and the interval last, after them the limit for `repeat_limit`.
    Built repeat(FormKind kind, const Items& items, int depth) {
        const std::size_t numbers = kind == FormKind::RepeatLimit ? 3 : 2;
        double delay = 0.0;
        double interval = 0.0;
        double limit = 0.0;
        if (items.size() < numbers + 1) return Built();
        const std::size_t at = items.size() - numbers;
        if (!parseDecimal(items[at], delay) || !parseDecimal(items[at + 1], interval)) return Built();
        if (kind == FormKind::RepeatLimit) {
            const std::string_view limitText = items[at + 2];
            if (limitText.find('.') != std::string_view::npos || !parseDecimal(limitText, limit) || limit < 1 ||
                limit > RepeatInteraction::kMaxDescribedLimit)
                return Built();
        }
        if (!needClock()) return Built();
        Built inner = binding(items, 0, at, KAM_CONTINUOUS, depth);
        if (!inner) return inner;
        return make<RepeatInteraction>(inner.condition(), m_devices.clock, delay, interval, static_cast<int>(limit));
    }

    Built toggle(const Items& items, int depth) {
        Built inner = binding(items, 0, items.size(), KAM_CONTINUOUS, depth);
        if (!inner) return inner;
        return make<ToggleInteraction>(inner.condition());
    }

    Built chord(const Items& items, int depth) {
        std::size_t split = 1;
        while (split < items.size() && !startsBinding(items[split])) ++split;
        if (items.empty() || split == items.size()) return Built();
        // As on a line of its own, the main control is pressed unless it says otherwise; the
        // modifier is held.
        Built main = binding(items, 0, split, KAM_PRESSED, depth);
        if (!main) return main;
        Built modifier = binding(items, split, items.size(), KAM_CONTINUOUS, depth);
        if (!modifier) return modifier;
        return make<ChordInteraction>(main.condition(), modifier.condition());
    }

    // Two or four bindings, each starting at an item that is neither a mode nor a number.
    Built composite(FormKind kind, const Items& items, int depth) {
        const std::size_t wanted = kind == FormKind::Axis ? 2 : 4;
        Starts starts;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (i == 0 || startsBinding(items[i])) starts.push_back(i);
        if (items.empty() || starts.size() != wanted) return Built();
        starts.push_back(items.size());
        boost::container::small_vector<Built, 4> parts;
        for (std::size_t part = 0; part < wanted; ++part) {
            parts.push_back(binding(items, starts[part], starts[part + 1], KAM_CONTINUOUS, depth));
            if (!parts.back()) return Built();
        }
        if (kind == FormKind::Axis) return make<AxisComposite>(parts[0].condition(), parts[1].condition());
        return make<VectorComposite>(parts[0].condition(), parts[1].condition(), parts[2].condition(),
                                     parts[3].condition());
    }

    // A wrapped binding followed by `count` numbers, read into `numbers`.
    Built wrappedWithNumbers(const Items& items, std::size_t count, bool signedNumbers, Numbers& numbers, int depth) {
        if (items.size() < count + 1) return Built();
        for (std::size_t i = items.size() - count; i < items.size(); ++i) {
            float value = 0.0f;
            if (!(signedNumbers ? parseSignedNumber(items[i], value) : parseDecimal(items[i], value))) return Built();
            numbers.push_back(value);
        }
        return binding(items, 0, items.size() - count, KAM_CONTINUOUS, depth);
    }

    // A wrapped binding followed by one number or three (x, y, z), read into `numbers` as three.
    Built wrappedWithOneOrThree(const Items& items, bool signedNumbers, Numbers& numbers, int depth) {
        bool three = items.size() >= 4;
        float value = 0.0f;
        for (std::size_t i = items.size() - 3; three && i < items.size(); ++i)
            three = signedNumbers ? parseSignedNumber(items[i], value) : parseDecimal(items[i], value);
        Built inner = wrappedWithNumbers(items, three ? 3 : 1, signedNumbers, numbers, depth);
        if (inner && numbers.size() == 1) {
            const float one = numbers.front();
            numbers.assign(3, one);
        }
        return inner;
    }

    Built scale(const Items& items, int depth) {
        Numbers factors;
        Built inner = wrappedWithOneOrThree(items, true, factors, depth);
        if (!inner) return inner;
        return make<ScaleModifier>(inner.condition(), vesk::math::Vector3(factors[0], factors[1], factors[2]));
    }

    // The components to invert, as the letters x, y and z in that order, each once at most.
    Built invert(const Items& items, int depth) {
        if (items.size() < 2) return Built();
        const std::string letters = StringUtil::toLowerCase(items.back());
        static const char* const kAllowed[] = {"x", "y", "z", "xy", "xz", "yz", "xyz"};
        const bool known = std::any_of(std::begin(kAllowed), std::end(kAllowed),
                                       [&](const char* allowed) { return letters == allowed; });
        if (!known) return Built();
        Built inner = binding(items, 0, items.size() - 1, KAM_CONTINUOUS, depth);
        if (!inner) return inner;
        const auto has = [&](char c) { return letters.find(c) != std::string::npos; };
        return make<InvertModifier>(inner.condition(), has('x'), has('y'), has('z'));
    }

    Built clamp(const Items& items, int depth) {
        Numbers bounds;
        Built inner = wrappedWithNumbers(items, 2, true, bounds, depth);
        if (!inner) return inner;
        return make<ClampModifier>(inner.condition(), bounds[0], bounds[1]);
    }

    Built deadZone(FormKind kind, const Items& items, int depth) {
        Numbers zone;
        Built inner = wrappedWithNumbers(items, 1, false, zone, depth);
        if (!inner || !(zone[0] < 1.0f)) return Built();
        return make<DeadZoneModifier>(inner.condition(), zone[0],
                                      kind == FormKind::RadialDeadZone ? DZS_RADIAL : DZS_AXIAL);
    }

    // Steps start at each argument that is neither a mode nor a number, as a composite's parts do;
    // the last argument is the interval.
    Built combo(const Items& items, int depth) {
        double interval = 0.0;
        if (items.size() < 2 || !parseDecimal(items.back(), interval)) return Built();
        Starts starts;
        const std::size_t end = items.size() - 1;
        for (std::size_t i = 0; i < end; ++i)
            if (i == 0 || startsBinding(items[i])) starts.push_back(i);
        if (starts.size() < kMinComboSteps || starts.size() > kMaxComboSteps) return Built();
        if (!needClock()) return Built();
        starts.push_back(end);
        std::vector<ConditionPtr> steps;
        for (std::size_t step = 0; step + 1 < starts.size(); ++step) {
            const Built made = binding(items, starts[step], starts[step + 1], KAM_CONTINUOUS, depth);
            if (!made) return Built();
            if (!m_devices.validating) steps.push_back(made.condition());
        }
        return make<ComboInteraction>(std::move(steps), m_devices.clock, interval);
    }

    // One exponent or three, each in the range the modifier uses: a file that asks for another
    // binds nothing rather than something other than it says.
    Built curve(const Items& items, int depth) {
        Numbers exponents;
        Built inner = wrappedWithOneOrThree(items, false, exponents, depth);
        if (!inner) return inner;
        for (const float e : exponents)
            if (!(e >= ResponseCurveModifier::kMinExponent && e <= ResponseCurveModifier::kMaxExponent)) return Built();
        return make<ResponseCurveModifier>(inner.condition(),
                                           vesk::math::Vector3(exponents[0], exponents[1], exponents[2]));
    }

    Built smooth(FormKind kind, const Items& items, int depth) {
        double amount = 0.0;
        if (items.size() < 2 || !parseDecimal(items.back(), amount)) return Built();
        if (kind == FormKind::Smooth) {
            if (items.back().find('.') != std::string_view::npos || amount < 1 ||
                amount > SmoothingModifier::kMaxFrames)
                return Built();
        } else if (amount > SmoothingModifier::kMaxSeconds || !needClock()) {
            return Built();
        }
        Built inner = binding(items, 0, items.size() - 1, KAM_CONTINUOUS, depth);
        if (!inner) return inner;
        if (kind == FormKind::Smooth) return make<SmoothingModifier>(inner.condition(), static_cast<int>(amount));
        return make<SmoothingModifier>(inner.condition(), m_devices.clock, amount);
    }

    // A control written with its arguments, built by its kind.
    Built withArguments(const DeviceKind& kind, const Control& control, const Items& items) {
        if (m_devices.met != nullptr && m_devices.nextMet < m_devices.met->size()) ++m_devices.nextMet;
        if (m_devices.controls != nullptr) m_devices.controls->push_back(control);
        if (!m_devices.explaining && !hasDevice(control, m_devices.devices)) {
            m_devices.missing = true;
            return Built();
        }
        if (traitsOf(control.kind)->clocked && !needClock()) return Built();
        std::string problem;
        InputDevice* device = m_devices.explaining ? nullptr : m_devices.devices[position(kind)];
        ConditionPtr condition =
            kind.newArgumentCondition(control, items.data(), items.size(), device, m_devices.clock, problem);
        if (!condition) return fail(problem);
        if (m_devices.validating) return Built::checked();
        return Built(std::move(condition));
    }

    // The control a form names as its own first argument, met as `binding` meets controls.
    Control meet(std::string_view name) {
        const Control control = m_devices.met != nullptr && m_devices.nextMet < m_devices.met->size()
                                    ? (*m_devices.met)[m_devices.nextMet++]
                                    : controlFromName(name);
        if (control.kind != CTL_NONE && m_devices.controls != nullptr) m_devices.controls->push_back(control);
        return control;
    }

    // The pad that a control of the form's own is read on; false, the line binding nothing,
    // when it is missing.
    bool padOf(const Control& control, JoystickDevice*& pad) {
        pad = nullptr;
        if (m_devices.explaining) return true;
        if (!hasDevice(control, m_devices.devices)) {
            m_devices.missing = true;
            return false;
        }
        pad = static_cast<JoystickDevice*>(m_devices.devices[position(*kindOfControl(control.kind))]);
        return true;
    }

    Built gyroAim(const Items& items, int depth) {
        if (items.empty()) return Built();
        const Control control = meet(items[0]);
        if (control.kind != CTL_PAD_GYRO || control.index != GA_AIM)
            return fail("gyro_aim turns pad_gyro into aim, not " + quoted(items[0]));
        GyroAimSettings settings;
        bool deadZoneGiven = false;
        Built ratchet;
        bool hasRatchet = false;
        for (std::size_t i = 1; i < items.size();) {
            const GyroWord* word = findGyroWord(items[i]);
            if (word == nullptr) return fail("unknown gyro_aim word " + quoted(items[i]));
            const std::string_view name = word->word;
            ++i;
            if (name == "ratchet" || name == "ratchet_on") {
                std::size_t end = i;
                while (end < items.size() && findGyroWord(items[end]) == nullptr) ++end;
                if (hasRatchet) return fail("gyro_aim takes one ratchet");
                ratchet = binding(items, i, end, KAM_CONTINUOUS, depth);
                if (!ratchet) return ratchet;
                hasRatchet = true;
                settings.ratchetMode = name == "ratchet_on" ? GRM_ON_WHILE_HELD : GRM_OFF_WHILE_HELD;
                i = end;
                continue;
            }
            Numbers numbers;
            float value = 0.0f;
            while (i < items.size() && numbers.size() < word->most && parseSignedNumber(items[i], value)) {
                numbers.push_back(value);
                ++i;
            }
            if (numbers.size() < word->fewest) {
                return fail("gyro_aim's " + std::string(name) + " takes " + std::to_string(word->fewest) +
                            (word->most > word->fewest ? " or " + std::to_string(word->most) : std::string()) +
                            (word->fewest == 1 && word->most == 1 ? " number" : " numbers"));
            }
            for (const float value : numbers)
                if (name != "sensitivity" && name != "accel" && value < 0.0f)
                    return fail("gyro_aim's " + std::string(name) + " takes no negative number");
            if (name == "local") settings.space = GS_LOCAL;
            if (name == "world") settings.space = GS_WORLD;
            if (name == "player") settings.space = GS_PLAYER;
            if (name == "relax") settings.relax = numbers[0];
            if (name == "dead_zone") {
                settings.deadZone = numbers[0];
                deadZoneGiven = true;
            }
            if (name == "smooth") {
                settings.smoothingLow = numbers[0];
                settings.smoothingHigh = numbers[1];
                if (numbers.size() > 2) settings.smoothingSeconds = numbers[2];
                if (!(settings.smoothingHigh > 0.0f) || settings.smoothingHigh < settings.smoothingLow)
                    return fail("gyro_aim's smooth takes a low rate and a higher one, above 0");
            }
            if (name == "accel") {
                settings.lowSensitivity = numbers[0];
                settings.highSensitivity = numbers[1];
                settings.lowSpeed = numbers[2];
                settings.highSpeed = numbers[3];
                if (settings.lowSpeed < 0.0f || settings.highSpeed < settings.lowSpeed)
                    return fail("gyro_aim's accel takes two sensitivities, then a low speed and a higher one");
            }
            if (name == "sensitivity") settings.lowSensitivity = settings.highSensitivity = numbers[0];
        }
        // Smoothing replaces the dead zone unless the line keeps one.
        if (!deadZoneGiven && settings.smoothingHigh > 0.0f) settings.deadZone = 0.0f;
        JoystickDevice* pad = nullptr;
        if (!padOf(control, pad) || !needClock()) return Built();
        return make<GyroAimActionCondition>(pad, m_devices.clock, settings,
                                            hasRatchet ? ratchet.condition() : ConditionPtr());
    }

    Built flickStick(const Items& items) {
        if (items.empty() || items.size() > 3) return Built();
        const Control control = meet(items[0]);
        if (control.kind != CTL_PAD_STICK) return fail("flick_stick turns a stick, not " + quoted(items[0]));
        double seconds = FlickStickActionCondition::kDefaultFlickSeconds;
        float deadZone = FlickStickActionCondition::kDefaultDeadZone;
        if (items.size() > 1 && (!parseDecimal(items[1], seconds) || seconds > kMaxFlickSeconds)) return Built();
        if (items.size() > 2 && (!parseDecimal(items[2], deadZone) || !(deadZone < 1.0f))) return Built();
        JoystickDevice* pad = nullptr;
        if (!padOf(control, pad) || !needClock()) return Built();
        return make<FlickStickActionCondition>(pad, static_cast<unsigned int>(control.index),
                                               static_cast<unsigned int>(control.direction), m_devices.clock, seconds,
                                               deadZone);
    }

    // One binding inside a form: a nested form alone, or "control[,mode[,dead_zone]]".
    Built binding(const Items& items, std::size_t begin, std::size_t end, KeyboardActionMode defaultMode, int depth) {
        if (begin == end) return fail("a control is missing");
        const std::string_view first = items[begin];
        if (isForm(first)) {
            if (end - begin > 1)
                return fail("nothing follows a composite or interaction inside another, not " +
                            quoted(items[begin + 1]));
            return form(first, depth + 1);
        }
        const Control control = m_devices.met != nullptr && m_devices.nextMet < m_devices.met->size()
                                    ? (*m_devices.met)[m_devices.nextMet++]
                                    : controlFromName(first);
        if (control.kind == CTL_NONE) return fail("unknown control " + quoted(first));
        if (m_devices.controls != nullptr) m_devices.controls->push_back(control);
        const ControlTraits& traits = *traitsOf(control.kind);
        KeyboardActionMode mode = traits.analog ? KAM_CONTINUOUS : defaultMode;
        std::size_t at = begin + 1;
        if (at < end && findMode(items[at], mode)) ++at;
        if (traits.continuousOnly && mode != KAM_CONTINUOUS) {
            const std::string_view own = kindOfControl(control.kind)->continuousOnlyProblem;
            if (!own.empty()) return fail(std::string(own));
            return fail(control.deviceType() == IDT_JOYSTICK ? "pad motion takes no mode but continuous"
                                                             : "mouse movement takes no mode but continuous");
        }
        float deadZone = defaultDeadZoneOf(control.kind);
        if (traits.deadZone && at < end) {
            CutText field;
            field.text = std::string(items[at]);
            if (!parseDeadZone(field, deadZone)) return fail("bad dead zone " + quoted(items[at]));
            ++at;
        }
        if (at != end) return fail("unexpected " + quoted(items[at]) + " after " + quoted(first));
        if (!m_devices.explaining && !hasDevice(control, m_devices.devices)) {
            m_devices.missing = true;
            return Built();
        }
        if (traits.clocked && !needClock()) return Built();
        // On no device every control makes its condition, so that a check need not make one.
        if (m_devices.validating) return Built::checked();
        return Built(newControlCondition(control, mode, deadZone, m_devices.devices, m_devices.clock));
    }

    FormDevices& m_devices;
    std::string m_problem;
    bool m_unknownForm = false;
};

}  // namespace

void explainForm(const CutText& binding, Explain how, BindingLineExplanation& out) {
    out.usedFieldCount = out.fieldCount;
    if (binding.cut) {
        out.outcome = BLO_BINDING_TOO_LONG;
        return;
    }
    const std::string_view text = binding.text;
    out.form = StringUtil::toLowerCase(text.substr(0, std::min(text.find('('), BindingLineExplanation::kMaxFieldCopy)));
    FormDevices none;
    // Binding needs only the controls, to choose the devices, and a text that builds the form
    // again: the line's own, which builds what its description would. The form is then only
    // checked here, and built once on each device chosen.
    if (how != Explain::Fully) {
        none.controls = &out.binding.controls;
        none.validating = true;
    }
    FormBuilder builder(none);
    const Built built = builder.form(text, 0);
    if (built && how != Explain::Fully) {
        out.binding.text.assign(text);
        out.outcome = BLO_BINDS;
        return;
    }
    if (!built || !built.condition()->describe(out.binding)) {
        out.binding = BindingDescription();
        out.outcome = builder.unknownForm() ? BLO_UNKNOWN_FORM : BLO_BAD_ARGUMENTS;
        out.problem = builder.problem();
        return;
    }
    out.outcome = BLO_BINDS;
}

bool formNeedsClock(const BindingLineExplanation& line) {
    if (line.outcome != BLO_BINDS || line.form.empty()) return false;
    FormDevices none;
    none.validating = true;
    FormBuilder builder(none);
    builder.form(line.binding.text, 0);
    return none.needsClock;
}

SharedPtr<ActionCondition> makeBindingCondition(const BindingLineExplanation& line, const DeviceChoice& devices,
                                                const FrameClock* clock, Explain explained) {
    if (line.outcome != BLO_BINDS || line.binding.controls.empty()) return ConditionPtr();
    const BindingDescription& binding = line.binding;
    if (line.form.empty()) {
        return makeControlCondition(binding.controls.front(), static_cast<KeyboardActionMode>(binding.mode),
                                    binding.deadZone, devices, clock);
    }
    FormDevices on;
    on.devices = devices;
    on.clock = clock;
    on.explaining = false;
    if (explained == Explain::ForBinding) on.met = &binding.controls;
    FormBuilder builder(on);
    const Built built = builder.form(binding.text, 0);
    if (on.missing) return ConditionPtr();
    return built.condition();
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
