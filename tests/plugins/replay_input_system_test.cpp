// The replay plug-in: traces read and written, and the input system that plays them.
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/device_changes.h>
#include <vesk/input/gamepad.h>
#include <vesk/input/input.h>
#include <vesk/input/load_report.h>
#include <vesk/input/replay.h>
#include <vesk/input/result.h>

#include "fake_devices.h"
#include "temp_dir.h"

namespace {

using namespace vesk::input;
using replay::PadRequest;
using replay::ReplayInputSystem;
using replay::Trace;
using replay::TraceFrame;
using replay::TracePad;

// Checks a trace as text and as something to play. Tests get a Trace from parse() or build it by
// hand, then write it back and compare, or give it to a ReplayInputSystem and step it with
// update(), reading the devices after each step. Devices exist between initialise() and
// shutdown(); a trace may be set before or after initialise(). Requests made of a pad pile up
// until takePadRequests() empties them, while device changes cover the latest step only. parse()
// marks the calling test as failed on a malformed trace but still returns what was read.
Trace parse(const std::string& text) {
    Trace trace;
    std::istringstream in(text);
    std::string error;
    EXPECT_TRUE(trace.parse(in, error)) << error;
    return trace;
}

TEST(ReplayTrace, ReadsFieldsRepeatsAndComments) {
    const Trace trace = parse(
        "# header\n"
        "keys=key_w,KEY_A,30 mouse=1.5,-2 buttons=2,0 text=\"a b\\\"\"  # comment\r\n"
        "\n"
        "idle frames=2\n");
    ASSERT_EQ(trace.frames.size(), 2u);
    const TraceFrame& first = trace.frames[0];
    // KEY_A and 30 are the same key, so it is listed once; names are read in either case.
    EXPECT_EQ(first.keys, (std::vector<KeyCode>{KC_W, KC_A}));
    EXPECT_TRUE(first.mouseGiven);
    // Two numbers are enough for the mouse; the third is then 0.
    EXPECT_EQ(first.mouse, vesk::math::Vector3(1.5f, -2.0f, 0.0f));
    // Written as 2,0 and kept in ascending order.
    EXPECT_EQ(first.buttons, (std::vector<unsigned int>{0, 2}));
    EXPECT_EQ(first.text, "a b\"");
    EXPECT_EQ(first.line, 2u);
    TraceFrame idle;
    idle.repeat = 2;
    // The line number of idle is not set, yet the frames compare equal: equality leaves the line
    // out, so it is checked by itself.
    EXPECT_EQ(trace.frames[1], idle);
    EXPECT_EQ(trace.frames[1].line, 4u);
    EXPECT_EQ(trace.frameCount(), 3u);
}

// A repeat stays one frame with a count, so memory follows the file, not the frames it stands for.
TEST(ReplayTrace, KeepsARepeatedLineAsOneFrame) {
    const Trace trace = parse(
        "keys=key_w frames=1000000\nidle frames=1000000\n"
        "mouse=1,2 frames=1000000\nbuttons=0 frames=1000000\n");
    // Four lines of a million frames each stay four entries, while frameCount() adds up the
    // repeats to 4,000,000.
    ASSERT_EQ(trace.frames.size(), 4u);
    EXPECT_EQ(trace.frames[0].repeat, 1000000u);
    EXPECT_EQ(trace.frameCount(), 4000000u);
}

TEST(ReplayTrace, AppendLengthensTheLastFrameWhileNothingChanges) {
    Trace trace;
    TraceFrame held;
    held.keys = {KC_W};
    TraceFrame typed = held;
    typed.text = "a";
    // The two held frames become one with repeat 2. The typed frame has the same keys but brings
    // text, so it starts a new entry; the held frame after it adds nothing new and lengthens that
    // entry to 2. The empty frame changes the keys and makes the third entry: 2 + 2 + 1 = 5
    // frames.
    for (const TraceFrame& frame : {held, held, typed, held, TraceFrame{}}) trace.append(frame);
    ASSERT_EQ(trace.frames.size(), 3u);
    EXPECT_EQ(trace.frames[0].repeat, 2u);
    EXPECT_EQ(trace.frames[1].text, "a");
    EXPECT_EQ(trace.frames[1].repeat, 2u) << "the text is typed in the first of the run only";
    EXPECT_EQ(trace.frameCount(), 5u);
}

TEST(ReplayTrace, WritesWhatItReadsInCanonicalOrder) {
    const std::string text =
        "keys=key_w mouse=3,4,120 frames=4\n"
        "buttons=1 text=\"tab\\there\\n\"\n"
        "keys=key_w,84,key_numpad_enter\n"
        "idle frames=2\n";
    // The text is already in the writer's order, so it must come back unchanged: named keys as
    // names, and 84 as a number.
    const Trace trace = parse(text);
    std::ostringstream written;
    trace.write(written);
    // The writer starts with a header line; everything up to the first line end is cut so that
    // only the frames are compared.
    const std::string body = written.str().substr(written.str().find('\n') + 1);
    EXPECT_EQ(body, text);
    // The whole output is parsed here, header included, so the header must itself be something the
    // reader skips.
    EXPECT_EQ(parse(written.str()).frames, trace.frames);
}

TEST(ReplayTrace, WritesNumbersThatReadBackExactly) {
    // The values sit where printing goes wrong easily: the largest odd integer a float holds
    // exactly, the largest finite float, and fractions with no exact binary form.
    const struct {
        vesk::math::Vector3 mouse;
        const char* written;
    } rows[] = {
        {{16777215.0f, 0.1234567f, 1.0f}, "mouse=16777215,0.1234567,1"},
        {{-0.1f, 1e-7f, 3.4028235e38f}, "mouse=-0.1,1e-07,3.4028235e+38"},
        {{412.25f, 299.99997f, -360.0f}, "mouse=412.25,299.99997,-360"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.written);
        Trace trace;
        trace.frames.resize(1);
        trace.frames[0].mouseGiven = true;
        trace.frames[0].mouse = row.mouse;
        std::ostringstream written;
        trace.write(written);
        // The line ends on both sides make this match a whole line, so a digit too many fails as
        // surely as one too few.
        EXPECT_NE(written.str().find(std::string("\n") + row.written + "\n"), std::string::npos) << written.str();
        const Trace back = parse(written.str());
        ASSERT_EQ(back.frames.size(), 1u);
        // Compared exactly, without a tolerance: the written digits must lead back to the same
        // float.
        EXPECT_EQ(back.frames[0].mouse, row.mouse);
    }
}

TEST(ReplayTrace, SplitsLinesAsBindingFilesDo) {
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"byte-order mark", "\xEF\xBB\xBFkeys=key_w\nkeys=key_s\n\nidle"},
        {"lone carriage returns", "keys=key_w\rkeys=key_s\r\ridle\r"},
        {"both line ends", "\xEF\xBB\xBFkeys=key_w\r\nkeys=key_s\r\r\nidle"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Trace trace = parse(row.text);
        ASSERT_EQ(trace.frames.size(), 3u);
        EXPECT_EQ(trace.frames[0].keys, std::vector<KeyCode>{KC_W});
        EXPECT_EQ(trace.frames[1].keys, std::vector<KeyCode>{KC_S});
        EXPECT_EQ(trace.frames[2].line, 4u);
    }
}

