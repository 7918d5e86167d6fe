// Every generator keeps a device of its own kind and refuses the others, then acts as without one.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <vesk/input/event_generators.h>

#include "fake_devices.h"

namespace {

using namespace vesk::input;
using namespace vesk::input::testing;

// The four fakes, with every key, button and axis held and text pending, so that a generator that
// polled any of them would fire; `asked()` counts what they were asked since the last `settle()`.
struct Devices {
    // Everything is switched on through the fakes' own state. A fake left at rest would let a
    // wrongly polled device go unnoticed, because no event would fire.
    Devices() {
        keyboard.keys.fill(true);
        mouse.moveTo(10, 20, 120);
        for (unsigned int b = 0; b < 3; ++b) mouse.press(b);
        text.type("x");
        // Assigning with the current size keeps the number of buttons and sets each of them; the
        // axes below are filled the same way.
        joystick.buttons.assign(joystick.buttons.size(), true);
        joystick.axes.assign(joystick.axes.size(), 1.0f);
    }
    // Call this after attaching and before update(), so that asked() counts only what the update
    // itself reads.
    void settle() {
        keyboard.queries = 0;
        mouse.log.clear();
        text.calls = 0;
        joystick.queries = 0;
    }
    // The mouse keeps a log of its queries where the others keep a number, so its log size is
    // added. The sum is 0 only if none of the four was asked.
    int asked() const { return keyboard.queries + static_cast<int>(mouse.log.size()) + text.calls + joystick.queries; }
    FakeKeyboard keyboard;
    FakeMouse mouse;
    FakeCharacterDevice text;
    FakeJoystick joystick;
};

// Counts every event a generator fires, whatever its kind.
struct Generator {
    // The base pointer is enough for attaching, updating and detaching; subscribing needs the
    // concrete type, which is why each row's make function does it.
    std::unique_ptr<DeviceEventGenerator> generator;
    int fired = 0;
};

struct GeneratorRow {
    const char* name;
    InputDeviceType serves;
    std::function<void(Generator&)> make;
};

// Each make function subscribes to an event that the held state in Devices would trigger. The
// callbacks capture the Generator by reference, so it must stay where it is while its generator
// lives.
const GeneratorRow kGenerators[] = {
    {"keyboard", IDT_KEYBOARD,
     [](Generator& g) {
         auto* keyboard = new KeyboardEventGenerator;
         g.generator.reset(keyboard);
         keyboard->subscribeToKeyDown([&g](const KeyboardEvent&) { ++g.fired; });
     }},
    {"character", IDT_CHARACTER,
     [](Generator& g) {
         auto* text = new CharacterEventGenerator;
         g.generator.reset(text);
         text->subscribeToChar([&g](const std::string&) { ++g.fired; });
     }},
    {"mouse", IDT_MOUSE,
     [](Generator& g) {
         auto* mouse = new MouseEventGenerator;
         g.generator.reset(mouse);
         mouse->subscribeToMouseButtonDown([&g](unsigned char) { ++g.fired; });
     }},
    {"joystick", IDT_JOYSTICK,
     [](Generator& g) {
         auto* joystick = new JoystickEventGenerator;
         g.generator.reset(joystick);
         joystick->subscribeToJoystickButtonDown([&g](const JoystickEvent&) { ++g.fired; });
     }},
};

TEST(GeneratorDeviceKind, KeepsItsOwnKindAndRefusesEveryOther) {
    for (const GeneratorRow& row : kGenerators) {
        Devices devices;
        InputDevice* const all[] = {&devices.keyboard, &devices.mouse, &devices.text, &devices.joystick};
        // Four generators meet four devices, 16 pairs in all: 4 are kept and 12 refused. Both
        // objects are set up afresh for each row or pair, so no state leaks between generators.
        for (InputDevice* device : all) {
            SCOPED_TRACE(std::string(row.name) + " generator given the " + device->getName());
            const bool own = device->getType() == row.serves;
            Generator g;
            row.make(g);
            g.generator->attachDevice(device);
            // detachDevice() hands back what was attached, so one call shows whether the device
            // was kept: the device itself for its own kind, null for a refused one.
            EXPECT_EQ(g.generator->detachDevice(), own ? device : nullptr);
            if (own) continue;

            // The detach above emptied the generator, so the device is offered again to see how
            // update() behaves right after a refusal.
            g.generator->attachDevice(device);
            devices.settle();
            g.generator->update();
            EXPECT_EQ(devices.asked(), 0) << "a refused device is never polled";
            EXPECT_EQ(g.fired, 0);
        }
    }
}

TEST(GeneratorDeviceKind, RefusedDeviceReplacesTheAttachedOne) {
    for (const GeneratorRow& row : kGenerators) {
        SCOPED_TRACE(row.name);
        Devices devices;
        // own[row.serves] uses the device type as an index, so this order must follow the values
        // of InputDeviceType: keyboard, joystick, mouse, character. Reordering either one breaks
        // the lookup.
        InputDevice* const own[] = {&devices.keyboard, &devices.joystick, &devices.mouse, &devices.text};
        // The keyboard is the wrong device for three of the generators; the keyboard generator
        // itself needs another, so it gets the mouse.
        InputDevice* const other = row.serves == IDT_KEYBOARD ? static_cast<InputDevice*>(&devices.mouse)
                                                              : static_cast<InputDevice*>(&devices.keyboard);
        Generator g;
        row.make(g);
        g.generator->attachDevice(own[row.serves]);
        // The refusal does not keep the earlier device: the generator ends up with none, so
        // neither the old nor the new device is polled and detaching gives null.
        g.generator->attachDevice(other);
        devices.settle();
        g.generator->update();
        EXPECT_EQ(devices.asked(), 0);
        EXPECT_EQ(g.fired, 0);
        EXPECT_EQ(g.generator->detachDevice(), nullptr);
    }
}

}  // namespace
