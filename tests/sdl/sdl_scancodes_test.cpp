// The SDL plug-in's key and hat tables, checked in full; no display needed.
#include <set>

#include <SDL.h>
#include <gtest/gtest.h>

#include <vesk/input/sdl.h>

#include <vesk/input/controls.h>

namespace {

using namespace vesk::input;

// A key counts as named when keyName() gives it text. Each must have a scancode of its own that
// leads back to the same key.
TEST(SdlScancodes, EveryNamedKeyMapsBothWays) {
    std::set<int> scancodes;
    for (int code = 0; code < 256; ++code) {
        const KeyCode key = static_cast<KeyCode>(code);
        if (keyName(key).empty()) continue;
        SCOPED_TRACE(std::string(keyName(key)));
        const int scancode = sdl::scancodeFromKeyCode(key);
        EXPECT_NE(scancode, SDL_SCANCODE_UNKNOWN);
        // insert() returns false in second when the scancode is already in the set.
        EXPECT_TRUE(scancodes.insert(scancode).second) << "two keys share scancode " << scancode;
        EXPECT_EQ(sdl::keyCodeFromScancode(scancode), key);
    }
    // One scancode per named key, so adding or removing a name changes this number and the 132 in
    // the next test.
    EXPECT_EQ(scancodes.size(), 132u);
}

TEST(SdlScancodes, CodesWithoutAKeyMapToNothing) {
    int unnamed = 0;
    for (int code = 0; code < 256; ++code) {
        if (!keyName(static_cast<KeyCode>(code)).empty()) continue;
        ++unnamed;
        EXPECT_EQ(sdl::scancodeFromKeyCode(static_cast<KeyCode>(code)), SDL_SCANCODE_UNKNOWN) << code;
    }
    // Leaves 124 codes without a name.
    EXPECT_EQ(unnamed, 256 - 132);
    // Walking from the scancodes' side catches two scancodes that give the same key, which a walk
    // over the keys would miss.
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        const KeyCode key = sdl::keyCodeFromScancode(scancode);
        if (key != KC_UNASSIGNED) {
            EXPECT_EQ(sdl::scancodeFromKeyCode(key), scancode);
        }
    }
    EXPECT_EQ(sdl::keyCodeFromScancode(-1), KC_UNASSIGNED);
    // The first value past the end; valid scancodes stop one below it.
    EXPECT_EQ(sdl::keyCodeFromScancode(SDL_NUM_SCANCODES), KC_UNASSIGNED);
    EXPECT_EQ(sdl::scancodeFromKeyCode(static_cast<KeyCode>(300)), SDL_SCANCODE_UNKNOWN);
}

// Pairs written out by hand, since a table with two keys swapped would still map both ways.
TEST(SdlScancodes, PhysicalPositionsOfFamiliarKeys) {
    EXPECT_EQ(sdl::scancodeFromKeyCode(KC_W), SDL_SCANCODE_W);
    EXPECT_EQ(sdl::scancodeFromKeyCode(KC_SPACE), SDL_SCANCODE_SPACE);
    EXPECT_EQ(sdl::scancodeFromKeyCode(KC_NUMPAD_ENTER), SDL_SCANCODE_KP_ENTER);
    EXPECT_EQ(sdl::scancodeFromKeyCode(KC_LMENU), SDL_SCANCODE_LALT);
    EXPECT_EQ(sdl::scancodeFromKeyCode(KC_PGDOWN), SDL_SCANCODE_PAGEDOWN);
}

// Covers the centre, four sides and four diagonals. SDL's diagonals are two sides' bits combined:
// up 1 and right 2 make 3.
TEST(SdlHats, MapToTheHatConstants) {
    EXPECT_EQ(sdl::hatFromSdl(SDL_HAT_CENTERED), JoystickDevice::HAT_CENTERED);
    EXPECT_EQ(sdl::hatFromSdl(SDL_HAT_UP), JoystickDevice::HAT_UP);
    EXPECT_EQ(sdl::hatFromSdl(SDL_HAT_RIGHT), JoystickDevice::HAT_RIGHT);
    EXPECT_EQ(sdl::hatFromSdl(SDL_HAT_DOWN), JoystickDevice::HAT_DOWN);
    EXPECT_EQ(sdl::hatFromSdl(SDL_HAT_LEFT), JoystickDevice::HAT_LEFT);
    EXPECT_EQ(sdl::hatFromSdl(SDL_HAT_LEFTUP), JoystickDevice::HAT_LEFTUP);
    EXPECT_EQ(sdl::hatFromSdl(SDL_HAT_LEFTDOWN), JoystickDevice::HAT_LEFTDOWN);
    EXPECT_EQ(sdl::hatFromSdl(SDL_HAT_RIGHTUP), JoystickDevice::HAT_RIGHTUP);
    EXPECT_EQ(sdl::hatFromSdl(SDL_HAT_RIGHTDOWN), JoystickDevice::HAT_RIGHTDOWN);
}

}  // namespace