TEST(ReplayTrace, WritesLongRunsAsLinesOfAtMostAMillionFrames) {
    Trace trace;
    TraceFrame typed;
    typed.text = "go";
    typed.repeat = 1500000;
    TraceFrame more;
    more.repeat = 1000001;
    TraceFrame none;
    none.text = "never typed";
    none.repeat = 0;
    // A frame with repeat 0 stands for no frames, so neither it nor its text may be written, at
    // the start or at the end.
    trace.frames = {none, typed, more, none};
    std::ostringstream written;
    trace.write(written);
    const std::string body = written.str().substr(written.str().find('\n') + 1);
    // The text goes with the first million frames. The 500,000 left over hold the same state as
    // the next entry, so they run together with it: 500,000 + 1,000,001 = 1,500,001, written as a
    // full million and 500,001.
    EXPECT_EQ(body, "text=\"go\" frames=1000000\nidle frames=1000000\nidle frames=500001\n");
    EXPECT_EQ(parse(written.str()).frameCount(), 2500001u);
}

// Text is written printable whatever its bytes, and reads back to the same bytes.
TEST(ReplayTrace, EscapesControlCharactersAndInvalidUtf8) {
    // The row with a zero byte gives its length, 6, because the literal would otherwise end at
    // that byte. The C1 row is split in two literals since a hex escape takes in every hex digit
    // after it, and the 1 would become part of \x9B.
    const struct {
        std::string text;
        const char* escaped;
    } rows[] = {
        {"plain \xC3\xBCn\xC3\xAF \xF0\x9F\x98\x80", "plain \xC3\xBCn\xC3\xAF \xF0\x9F\x98\x80"},
        {"\"q\" \\ \n\t", "\\\"q\\\" \\\\ \\n\\t"},
        {"\x1B[2J", "\\x1b[2J"},
        {std::string("a\0b\a\r\x7F", 6), "a\\x00b\\x07\\x0d\\x7f"},
        {"\xC2\x9B"
         "1m",
         "\\xc2\\x9b1m"},                                       // a C1 control, well-formed but acted on
        {"\xFF\xC3", "\\xff\\xc3"},                             // a byte never in UTF-8; a sequence cut short
        {"\xC0\xAF\xED\xA0\x80", "\\xc0\\xaf\\xed\\xa0\\x80"},  // overlong; a surrogate
        {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},           // beyond U+10FFFF
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.escaped);
        EXPECT_EQ(replay::escapeText(row.text), row.escaped);
        // The escaped form also goes through the trace reader, which must undo each escape:
        // escapeText and the parser have to be changed together.
        const Trace back = parse(std::string("text=\"") + row.escaped + "\"\n");
        ASSERT_EQ(back.frames.size(), 1u);
        EXPECT_EQ(back.frames[0].text, row.text);
    }
}

TEST(ReplayTrace, ReadsAndWritesGamepadState) {
    const std::string line =
        "pad_buttons=pad_a,pad_start,pad_button_20 pad_axes=pad_left_stick_y:-1,pad_right_trigger:0.5,"
        "pad_axis_7:0.25 pad_hats=pad_hat_0_left_up,pad_hat_2_down";
    // The extra first line shows that hat names are read in any case, and gives a state that
    // differs from the second frame for sameState() below.
    const Trace trace = parse("pad_hats=PAD_HAT_0_Left_Up\n" + line + " frames=2\n");
    ASSERT_EQ(trace.frames.size(), 2u);
    const TraceFrame& pad = trace.frames[1];
    // Button 20 has no name of its own, so it is kept by number and written back as pad_button_20.
    EXPECT_EQ(pad.padButtons, (std::vector<unsigned int>{GPB_A, GPB_START, 20}));
    EXPECT_EQ(pad.padAxes, (std::vector<std::pair<unsigned int, float>>{
                               {GPA_LEFT_Y, -1.0f}, {GPA_RIGHT_TRIGGER, 0.5f}, {7, 0.25f}}));
    EXPECT_EQ(pad.padHats, (std::vector<std::pair<unsigned int, unsigned short>>{{0, JoystickDevice::HAT_LEFTUP},
                                                                                 {2, JoystickDevice::HAT_DOWN}}));
    EXPECT_FALSE(pad.sameState(trace.frames[0]));
    // The frame was read with frames=2, but the formatted text has no repeat: formatFrame() gives
    // the contents of the frame alone.
    EXPECT_EQ(Trace::formatFrame(pad), line);
}

TEST(ReplayTrace, ReportsTheFirstMalformedLine) {
    Trace trace;
    std::istringstream in("idle\nkeys=key_nope\nidle\n");
    std::string error;
    EXPECT_FALSE(trace.parse(in, error));
    EXPECT_EQ(error, "line 2: unknown key \"key_nope\"");
    // Reading stops at the bad line: the frame before it is kept, and the good line after it is
    // not read.
    EXPECT_EQ(trace.frames.size(), 1u);
    EXPECT_FALSE(trace.load("/nonexistent.trace", error));
    // The same string is used again; the new error replaces the old one and names no line, as none
    // was read.
    EXPECT_EQ(error, "cannot open the file");
}

