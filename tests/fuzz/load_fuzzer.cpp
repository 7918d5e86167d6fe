// libFuzzer target over the whole loading path: the bytes become a file, the file is loaded into
// maps, and the oracle checks more than survival: the lines are those a plain reference splitter
// finds, every binding made is the one that the oracle's own reading of the rule gives for its
// line, in file order (keys only through ActionMap::loadFromFile, every control through
// loadBindings), and the map fires what was bound.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <vesk/input/action_map.h>
#include <vesk/input/binding_file.h>
#include <vesk/input/interactions.h>

#include "fake_devices.h"
#include "reference_rule.h"

namespace {

using namespace vesk::input;
using vesk_fuzz::ReferenceBinding;
using vesk_fuzz::ReferenceLine;

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "oracle: %s\n", what);
    std::abort();
}

const std::string& scratchFile() {
    static const std::string name = [] {
        char pattern[] = "/tmp/vesk_input_fuzz_XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd >= 0) close(fd);
        return std::string(pattern);
    }();
    return name;
}

// What a bound condition says of itself, in the reference's terms.
ReferenceBinding madeBinding(const ConditionConnection& connection, const ActionCondition& condition) {
    BindingDescription description;
    check(condition.describe(description), "a condition from a file cannot describe itself");
    check(description.controls.size() == 1, "a plain binding watches other than one control");
    ReferenceBinding made;
    made.action = connection.actionId().id();
    made.control = description.controls.front();
    made.mode = description.mode;
    made.deadZone = description.deadZone;
    return made;
}

struct Devices {
    testing::FakeKeyboard keyboard;
    testing::FakeMouse mouse;
    testing::FakeJoystick pads[2];
    FrameClock clock;
};

void checkKeysOnly(const std::vector<ReferenceLine>& lines, Devices& devices) {
    std::vector<ReferenceBinding> expected;
    std::set<unsigned int> shouldFire;
    for (const ReferenceLine& line : lines) {
        if (!line.binds || line.binding.control.kind != CTL_KEY) continue;
        expected.push_back(line.binding);
        if (line.binding.mode != KAM_RELEASED) shouldFire.insert(line.binding.action);
    }
    ActionMap map;
    std::vector<ReferenceBinding> made;
    const bool ok = ActionMap::loadFromFile(map, scratchFile(), &devices.keyboard, [&](const ConditionConnection& c) {
        const auto* condition = static_cast<const KeyboardActionCondition*>(c.condition());
        check(condition != nullptr && condition->getKeyboard() == &devices.keyboard, "the binding lost its keyboard");
        made.push_back(madeBinding(c, *condition));
    });
    check(ok, "loading a readable file failed");
    check(made == expected, "the key bindings made differ from what the rule says");

    // Every bound key held: each action with a binding that is not "released" fires once.
    for (const ReferenceBinding& b : made) devices.keyboard.press(static_cast<KeyCode>(b.control.index));
    std::multiset<unsigned int> fired;
    for (unsigned int action : shouldFire)
        map.subscribeToActionIdV(ActionIdRegistry::getById(action), [&fired, action] { fired.insert(action); });
    map.update();
    check(fired == std::multiset<unsigned int>(shouldFire.begin(), shouldFire.end()), "the map fired other actions");
}

