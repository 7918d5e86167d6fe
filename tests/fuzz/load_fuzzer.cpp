// tests/fuzz/load_fuzzer.cpp
// libFuzzer target over the whole loading path: the bytes become a file, the file is loaded into a
// map, and the oracle checks more than survival: the lines are those a plain reference splitter
// finds, every binding made is the one the line rule gives for its line, in file order, and the
// map fires what was bound.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <vesk/input/action_map.h>

#include "actions/binding_line.h"
#include "fake_devices.h"

namespace {

using namespace vesk::input;

struct Binding {
    unsigned int action;
    int key;
    int mode;
    bool operator==(const Binding& o) const { return action == o.action && key == o.key && mode == o.mode; }
};

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "oracle: %s\n", what);
    std::abort();
}

// The reference: lines end at LF, CRLF or a lone CR; a UTF-8 mark at the very start is skipped.
std::vector<std::string> referenceLines(std::string_view data) {
    if (data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
    std::vector<std::string> lines;
    std::string line;
    bool pending = false;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            pending = false;
            if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
        } else {
            line += c;
            pending = true;
        }
    }
    if (pending) lines.push_back(line);
    return lines;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string data(reinterpret_cast<const char*>(bytes), size);
    if (FILE* out = std::fopen(scratchFile().c_str(), "wb")) {
        std::fwrite(data.data(), 1, data.size(), out);
        std::fclose(out);
    } else {
        return 0;
    }

    // What the loader must bind: the line rule applied to the reference lines.
    std::vector<Binding> expected;
    std::set<unsigned int> shouldFire;
    for (const std::string& line : referenceLines(data)) {
        const detail::BindingLine verdict = detail::parseBindingLine(line);
        if (verdict.outcome != detail::LineOutcome::Binds) continue;
        expected.push_back({verdict.action.id(), verdict.key, verdict.mode});
        if (verdict.mode != KAM_RELEASED) shouldFire.insert(verdict.action.id());
    }

    // The library's own line reader agrees with the reference.
    std::istringstream in(data);
    std::vector<std::string> read;
    check(detail::forEachLine(in, [&](std::string_view line, std::size_t) { read.emplace_back(line); }),
          "the line reader reported a read error");
    check(read == referenceLines(data), "the line reader split the input differently");

    testing::FakeKeyboard keyboard;
    ActionMap map;
    std::vector<Binding> made;
    const bool ok = ActionMap::loadFromFile(map, scratchFile(), &keyboard, [&](const ConditionConnection& c) {
        const auto* condition = static_cast<const KeyboardActionCondition*>(c.condition());
        check(condition != nullptr && condition->getKeyboard() == &keyboard, "the binding lost its keyboard");
        made.push_back({c.actionId().id(), condition->getKey(), condition->getMode()});
    });
    check(ok, "loading a readable file failed");
    check(made == expected, "the bindings made differ from what the line rule says");

    // Every bound key held: each action with a binding that is not "released" fires once.
    for (const Binding& b : made) keyboard.press(static_cast<KeyCode>(b.key));
    std::multiset<unsigned int> fired;
    for (unsigned int action : shouldFire)
        map.subscribeToActionIdV(ActionIdRegistry::getById(action), [&fired, action] { fired.insert(action); });
    map.update();
    check(fired == std::multiset<unsigned int>(shouldFire.begin(), shouldFire.end()), "the map fired other actions");
    return 0;
}