// The reader answers with one result: a malformed line, a failed read, and a path that is not a
// trace file (a directory, /dev/zero that never ends), each refused without a frame kept.
TEST(ReplayTrace, ReadSaysWhyInOneShapeAndRefusesWhatNeverEnds) {
    vesk::input::testing::TempDir dir;
    const std::string bad = dir.write("idle\nkeys=key_nope\n");
    const struct {
        std::string path;
        ResultKind kind;
        std::string message;
    } rows[] = {
        {dir.path() + "/none.trace", RK_MISSING, dir.path() + "/none.trace: no such file"},
        {dir.path(), RK_DIRECTORY, dir.path() + ": a directory, not read"},
        {"/dev/zero", RK_DEVICE, "/dev/zero: a device, which may never end, is not read"},
        {bad, RK_BAD_INPUT, bad + ": line 2: unknown key \"key_nope\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        Trace trace;
        trace.frames.resize(3);
        const Result read = trace.read(row.path);
        EXPECT_EQ(read.kind, row.kind);
        EXPECT_EQ(read.message, row.message);
        EXPECT_EQ(trace.frames.size(), row.kind == RK_BAD_INPUT ? 1u : 0u) << "only the frames before a bad line";
        std::string error;
        EXPECT_FALSE(trace.load(row.path, error)) << "the 0.2 call refuses them too";
    }
    Trace trace;
    vesk::input::testing::BrokenBuffer broken("idle\n");
    std::istream in(&broken);
    EXPECT_EQ(trace.read(in).kind, RK_READ_ERROR);
    std::istringstream good("idle\nkeys=key_w\n");
    EXPECT_TRUE(trace.read(good));
    EXPECT_EQ(trace.frameCount(), 2u);
}

TEST(ReplayInputSystem, IsOfferedByTheRegistry) {
    const auto creator = IInputSystem::getRegistry().get(replay::kInputSystemName);
    ASSERT_TRUE(creator);
    const auto system = creator->create();
    EXPECT_NE(dynamic_cast<ReplayInputSystem*>(system.get()), nullptr);
}

TEST(ReplayInputSystem, PlaysOneFramePerUpdate) {
    ReplayInputSystem system;
    EXPECT_EQ(system.getNumDevices(IDT_KEYBOARD), 0u) << "no devices before initialise";
    system.setTrace(parse("keys=key_w mouse=10,20\ntext=\"hi\" buttons=4\nidle\n"));
    ASSERT_TRUE(system.initialise());
    auto* keyboard = static_cast<KeyboardDevice*>(system.getDevice(IDT_KEYBOARD, 0));
    auto* mouse = static_cast<MouseDevice*>(system.getDevice(IDT_MOUSE, 0));
    auto* text = static_cast<CharacterDevice*>(system.getDevice(IDT_CHARACTER, 0));
    ASSERT_TRUE(keyboard && mouse && text);
    EXPECT_NE(dynamic_cast<TouchDevice*>(system.getDevice(IDT_TOUCH, 0)), nullptr);
    EXPECT_EQ(system.getDevice(static_cast<InputDeviceType>(5), 0), nullptr);
    EXPECT_EQ(system.getDevice(IDT_KEYBOARD, 1), nullptr);
    EXPECT_EQ(mouse->getNumButtons(), 5);

    system.update();
    EXPECT_TRUE(keyboard->isKeyDown(KC_W));
    EXPECT_EQ(mouse->getPosition(), vesk::math::Vector3(10, 20, 0));
    EXPECT_EQ(text->getCharacters(), "");
    system.update();
    EXPECT_FALSE(keyboard->isKeyDown(KC_W));
    EXPECT_TRUE(mouse->isButtonDown(MB_BUTTON4));
    EXPECT_EQ(mouse->getPosition(), vesk::math::Vector3(10, 20, 0)) << "the mouse stays";
    EXPECT_EQ(text->getCharacters(), "hi");
    EXPECT_EQ(text->getCharacters(), "");
    system.update();
    EXPECT_FALSE(mouse->isButtonDown(MB_BUTTON4));
    EXPECT_TRUE(system.finished());
    EXPECT_EQ(system.getFrame(), 3u);
    system.update();
    EXPECT_EQ(system.getFrame(), 3u);
    system.shutdown();
    EXPECT_EQ(system.getNumDevices(IDT_MOUSE), 0u);
}

TEST(ReplayInputSystem, PlaysTheGamepadFrameByFrame) {
    ReplayInputSystem system;
    ASSERT_TRUE(system.initialise());
    // The pad exists already with its standard counts, and setting the trace is enough to make it
    // grow, before any update.
    system.setTrace(
        parse("pad_buttons=pad_b,pad_button_20 pad_axes=pad_left_stick_x:-0.5 pad_hats=pad_hat_1_right\nidle\n"));
    ASSERT_EQ(system.getNumDevices(IDT_JOYSTICK), 1u);
    auto* pad = static_cast<JoystickDevice*>(system.getDevice(IDT_JOYSTICK, 0));
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(system.getDevice(IDT_JOYSTICK, 1), nullptr);
    EXPECT_TRUE(pad->isConnected());
    EXPECT_EQ(pad->getNumButtons(), 21u) << "the standard 16, grown to the trace's button 20";
    EXPECT_EQ(pad->getNumAxes(), 6u);
    // Hat 1 is the highest the trace uses, and counting starts at 0, so two hats are needed.
    EXPECT_EQ(pad->getNumHats(), 2u);

    system.update();
    EXPECT_TRUE(pad->isButtonDown(GPB_B));
    EXPECT_TRUE(pad->isButtonDown(20));
    EXPECT_FALSE(pad->isButtonDown(GPB_A));
    EXPECT_EQ(pad->getAxis(GPA_LEFT_X), -0.5f);
    EXPECT_EQ(pad->getAxis(GPA_LEFT_Y), 0.0f);
    EXPECT_EQ(pad->getHat(1), JoystickDevice::HAT_RIGHT);
    EXPECT_EQ(pad->getHat(0), JoystickDevice::HAT_CENTERED);
    system.update();
    EXPECT_FALSE(pad->isButtonDown(GPB_B)) << "like keys, a control holds only in the frames that list it";
    EXPECT_EQ(pad->getAxis(GPA_LEFT_X), 0.0f);
    EXPECT_EQ(pad->getHat(1), JoystickDevice::HAT_CENTERED);
    // An index past the counts reads as not pressed, or as 0 for an axis, and is no error.
    EXPECT_FALSE(pad->isButtonDown(99));
    EXPECT_EQ(pad->getAxis(99), 0.0f);
}

// A map started on the standard pad, then a trace that names more buttons and axes: the pad grows
// in place, still connected, and the conditions made before read the new counts.
TEST(ReplayInputSystem, AGamepadGrownByALaterTraceFiresTheConditionsMadeBefore) {
    ReplayInputSystem system;
    ASSERT_TRUE(system.initialise());
    auto* pad = static_cast<JoystickDevice*>(system.getDevice(IDT_JOYSTICK, 0));
    ActionMap map;
    // Button 20 and axis 7 do not exist yet on the standard pad of 16 buttons and 6 axes, so a
    // condition must look at the counts when it is updated, not when it is made.
    map.reg(ACTIONID_FIRE1, new JoystickButtonActionCondition(pad, 20, KAM_PRESSED));
    map.reg(ACTIONID_FIRE2, new JoystickAxisActionCondition(pad, 7, AXD_POSITIVE, 0.5f, KAM_PRESSED));
    std::vector<std::string> fired;
    for (const ActionId& id : {ACTIONID_FIRE1, ACTIONID_FIRE2})
        map.subscribeToActionIdV(id, [&fired, id] { fired.push_back(id.getName()); });
    map.start();
    // Both are updated once on the small pad, so that the conditions have already met the old
    // counts when the pad grows.
    system.update();
    map.update();
    // The idle frame comes first so that both controls are seen at rest: a pressed condition fires
    // on the change, and the axis goes from 0 to 1, past its dead zone of 0.5.
    system.setTrace(parse("idle\npad_buttons=pad_button_20 pad_axes=pad_axis_7:1\n"));
    for (const std::vector<std::string>& expected : {std::vector<std::string>{}, {"fire1", "fire2"}}) {
        system.update();
        map.update();
        EXPECT_EQ(fired, expected);
    }
}

// A pad's bindings reloaded onto the other pad of a replay: the line moves to that pad, whose
// presses fire it, and the pad given away fires nothing.
TEST(ReplayInputSystem, AReloadOntoTheOtherPadBindsThatPad) {
    ReplayInputSystem system;
    system.setTrace(parse("pad_arrives=0,1\npad_buttons=pad_a\npad1_buttons=pad_a\nidle\n"));
    ASSERT_TRUE(system.initialise());
    system.update();
    ActionMap map;
    std::vector<std::string> fired;
    const auto reloadOnto = [&](std::size_t pad) {
        BindingDevices devices;
        devices.gamepads = {static_cast<JoystickDevice*>(system.getDevice(IDT_JOYSTICK, pad))};
        std::istringstream in("fire1=pad_a,pressed\n");
        LoadReport report;
        return reloadBindings(map, in, devices, report);
    };
    ASSERT_TRUE(reloadOnto(0));
    map.subscribeToActionIdV(ACTIONID_FIRE1, [&] { fired.push_back("frame " + std::to_string(system.getFrame())); });
    ASSERT_TRUE(reloadOnto(1));
    map.start();
    while (!system.finished()) {
        system.update();
        map.update();
    }
    EXPECT_EQ(fired, (std::vector<std::string>{"frame 3"}));
}

// A game asks a replay pad what it asks any pad, through the same features, across the modules.
TEST(ReplayInputSystem, ItsGamepadIsAStandardPadWithAPlayerIndex) {
    ReplayInputSystem system;
    ASSERT_TRUE(system.initialise());
    InputDevice* pad = system.getDevice(IDT_JOYSTICK, 0);
    EXPECT_TRUE(isStandardPad(pad));
    const PadInfo* info = findDeviceFeature<PadInfo>(pad);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getPadDetails().type, PT_STANDARD);
    EXPECT_EQ(info->getPadDetails().name, pad->getName());
    PadPlayerIndex* player = findDeviceFeature<PadPlayerIndex>(pad);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getPlayerIndex(), -1);
    EXPECT_TRUE(player->setPlayerIndex(3));
    EXPECT_FALSE(player->setPlayerIndex(-5));
    EXPECT_EQ(player->getPlayerIndex(), 3);
    EXPECT_FALSE(isStandardPad(system.getDevice(IDT_KEYBOARD, 0)));
}

