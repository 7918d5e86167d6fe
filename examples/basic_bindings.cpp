// Binds keys to actions, in code and from a binding file, then plays a scripted keyboard.
#include <cstdio>
#include <string>
#include <vector>

#include <vesk/input/input.h>

namespace {

using namespace vesk::input;

// A keyboard whose keys a script presses and releases; a game would get one from its input system.
class ScriptedKeyboard : public KeyboardDevice {
public:
    std::string getName() const override { return "scripted keyboard"; }
    bool isConnected() const override { return true; }
    bool isKeyDown(KeyCode key) const override { return keys[key & 0xFF]; }
    bool keys[256] = {};
};

struct Frame {
    const char* what;
    std::vector<KeyCode> press;
    std::vector<KeyCode> release;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string bindingFile = argc > 1 ? argv[1] : VESK_EXAMPLE_BINDINGS;
    ScriptedKeyboard keyboard;
    ActionMap map;

    // A game's own action, and a binding made in code.
    const ActionId jump(ACTIONID_USER.id() + 1, "jump");
    map.reg(jump, new KeyboardActionCondition(&keyboard, KC_SPACE, KAM_PRESSED));

    int loaded = 0;
    if (!ActionMap::loadFromFile(map, bindingFile, &keyboard, [&](const ConditionConnection&) { ++loaded; })) {
        std::fprintf(stderr, "cannot read %s\n", bindingFile.c_str());
        return 1;
    }
    std::printf("bound jump in code and %d actions from %s\n", loaded, bindingFile.c_str());

    for (const ActionId& id : {ACTIONID_FORWARD, ACTIONID_REVERSE, ACTIONID_STRAFE_LEFT, ACTIONID_STRAFE_RIGHT,
                               ACTIONID_UP, ACTIONID_USE, ACTIONID_FIRE1, jump}) {
        map.subscribeToActionIdR(id, [](const ActionMap::ActionResult& result) {
            std::printf("    %-12s (%g, %g, %g)\n", result.id.getName().c_str(), result.value.x, result.value.y,
                        result.value.z);
        });
    }
    map.start();

    const Frame script[] = {
        {"nothing held", {}, {}},
        {"W goes down", {KC_W}, {}},
        {"W still held", {}, {}},
        {"W up, A and Space down", {KC_A, KC_SPACE}, {KC_W}},
        {"Space up, E down", {KC_E}, {KC_SPACE}},
        {"E up, left Ctrl down", {KC_LCONTROL}, {KC_E, KC_A}},
        {"everything up", {}, {KC_LCONTROL}},
    };
    int frameNumber = 0;
    for (const Frame& frame : script) {
        for (KeyCode key : frame.press) keyboard.keys[key] = true;
        for (KeyCode key : frame.release) keyboard.keys[key] = false;
        std::printf("frame %d: %s\n", frameNumber++, frame.what);
        map.update();
    }
    map.stop();
    return 0;
}