void checkEveryControl(const std::vector<std::string>& text, const std::vector<ReferenceLine>& lines,
                       Devices& devices) {
    // Gamepad lines bind once per listed pad, touch lines on none (the loads are given no touch
    // screen); form lines are what the library's explanation says.
    const auto copiesOn = [](const std::vector<Control>& controls) {
        const auto on = [&controls](InputDeviceType type) {
            return std::any_of(controls.begin(), controls.end(),
                               [type](const Control& c) { return c.deviceType() == type; });
        };
        return on(IDT_TOUCH) ? 0 : on(IDT_JOYSTICK) ? 2 : 1;
    };
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ReferenceLine& line = lines[i];
        if (line.isForm) {
            const BindingLineExplanation explained = explainBindingLine(text[i]);
            if (explained.outcome != BLO_BINDS) continue;
            const int copies = copiesOn(explained.binding.controls);
            for (int copy = 0; copy < copies; ++copy) expected.push_back(explained.binding.text);
            continue;
        }
        if (!line.binds) continue;
        ReferenceBinding b = line.binding;
        if (b.deadZone < 1e-30f) b.deadZone = 0.0f;  // how the tiniest numbers round is no concern of the rule
        const std::string entry = std::to_string(b.action) + " " + std::to_string(b.control.kind) + " " +
                                  std::to_string(b.control.index) + " " + std::to_string(b.control.direction) + " " +
                                  std::to_string(b.mode) + " " + std::to_string(b.deadZone);
        const int copies = copiesOn({b.control});
        for (int copy = 0; copy < copies; ++copy) expected.push_back(entry);
    }

    BindingDevices bindTo;
    bindTo.keyboard = &devices.keyboard;
    bindTo.mouse = &devices.mouse;
    bindTo.gamepads = {&devices.pads[0], &devices.pads[1]};
    bindTo.clock = &devices.clock;
    ActionMap map;
    std::vector<std::string> made;
    const bool ok = loadBindings(map, scratchFile(), bindTo, [&](const ConditionConnection& c) {
        const auto* condition = static_cast<const ActionCondition*>(c.condition());
        BindingDescription description;
        check(condition->describe(description), "a condition from a file cannot describe itself");
        if (description.controls.size() != 1 || description.text.find('(') != std::string::npos) {
            made.push_back(description.text);
            return;
        }
        ReferenceBinding b = madeBinding(c, *condition);
        if (b.deadZone < 1e-30f) b.deadZone = 0.0f;
        made.push_back(std::to_string(b.action) + " " + std::to_string(b.control.kind) + " " +
                       std::to_string(b.control.index) + " " + std::to_string(b.control.direction) + " " +
                       std::to_string(b.mode) + " " + std::to_string(b.deadZone));
    });
    check(ok, "loading a readable file onto every device failed");
    if (made != expected) {
        for (std::size_t i = 0; i < std::max(made.size(), expected.size()); ++i)
            std::fprintf(stderr, "made %s | expected %s\n", i < made.size() ? made[i].c_str() : "-",
                         i < expected.size() ? expected[i].c_str() : "-");
    }
    check(made == expected, "the bindings made on every device differ from what the rule says");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string data(reinterpret_cast<const char*>(bytes), size);
    if (FILE* out = std::fopen(scratchFile().c_str(), "wb")) {
        std::fwrite(data.data(), 1, data.size(), out);
        std::fclose(out);
    } else {
        return 0;
    }

    const std::vector<std::string> text = vesk_fuzz::referenceLines(data);
    std::vector<ReferenceLine> lines;
    for (const std::string& line : text) lines.push_back(vesk_fuzz::referenceRule(line));

    // The library's own line reader agrees with the reference.
    std::istringstream in(data);
    std::vector<std::string> read;
    check(forEachFileLine(in, [&](std::string_view line, std::size_t) { read.emplace_back(line); }),
          "the line reader reported a read error");
    check(read == text, "the line reader split the input differently");

    // Read in pieces, as lines longer than the reader's block come, every line is explained as
    // when it comes whole. A byte order mark counts only whole in the first read: it is left out.
    std::string body = data;
    while (body.rfind("\xEF\xBB\xBF", 0) == 0) body.erase(0, 3);
    std::istringstream whole(body);
    testing::TrickleBuffer trickle(body);
    std::istream pieces(&trickle);
    check(testing::explanationTexts(pieces) == testing::explanationTexts(whole),
          "a line read in pieces is explained otherwise than read whole");

    Devices devices;
    checkKeysOnly(lines, devices);
    checkEveryControl(text, lines, devices);
    return 0;
}