// What a game asks of the pad's outputs is kept frame by frame, as a test would check it.
TEST(ReplayInputSystem, KeepsWhatTheGameAskedOfThePadPerFrame) {
    ReplayInputSystem system;
    // One idle line of three frames lets the requests fall in different frames of the same run.
    system.setTrace(parse("idle frames=3\n"));
    ASSERT_TRUE(system.initialise());
    InputDevice* pad = system.getDevice(IDT_JOYSTICK, 0);
    PadRumble* motors = findDeviceFeature<PadRumble>(pad);
    PadLight* light = findDeviceFeature<PadLight>(pad);
    PadPlayerIndex* player = findDeviceFeature<PadPlayerIndex>(pad);
    ASSERT_TRUE(motors != nullptr && light != nullptr && player != nullptr);
    EXPECT_TRUE(motors->canRumble() && motors->canRumbleTriggers() && light->hasLight());

    system.update();
    // The 2.0 is over the top of the range and is recorded as 1 below.
    EXPECT_TRUE(motors->rumble(0.5f, 2.0f, 200));
    EXPECT_TRUE(light->setLight(255, 0, 64));
    system.update();
    // A NaN strength is recorded as 0, so it never reaches the list as such.
    EXPECT_TRUE(motors->rumbleTriggers(std::numeric_limits<float>::quiet_NaN(), 0.25f, 100));
    EXPECT_TRUE(player->setPlayerIndex(1));
    // The requests come in the order they were made, each with the number of the frame last
    // played.
    std::vector<std::string> lines;
    for (const PadRequest& request : system.takePadRequests()) lines.push_back(replay::formatPadRequest(request));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "frame 1 pad 0: rumble 0.5 1 for 200 ms",
                         "frame 1 pad 0: light 255 0 64",
                         "frame 2 pad 0: trigger rumble 0 0.25 for 100 ms",
                         "frame 2 pad 0: player index 1",
                     }));
    EXPECT_TRUE(system.takePadRequests().empty()) << "taken once";

    // The rumble and the trigger rumble were never stopped, so shutdown adds a stop for each,
    // under frame 3. The light and the player index get no such request.
    system.update();
    system.shutdown();
    lines.clear();
    for (const PadRequest& request : system.takePadRequests()) lines.push_back(replay::formatPadRequest(request));
    EXPECT_EQ(lines, (std::vector<std::string>{"frame 3 pad 0: rumble 0 0 for 0 ms",
                                               "frame 3 pad 0: trigger rumble 0 0 for 0 ms"}))
        << "no rumble is left running after shutdown";
}

TEST(ReplayInputSystem, StopsAtShutdownOnlyWhatStillRuns) {
    ReplayInputSystem system;
    ASSERT_TRUE(system.initialise());
    auto* motors = findDeviceFeature<PadRumble>(system.getDevice(IDT_JOYSTICK, 0));
    ASSERT_NE(motors, nullptr);
    motors->rumble(1.0f, 1.0f, 100);
    motors->rumble(0.0f, 0.0f, 100);
    // Throws away the two requests made above, so that only something added by shutdown could be
    // left to find.
    system.takePadRequests();
    system.shutdown();
    EXPECT_TRUE(system.takePadRequests().empty());
}

TEST(ReplayTrace, ReadsAndWritesPadTypeAndMotion) {
    Trace trace;
    std::istringstream bad("pad_gyro=0,1,0\npad_gyro=1,nan,0\n");
    std::string error;
    EXPECT_FALSE(trace.parse(bad, error)) << "NaN is no number";
    EXPECT_EQ(error, "line 2: \"nan\" is not a number");
    std::istringstream in("pad_type=ps5 pad_gyro=0,1.5,-0.25 pad_accel=0,9.8,0\npad_gyro=1e9,-1e9,0\n");
    Trace read;
    ASSERT_TRUE(read.parse(in, error)) << error;
    ASSERT_EQ(read.frames.size(), 2u);
    EXPECT_EQ(read.frames[0].padType, PT_PS5);
    EXPECT_EQ(read.frames[0].padGyro, (vesk::math::Vector3{0.0f, 1.5f, -0.25f}));
    // 1e9 and -1e9 are cut to the limit on their own sides, with the sign kept, and reading does
    // not fail.
    EXPECT_EQ(read.frames[1].padGyro, (vesk::math::Vector3{PadMotion::kMaxAngularRate, -PadMotion::kMaxAngularRate, 0}))
        << "huge rates are clamped to the sensor's range";
    std::ostringstream out;
    read.write(out);
    std::istringstream back(out.str());
    Trace again;
    ASSERT_TRUE(again.parse(back, error)) << error;
    // The clamped rates and the type must survive writing too, not only values that came in within
    // range.
    EXPECT_EQ(again.frames, read.frames);
}

// Whatever number a motion field holds, or a frame made in code, the trace reads and writes it as
// the pad plays it, so that a written trace reads back and plays the same.
TEST(ReplayTrace, MotionOfAnyNumberReadsAndWritesAsItPlays) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kRate = PadMotion::kMaxAngularRate, kForce = PadMotion::kMaxAcceleration;
    const struct {
        const char* line;
        vesk::math::Vector3 gyro;
        vesk::math::Vector3 accel;
    } read[] = {
        {"pad_gyro=1e40,0,-1e300 pad_accel=1e39,-1e40,9.8", {kRate, 0, -kRate}, {kForce, -kForce, 9.8f}},
        {"pad_gyro=inf,-inf,2.5 pad_accel=-infinity,36,-200", {0, 0, 2.5f}, {0, 36, -kForce}},
        {"pad_gyro=1e-50,-35.5,34.5 pad_accel=0,0,0", {0, -kRate, 34.5f}, {}},
    };
    for (const auto& row : read) {
        SCOPED_TRACE(row.line);
        const Trace trace = parse(std::string(row.line) + "\n");
        ASSERT_EQ(trace.frames.size(), 1u);
        EXPECT_EQ(trace.frames[0].padGyro, row.gyro);
        EXPECT_EQ(trace.frames[0].padAcceleration, row.accel);
    }
    const struct {
        const char* what;
        vesk::math::Vector3 gyro;
        vesk::math::Vector3 accel;
    } made[] = {
        {"NaN", {kNaN, 1, 0}, {0, kNaN, kNaN}},
        {"infinite", {kInf, -kInf, 1}, {-kInf, 2, 0}},
        {"huge", {1e30f, -36, 0}, {3.4e38f, 0, -158}},
    };
    for (const auto& row : made) {
        SCOPED_TRACE(row.what);
        Trace trace;
        trace.frames.resize(1);
        trace.frames[0].padGyroGiven = trace.frames[0].padAccelerationGiven = true;
        trace.frames[0].padGyro = row.gyro;
        trace.frames[0].padAcceleration = row.accel;
        std::ostringstream written;
        trace.write(written);
        const Trace back = parse(written.str());
        ASSERT_EQ(back.frames.size(), 1u) << written.str();
        ReplayInputSystem made, read;
        made.setTrace(trace);
        read.setTrace(back);
        for (ReplayInputSystem* system : {&made, &read}) {
            ASSERT_TRUE(system->initialise());
            ASSERT_TRUE(findDeviceFeature<PadMotion>(system->getDevice(IDT_JOYSTICK, 0))->setMotionEnabled(true));
            system->update();
        }
        const auto* playedMade = findDeviceFeature<PadMotion>(made.getDevice(IDT_JOYSTICK, 0));
        const auto* playedRead = findDeviceFeature<PadMotion>(read.getDevice(IDT_JOYSTICK, 0));
        EXPECT_EQ(playedRead->getAngularRate(), playedMade->getAngularRate()) << written.str();
        EXPECT_EQ(playedRead->getAcceleration(), playedMade->getAcceleration()) << written.str();
        EXPECT_EQ(back.frames[0].padGyro, playedMade->getAngularRate());
    }
}

TEST(ReplayTrace, AnUnknownPadTypeIsToldAndThePadKeepsItsType) {
    Trace trace;
    std::istringstream in("pad_buttons=pad_a\npad_type=ps9 pad_buttons=pad_b\n");
    std::string error;
    ASSERT_TRUE(trace.parse(in, error)) << error;
    // An unknown type is a warning and not an error: parse() returns true and keeps the rest of
    // the line.
    EXPECT_EQ(trace.warnings, std::vector<std::string>{"line 2: unknown pad type \"ps9\": the pad keeps its type"});
    ASSERT_EQ(trace.frames.size(), 2u);
    EXPECT_FALSE(trace.frames[1].padTypeGiven);
    ReplayInputSystem system;
    system.setTrace(trace);
    ASSERT_TRUE(system.initialise());
    // Two updates, since the line with the unknown type is the second frame.
    system.update();
    system.update();
    auto* pad = static_cast<JoystickDevice*>(system.getDevice(IDT_JOYSTICK, 0));
    EXPECT_TRUE(pad->isButtonDown(GPB_B)) << "the rest of the line plays";
    EXPECT_EQ(padTypeOf(pad), PT_STANDARD);
}

TEST(ReplayInputSystem, PlaysMotionWhileTheSensorsAreOnAndTheType) {
    ReplayInputSystem system;
    system.setTrace(parse("pad_gyro=0,2,0\npad_type=switch_pro pad_gyro=0,-1,0 pad_accel=0,9.8,0\nidle\n"));
    ASSERT_TRUE(system.initialise());
    InputDevice* pad = system.getDevice(IDT_JOYSTICK, 0);
    PadMotion* motion = findDeviceFeature<PadMotion>(pad);
    ASSERT_NE(motion, nullptr);
    system.update();
    // The first frame does list a rate of 2, but the sensors are still off, so it reads as zero.
    EXPECT_EQ(motion->getAngularRate(), vesk::math::Vector3{}) << "off until the game turns the sensors on";
    // Turned on between two updates, so it takes effect with the second frame's values.
    EXPECT_TRUE(motion->setMotionEnabled(true));
    system.update();
    EXPECT_EQ(motion->getAngularRate(), (vesk::math::Vector3{0, -1, 0}));
    EXPECT_EQ(motion->getAcceleration(), (vesk::math::Vector3{0, 9.8f, 0}));
    EXPECT_EQ(padTypeOf(pad), PT_SWITCH_PRO);
    system.update();
    EXPECT_EQ(motion->getAngularRate(), vesk::math::Vector3{}) << "motion holds only in the frames that list it";
    EXPECT_EQ(padTypeOf(pad), PT_SWITCH_PRO) << "the type stays";
}

// The frame clock's step comes from the trace, so that a replay times interactions alike at any speed.
TEST(ReplayInputSystem, GivesEachFrameItsTimeStep) {
    const std::string text = "keys=key_w\nstep=0.05 frames=2\nkeys=key_s\nkeys=key_a step=0\nstep=0.1\n";
    ReplayInputSystem system;
    system.setTrace(parse(text));
    ASSERT_TRUE(system.initialise());
    // Before the first update there is already a usable step, the default.
    EXPECT_EQ(system.getFrameStep(), replay::kDefaultFrameStep);
    // Six frames and one update past the end. A step stays until another is given, so the key_s
    // frame still has 0.05; 0 is a step like any other and not "none given"; the last entry shows
    // that 0.1 stays after the trace has ended.
    const double steps[] = {replay::kDefaultFrameStep, 0.05, 0.05, 0.05, 0.0, 0.1, 0.1};
    for (std::size_t frame = 0; frame < std::size(steps); ++frame) {
        SCOPED_TRACE(frame);
        system.update();
        EXPECT_EQ(system.getFrameStep(), steps[frame]);
    }
    std::ostringstream written;
    parse(text).write(written);
    EXPECT_EQ(written.str().substr(written.str().find('\n') + 1), text) << "steps are written as they were read";
}

TEST(ReplayInputSystem, PlaysEachFrameOfARepeatAndTypesItsTextOnce) {
    ReplayInputSystem system;
    Trace trace = parse("keys=key_q text=\"x\" frames=3\nkeys=key_e\n");
    TraceFrame none;
    none.repeat = 0;
    // Placed between the two lines, this frame must be skipped entirely: the fourth update has to
    // reach key_e without losing a step on it.
    trace.frames.insert(trace.frames.begin() + 1, none);
    system.setTrace(std::move(trace));
    ASSERT_TRUE(system.initialise());
    auto* keyboard = static_cast<KeyboardDevice*>(system.getDevice(IDT_KEYBOARD, 0));
    auto* text = static_cast<CharacterDevice*>(system.getDevice(IDT_CHARACTER, 0));
    std::string typed;
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_FALSE(system.finished());
        system.update();
        EXPECT_TRUE(keyboard->isKeyDown(KC_Q));
        // Gathered over all three frames of the run, so text typed again in a later one would show
        // as "xx".
        typed += text->getCharacters();
    }
    EXPECT_EQ(typed, "x");
    system.update();
    EXPECT_TRUE(keyboard->isKeyDown(KC_E)) << "a frame of no frames plays nothing";
    EXPECT_TRUE(system.finished());
    // Three frames of the run and one of key_e; the frame of no frames is not counted.
    EXPECT_EQ(system.getFrame(), 4u);
}

// Several pads, their comings and goings, read and written back as they were, pad 0 as before.
TEST(ReplayTrace, ReadsAndWritesSeveralPadsAndTheirArrivals) {
    const std::string text =
        "pad_buttons=pad_a pad_arrives=1 pad1_buttons=pad_b pad1_type=ps4\n"
        "pad_leaves=1 pad_arrives=1,2 pad1_axes=pad_left_stick_x:-0.5 pad2_hats=pad_hat_0_up pad2_gyro=0,1,0 "
        "frames=3\n"
        "pad_leaves=0,2\n"
        "pad_arrives=0 pad0_buttons=pad_x\n";
    const Trace trace = parse(text);
    ASSERT_EQ(trace.frames.size(), 4u);
    const TraceFrame& first = trace.frames[0];
    EXPECT_EQ(first.padButtons, std::vector<unsigned int>{GPB_A});
    EXPECT_EQ(first.padsArriving, std::vector<std::size_t>{1});
    // The state of pad 0 lies in the frame's own fields, and pads holds the others only, so there
    // is one entry and not two.
    ASSERT_EQ(first.pads.size(), 1u);
    EXPECT_EQ(first.pads[0].pad, 1u);
    EXPECT_EQ(first.pads[0].buttons, std::vector<unsigned int>{GPB_B});
    EXPECT_TRUE(first.pads[0].typeGiven);
    EXPECT_EQ(first.pads[0].type, PT_PS4);
    const TraceFrame& second = trace.frames[1];
    // Pad 1 leaves and arrives in one frame: it is pulled out and put back, and both lists keep
    // it.
    EXPECT_EQ(second.padsLeaving, std::vector<std::size_t>{1});
    EXPECT_EQ(second.padsArriving, (std::vector<std::size_t>{1, 2}));
    ASSERT_NE(second.findPad(2), nullptr);
    EXPECT_EQ(second.findPad(2)->hats,
              (std::vector<std::pair<unsigned int, unsigned short>>{{0, JoystickDevice::HAT_UP}}));
    EXPECT_EQ(second.findPad(2)->gyro, (vesk::math::Vector3{0, 1, 0}));
    // A pad that the frame does not mention has no entry; callers must expect nullptr.
    EXPECT_EQ(second.findPad(3), nullptr);
    EXPECT_EQ(trace.frames[3].padButtons, std::vector<unsigned int>{GPB_X}) << "pad0_ is pad 0's own";

    std::ostringstream out;
    trace.write(out);
    const std::string written = out.str().substr(out.str().find('\n') + 1);
    // The same text except for the last line, where pad0_buttons is written as pad_buttons and
    // goes before the arrival.
    EXPECT_EQ(written,
              "pad_buttons=pad_a pad_arrives=1 pad1_buttons=pad_b pad1_type=ps4\n"
              "pad_leaves=1 pad_arrives=1,2 pad1_axes=pad_left_stick_x:-0.5 pad2_hats=pad_hat_0_up pad2_gyro=0,1,0 "
              "frames=3\n"
              "pad_leaves=0,2\n"
              "pad_buttons=pad_x pad_arrives=0\n");
    EXPECT_EQ(parse(written).frames, trace.frames);
}

// Arrivals and departures are events, as text is: a frame with one never folds into the one before,
// and a long run carries it in its first line only.
TEST(ReplayTrace, ArrivalsHappenInTheFirstFrameOfARunOnly) {
    Trace trace;
    TraceFrame held;
    held.padButtons = {GPB_A};
    trace.append(held);
    TraceFrame back = held;
    // The buttons are the same as in held; only the events differ, and they alone must start a new
    // entry.
    back.padsLeaving = {0};
    back.padsArriving = {0};
    back.repeat = 1500000;
    trace.append(back);
    trace.append(held);
    ASSERT_EQ(trace.frames.size(), 2u) << "the arrival starts a line; the frame after it lengthens it";
    // 1,500,000 frames and the one appended after them. Written out, this is a full million with
    // the events and 500,001 without them, so the pad does not leave a second time.
    EXPECT_EQ(trace.frames[1].repeat, 1500001u);
    std::ostringstream out;
    trace.write(out);
    EXPECT_EQ(out.str().substr(out.str().find('\n') + 1),
              "pad_buttons=pad_a\n"
              "pad_buttons=pad_a pad_leaves=0 pad_arrives=0 frames=1000000\n"
              "pad_buttons=pad_a frames=500001\n");
}

TEST(ReplayTrace, TellsPadsThatComeAndGoOutOfTurn) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"pad1_buttons=pad_a\n", "line 1: pad 1 is not plugged in (pad_arrives=1 first)"},
        {"pad_arrives=2\n", "line 1: pad 2 arrives before pad 1: pads are numbered in the order they first arrive"},
        {"pad_buttons=pad_a\npad_arrives=0\n", "line 2: pad 0 is plugged in already"},
        {"pad_arrives=1\npad_arrives=0\n", "line 2: pad 0 is plugged in already"},
        {"pad_leaves=1\n", "line 1: pad 1 is not plugged in"},
        {"pad_arrives=1\npad_leaves=1 frames=2\npad1_hats=pad_hat_0_up\n",
         "line 3: pad 1 is not plugged in (pad_arrives=1 first)"},
        {"pad_arrives=1 pad_leaves=1 pad1_buttons=pad_a\n", "line 1: pad 1 is not plugged in"},
        {"pad_leaves=0\npad_leaves=0\n", "line 2: pad 0 is not plugged in"},
        {"pad32_buttons=pad_a\n", "line 1: \"32\" is not a pad number (0 to 31)"},
        {"pad_arrives=1,32\n", "line 1: \"32\" is not a pad number (0 to 31)"},
        {"pad_buttons=pad_a pad0_buttons=pad_b\n", "line 1: \"pad0_buttons\" is given twice"},
        {"pad_arrives=1 pad1_axes=pad_axis_1:2\n", "line 1: \"pad_axis_1:2\": an axis runs from -1 to 1"},
        {"pad_arrives=1 pad1_axes=pad_left_stick_x\n",
         "line 1: pad1_axes= takes name:value pairs, not \"pad_left_stick_x\""},
        {"idle pad_arrives=1\n", "line 1: an idle frame holds nothing"},
        {"pad1_colour=red\n",
         "line 1: unknown field \"pad1_colour\" (keys, mouse, buttons, mouse_counts, text, frames, "
         "pad_buttons, pad_axes, pad_hats, step, pad_type, pad_gyro, pad_accel, pad_leaves, "
         "pad_arrives, touch, touch_taps, and pad1_buttons and the like for pads 1 to 31)"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        Trace trace;
        std::istringstream in(row.text);
        std::string error;
        EXPECT_FALSE(trace.parse(in, error));
        EXPECT_EQ(error, row.error);
    }
    for (const char* good : {"pad_arrives=0\n", "pad_arrives=0,1,2\n", "pad_arrives=1\npad_leaves=1 pad_arrives=1\n",
                             "pad_leaves=0\npad_arrives=0 pad_buttons=pad_a\n", "pad_arrives=1 pad_leaves=0\n"}) {
        SCOPED_TRACE(good);
        parse(good);
    }
}

// What one pad's device went through, frame by frame, seen by the game.
std::vector<std::string> changesOf(const DeviceChangeLog& log) {
    // Indexed by the change's kind, so the names must stay in the order of the DCK_ values.
    static const char* const kKinds[] = {"arrived", "left", "returned"};
    std::vector<std::string> lines;
    for (const DeviceChange& change : log.getDeviceChanges())
        lines.push_back(std::string(kKinds[change.kind]) + " " + std::to_string(change.index));
    return lines;
}

// A pad that leaves stays the same object, holds and counts nothing while away, and comes back to
// it with its counts and player index; the game learns each change at the update that made it.
TEST(ReplayInputSystem, APadThatLeavesAndReturnsIsTheSameDevice) {
    ReplayInputSystem system;
    system.setTrace(
        parse("pad_arrives=1 pad1_buttons=pad_button_20\n"
              "pad_leaves=1 frames=2\n"
              "pad_arrives=1 pad1_buttons=pad_b pad1_gyro=0,1,0\n"
              "pad_leaves=1 pad_arrives=1,2\n"));
    const DeviceChangeLog* log = findDeviceChangeLog(&system);
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->getDeviceChanges().empty()) << "nothing before initialise";
    ASSERT_TRUE(system.initialise());
    // Pad 0 is not announced by this trace, so it is there from initialise() on, and its arrival
    // is reported there and not at the first update.
    EXPECT_EQ(changesOf(*log), std::vector<std::string>{"arrived 0"});
    EXPECT_EQ(system.getNumDevices(IDT_JOYSTICK), 1u);
    // The trace has yet to bring pad 1, so it cannot be had before the first update.
    EXPECT_EQ(system.getDevice(IDT_JOYSTICK, 1), nullptr);

    system.update();
    EXPECT_EQ(changesOf(*log), std::vector<std::string>{"arrived 1"});
    ASSERT_EQ(system.getNumDevices(IDT_JOYSTICK), 2u);
    auto* pad = static_cast<JoystickDevice*>(system.getDevice(IDT_JOYSTICK, 1));
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(log->getDeviceChanges()[0].device, pad);
    EXPECT_EQ(log->getDeviceChanges()[0].type, IDT_JOYSTICK);
    EXPECT_EQ(pad->getName(), "replay gamepad 1");
    EXPECT_TRUE(pad->isConnected());
    EXPECT_EQ(pad->getNumButtons(), 21u) << "grown to the trace's button 20 of pad 1";
    EXPECT_EQ(static_cast<JoystickDevice*>(system.getDevice(IDT_JOYSTICK, 0))->getNumButtons(), 16u)
        << "each pad has its own counts";
    EXPECT_TRUE(pad->isButtonDown(20));
    const HardwareChanges* hardware = findDeviceFeature<HardwareChanges>(pad);
    ASSERT_NE(hardware, nullptr);
    // The count is remembered only to see that it differs later; by how much it moves is left
    // open.
    const std::uint32_t arrived = hardware->getHardwareChanges();
    auto* player = findDeviceFeature<PadPlayerIndex>(pad);
    auto* motors = findDeviceFeature<PadRumble>(pad);
    auto* motion = findDeviceFeature<PadMotion>(pad);
    ASSERT_TRUE(player != nullptr && motors != nullptr && motion != nullptr);
    EXPECT_TRUE(player->setPlayerIndex(1));
    EXPECT_TRUE(motors->rumble(1.0f, 1.0f, 1000));
    EXPECT_TRUE(motion->setMotionEnabled(true));

    system.update();
    // From here the test still uses the pointers found before the pad left: they must stay usable,
    // and what they report is an empty pad.
    EXPECT_EQ(changesOf(*log), std::vector<std::string>{"left 1"});
    EXPECT_FALSE(pad->isConnected());
    EXPECT_FALSE(pad->isButtonDown(20));
    EXPECT_EQ(pad->getNumButtons(), 0u);
    EXPECT_EQ(pad->getNumAxes(), 0u);
    EXPECT_EQ(pad->getNumHats(), 0u);
    EXPECT_NE(hardware->getHardwareChanges(), arrived);
    // Reads as no player while away, yet the number is remembered and given again at the return.
    EXPECT_EQ(player->getPlayerIndex(), -1);
    EXPECT_FALSE(player->setPlayerIndex(2)) << "a pad that has left takes no request";
    EXPECT_FALSE(motors->canRumble());
    EXPECT_FALSE(motors->rumble(1.0f, 1.0f, 100));
    EXPECT_FALSE(findDeviceFeature<PadLight>(pad)->setLight(1, 2, 3));
    system.update();
    EXPECT_TRUE(changesOf(*log).empty()) << "the second frame of the run leaves nothing again";

    system.update();
    EXPECT_EQ(changesOf(*log), std::vector<std::string>{"returned 1"});
    // The same object at the same index, which is what keeps the bindings made on it working.
    EXPECT_EQ(system.getDevice(IDT_JOYSTICK, 1), pad);
    EXPECT_EQ(system.getNumDevices(IDT_JOYSTICK), 2u) << "counted once";
    EXPECT_TRUE(pad->isConnected());
    EXPECT_EQ(pad->getNumButtons(), 21u);
    EXPECT_TRUE(pad->isButtonDown(GPB_B));
    EXPECT_EQ(player->getPlayerIndex(), 1) << "given again";
    // The frame gives this pad a rate of 1, and the sensors were on before it left, so zero shows
    // that the game must turn them on again after a return.
    EXPECT_EQ(motion->getAngularRate(), vesk::math::Vector3{}) << "the sensors went off with the pad";
    system.update();
    // Leaving is reported before returning, so a pad that did both between two updates shows two
    // changes. Pad 2, never seen before, counts as arrived and not as returned.
    EXPECT_EQ(changesOf(*log), (std::vector<std::string>{"left 1", "returned 1", "arrived 2"}));
    EXPECT_EQ(system.getNumDevices(IDT_JOYSTICK), 3u);
    // One update past the end: the changes of the last frame must not be reported a second time.
    system.update();
    EXPECT_TRUE(changesOf(*log).empty());

    std::vector<std::string> lines;
    for (const PadRequest& request : system.takePadRequests()) lines.push_back(replay::formatPadRequest(request));
    // Frame 1 holds what the test asked for. Frames 4 and 5 are the two returns, at which the pad
    // asks for its player index again by itself. The requests refused while it was away are not in
    // the list.
    EXPECT_EQ(lines, (std::vector<std::string>{"frame 1 pad 1: player index 1", "frame 1 pad 1: rumble 1 1 for 1000 ms",
                                               "frame 4 pad 1: player index 1", "frame 5 pad 1: player index 1"}))
        << "requests keep their pad; the rumble stopped with the pad, so shutdown stops nothing";
    system.shutdown();
    EXPECT_TRUE(system.takePadRequests().empty());
    EXPECT_TRUE(log->getDeviceChanges().empty()) << "nothing after shutdown";
}

TEST(ReplayInputSystem, PadZeroArrivesLaterWhenTheTraceSaysSo) {
    ReplayInputSystem system;
    system.setTrace(parse("idle\npad_arrives=0,1 pad_buttons=pad_a pad1_buttons=pad_b\n"));
    ASSERT_TRUE(system.initialise());
    // A trace that brings pad 0 later starts with no pads at all, and the idle frame before the
    // arrival does not change that.
    EXPECT_EQ(system.getNumDevices(IDT_JOYSTICK), 0u);
    EXPECT_EQ(system.getDevice(IDT_JOYSTICK, 0), nullptr);
    system.update();
    EXPECT_EQ(system.getNumDevices(IDT_JOYSTICK), 0u);
    system.update();
    EXPECT_EQ(changesOf(system), (std::vector<std::string>{"arrived 0", "arrived 1"}));
    ASSERT_EQ(system.getNumDevices(IDT_JOYSTICK), 2u);
    EXPECT_TRUE(static_cast<JoystickDevice*>(system.getDevice(IDT_JOYSTICK, 0))->isButtonDown(GPB_A));
    EXPECT_TRUE(static_cast<JoystickDevice*>(system.getDevice(IDT_JOYSTICK, 1))->isButtonDown(GPB_B));
}

// A trace made in code plays as far as it can: a pad ahead of its turn brings the lower ones,
// a pad's state while away is not played, and arrivals of pads there already change nothing.
TEST(ReplayInputSystem, PlaysATraceMadeInCodeAsFarAsItCan) {
    Trace trace;
    TraceFrame frame;
    // The reader would refuse both numbers. Pad 2 is ahead of pad 1, so pad 1 is brought first;
    // pad 40 brings nothing.
    frame.padsArriving = {2, 40};
    TracePad away;
    // Pad 3 has not arrived, so its button is dropped without making it arrive.
    away.pad = 3;
    away.buttons = {GPB_A};
    frame.pads = {away};
    trace.frames.push_back(frame);
    frame.padsArriving = {0};
    // Pad 1 is listed twice but leaves once, and pad 7 was never there; pad 0, listed as arriving,
    // is there already and reports nothing.
    frame.padsLeaving = {1, 1, 7};
    away.pad = 1;
    // Pad 1 has a button in the very frame in which it leaves; the button must not show on the pad
    // that has gone.
    frame.pads = {away};
    trace.frames.push_back(frame);
    ReplayInputSystem system;
    system.setTrace(trace);
    ASSERT_TRUE(system.initialise());
    system.update();
    EXPECT_EQ(changesOf(system), (std::vector<std::string>{"arrived 1", "arrived 2"}))
        << "pad 40 is past the pads a trace can name";
    system.update();
    EXPECT_EQ(changesOf(system), std::vector<std::string>{"left 1"});
    EXPECT_FALSE(static_cast<JoystickDevice*>(system.getDevice(IDT_JOYSTICK, 1))->isButtonDown(GPB_A));
}

// Bindings made on a pad before it went fire again when it is back: what was held when it left
// is let go, and what is held when it returns is no press, however often it flaps, with no growth.
TEST(ReplayInputSystem, APadFlappingAThousandTimesNeitherGrowsNorSticksNorPressesByItself) {
    std::string text = "pad_arrives=1 pad1_buttons=pad_a\n";
    // Away and back holding A; then twice pulled out and put back between two frames, A let go
    // and held again.
    for (int i = 0; i < 1000; ++i) {
        text +=
            "pad_leaves=1\npad_arrives=1 pad1_buttons=pad_a\npad_leaves=1 pad_arrives=1\n"
            "pad_leaves=1 pad_arrives=1 pad1_buttons=pad_a\n";
    }
    // The end of the trace gives the one real press: the pad returns with A up, and only the frame
    // after that holds it.
    text += "pad_leaves=1\npad_arrives=1\npad1_buttons=pad_a\n";
    ReplayInputSystem system;
    system.setTrace(parse(text));
    ASSERT_TRUE(system.initialise());
    // Pad 1 does not exist before the first frame is played, so the bindings can only be made
    // after it. A is already down then, before the map starts.
    system.update();
    auto* pad = static_cast<JoystickDevice*>(system.getDevice(IDT_JOYSTICK, 1));
    ASSERT_NE(pad, nullptr);
    ActionMap map;
    map.reg(ACTIONID_FIRE1, new JoystickButtonActionCondition(pad, GPB_A, KAM_PRESSED));
    map.reg(ACTIONID_FIRE2, new JoystickButtonActionCondition(pad, GPB_A, KAM_CONTINUOUS));
    int presses = 0, heldWhileAway = 0, held = 0;
    map.subscribeToActionIdV(ACTIONID_FIRE1, [&presses] { ++presses; });
    map.subscribeToActionIdV(ACTIONID_FIRE2, [&] {
        ++held;
        if (!pad->isConnected()) ++heldWhileAway;
    });
    map.start();
    std::size_t returns = 0;
    // Each frame is checked as it is played, since the changes of a frame are gone after the next
    // update.
    while (!system.finished()) {
        system.update();
        for (const DeviceChange& change : system.getDeviceChanges()) {
            // A pad that has been there before must never count as new, which would mean a second
            // device for it.
            EXPECT_NE(change.kind, DCK_ARRIVED) << "at frame " << system.getFrame();
            if (change.kind == DCK_RETURNED) ++returns;
        }
        // The count stays at 2 while the pad is away as well: its place is kept.
        ASSERT_EQ(system.getNumDevices(IDT_JOYSTICK), 2u);
        map.update();
    }
    // Three returns in each of the 1000 rounds and one at the end: 3 * 1000 + 1.
    EXPECT_EQ(returns, 3001u);
    EXPECT_EQ(heldWhileAway, 0) << "no control stuck down while the pad is away";
    // In every round A is already held when the pad returns, so those frames are no presses, even
    // after a frame with A up.
    EXPECT_EQ(presses, 1) << "only the last frame's press, on a pad back and let go";
    EXPECT_EQ(held, 2 * 1000 + 1) << "held in each frame that holds it after the start";
    EXPECT_TRUE(system.takePadRequests().empty()) << "a pad without a player index asks nothing of itself";
}

TEST(ReplayInputSystem, RequestsKeepTheirPad) {
    ReplayInputSystem system;
    system.setTrace(parse("pad_arrives=1,2\n"));
    ASSERT_TRUE(system.initialise());
    system.update();
    // Pad 2 is asked before pad 1, and the list below keeps that order: it goes by time and not by
    // pad number.
    findDeviceFeature<PadLight>(system.getDevice(IDT_JOYSTICK, 2))->setLight(0, 0, 255);
    findDeviceFeature<PadRumble>(system.getDevice(IDT_JOYSTICK, 1))->rumbleTriggers(0.5f, 0.0f, 50);
    system.shutdown();
    std::vector<std::string> lines;
    for (const PadRequest& request : system.takePadRequests()) lines.push_back(replay::formatPadRequest(request));
    // Shutdown adds a stop for pad 1 alone, and only for the trigger rumble that it had running;
    // the light of pad 2 is left as it is.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"frame 1 pad 2: light 0 0 255", "frame 1 pad 1: trigger rumble 0.5 0 for 50 ms",
                                        "frame 1 pad 1: trigger rumble 0 0 for 0 ms"}));
}

}  // namespace
