// vesk-input record and live: the frames record takes, what they refuse before any window opens,
// and the file record leaves.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <vesk/input/gamepad.h>
#include <vesk/input/replay.h>

#include "command_runner.h"
#include "commands.h"
#include "fake_devices.h"
#include "pending_file.h"
#include "session.h"
#include "snapshot.h"
#include "temp_dir.h"

namespace {

using vesk::input::testing::Outcome;
using vesk::input::testing::runCommand;
using vesk::input::testing::TempDir;

std::string slurp(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::size_t entries(const std::string& directory) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory)) ++count;
    return count;
}

TEST(PendingFile, ReplacesTheTargetOnlyOnCommit) {
    TempDir dir;
    const std::string target = dir.write("old");
    {
        vesk_tool::PendingFile file(target);
        ASSERT_TRUE(file.isOpen());
        file.stream() << "abandoned";
    }
    EXPECT_EQ(slurp(target), "old");
    EXPECT_EQ(entries(dir.path()), 1u) << "the temporary file is gone";
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_read);
    vesk_tool::PendingFile file(target);
    file.stream() << "new";
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(slurp(target), "new");
    EXPECT_EQ(
        std::filesystem::status(target).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read)
        << "the replaced file's permissions stay";
    EXPECT_EQ(entries(dir.path()), 1u);
    EXPECT_FALSE(vesk_tool::PendingFile(dir.path() + "/missing/dir/file").isOpen());
}

TEST(PendingFile, WritesThroughALinkAndIntoAPipeWithoutReplacingEither) {
    namespace fs = std::filesystem;
    TempDir dir;
    const std::string target = dir.write("old");
    const std::string link = dir.path() + "/link";
    fs::create_symlink("chain", link);
    fs::create_symlink(fs::path(target).filename(), dir.path() + "/chain");
    const std::string dangling = dir.path() + "/dangling";
    fs::create_symlink("created", dangling);
    for (const std::string& path : {link, dangling}) {
        SCOPED_TRACE(path);
        vesk_tool::PendingFile file(path);
        file.stream() << "new";
        EXPECT_TRUE(file.commit());
        EXPECT_TRUE(fs::is_symlink(path)) << "the link stays a link";
        EXPECT_EQ(slurp(path), "new");
    }
    EXPECT_EQ(slurp(target), "new");
    EXPECT_EQ(entries(dir.path()), 5u) << "no temporary file is left";

    const std::string pipe = dir.path() + "/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The reader is there before the writer, so the writer's open does not wait; a file renamed
    // over the pipe would leave it with nothing to read rather than hang the test.
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    {
        vesk_tool::PendingFile file(pipe);
        ASSERT_TRUE(file.isOpen());
        file.stream() << "trace";
        EXPECT_TRUE(file.commit());
    }
    char heard[16] = {};
    const ssize_t got = read(reader, heard, sizeof heard);
    close(reader);
    EXPECT_EQ(std::string(heard, got > 0 ? static_cast<std::size_t>(got) : 0), "trace");
    EXPECT_TRUE(fs::is_fifo(pipe)) << "the pipe stays a pipe";
    EXPECT_EQ(entries(dir.path()), 6u);
    EXPECT_FALSE(vesk_tool::PendingFile(dir.path()).isOpen()) << "a directory is never a trace";
}

TEST(Snapshot, TakesEveryDeviceAsATraceFrame) {
    vesk::input::testing::FakeKeyboard keyboard;
    vesk::input::testing::FakeMouse mouse(5);
    vesk::input::testing::FakeJoystick pad(16, 6, 2);
    keyboard.press(vesk::input::KC_W);
    mouse.moveTo(10, 20, 120);
    mouse.press(4);
    pad.press(vesk::input::GPB_START);
    pad.setAxis(vesk::input::GPA_LEFT_Y, -0.5f);
    pad.setAxis(vesk::input::GPA_RIGHT_X, 3.0f);  // out of range: clamped
    pad.setAxis(vesk::input::GPA_RIGHT_Y, std::nanf(""));
    pad.setHat(1, vesk::input::JoystickDevice::HAT_RIGHTDOWN);
    const auto frame = vesk_tool::snapshot(&keyboard, &mouse, &pad, "hi");
    EXPECT_EQ(vesk::input::replay::Trace::formatFrame(frame),
              "keys=key_w mouse=10,20,120 buttons=4 pad_buttons=pad_start "
              "pad_axes=pad_left_stick_y:-0.5,pad_right_stick_x:1 pad_hats=pad_hat_1_right_down text=\"hi\"");
    pad.connected = false;
    EXPECT_EQ(vesk::input::replay::Trace::formatFrame(vesk_tool::snapshot(nullptr, nullptr, &pad, "")), "idle");
}

// A key pressed and released between two updates is down for one update (as the SDL back end
// reports it): recorded, it must replay as a one-frame press, never vanish or last two frames.
TEST(RecordAndReplay, ATapBetweenFramesReplaysAsAOneFramePress) {
    vesk::input::testing::FakeKeyboard keyboard;
    vesk::input::replay::Trace trace;
    for (int frame = 1; frame <= 4; ++frame) {
        frame == 2 ? keyboard.press(vesk::input::KC_E) : keyboard.release(vesk::input::KC_E);
        trace.append(vesk_tool::snapshot(&keyboard, nullptr, nullptr, ""));
    }
    TempDir dir;
    const std::string traceFile = dir.path() + "/tap.trace";
    {
        std::ofstream out(traceFile, std::ios::binary);
        trace.write(out);
    }
    const std::string bindings = dir.write("fire1=key_e\nuse=key_e,released\nforward=key_e,continuous\n");
    const Outcome run = runCommand(vesk_tool::replay, {bindings, traceFile});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out,
              "frame 2\n  action forward (1, 0, 0)\n  action fire1 (1, 0, 0)\n"
              "frame 3\n  action use (1, 0, 0)\n");
}

// `text` played by the replay system and taken back by the recorder, written as a trace
// (without the header line).
std::string rerecord(const std::string& text, bool motion = false) {
    vesk::input::replay::Trace played;
    std::istringstream in(text);
    std::string error;
    EXPECT_TRUE(played.parse(in, error)) << error;
    vesk::input::replay::ReplayInputSystem system;
    system.setTrace(played);
    EXPECT_TRUE(system.initialise());
    vesk_tool::Recorder recorder(system);
    if (motion) recorder.recordMotion();
    vesk::input::replay::Trace recorded;
    while (!system.finished()) {
        system.update();
        recorded.append(recorder.frame(""));
    }
    std::ostringstream out;
    recorded.write(out);
    return out.str().substr(out.str().find('\n') + 1);
}

// Pads that come and go, played and recorded, give the same trace: record writes what replay
// needs to rebuild the same devices.
TEST(RecordAndReplay, PadsThatComeAndGoRecordAsTheyPlayed) {
    const std::string text =
        "pad_buttons=pad_a pad_arrives=1 pad1_buttons=pad_b pad1_type=ps5\n"
        "pad_leaves=0 pad1_axes=pad_left_stick_x:-0.5 frames=2\n"
        "pad_buttons=pad_x pad_arrives=0,2 pad2_hats=pad_hat_0_up\n"
        "pad_leaves=1 pad_arrives=1 pad1_buttons=pad_start\n"
        "pad_leaves=2 keys=key_w\n";
    // The recorder gives every frame the mouse, which the replay system keeps at its origin.
    std::string expected;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t keys = line.find("keys=");
        expected += keys == std::string::npos ? "mouse=0,0,0 " + line : "keys=key_w mouse=0,0,0 pad_leaves=2";
        expected += '\n';
    }
    EXPECT_EQ(rerecord(text), expected);
    EXPECT_EQ(rerecord("idle\npad_arrives=0 pad_buttons=pad_a\n"),
              "mouse=0,0,0\nmouse=0,0,0 pad_buttons=pad_a pad_arrives=0\n")
        << "a recording that starts without pads has pad 0 arrive when it comes";
}

// Touches played and recorded give the same trace: the fingers down, oldest first, and the touches
// within one frame.
TEST(RecordAndReplay, TouchesRecordAsTheyPlayed) {
    EXPECT_EQ(rerecord("touch=1:0.25:0.5\ntouch=1:0.3:0.5,2:0.75:0.5:0.8 touch_taps=3:0.5:0.5\nidle\n"),
              "mouse=0,0,0 touch=1:0.25:0.5\nmouse=0,0,0 touch=1:0.3:0.5,2:0.75:0.5:0.8 touch_taps=3:0.5:0.5\n"
              "mouse=0,0,0\n");
}

// record --motion: the sensors of every pad are on, those arriving later from the frame after
// they come, and each frame carries the readings that it read; without the option none is read.
TEST(RecordAndReplay, MotionRecordsAsItPlayed) {
    const std::string text =
        "pad_gyro=0,1.5,0 pad_accel=0,9.8,0\n"
        "pad_arrives=1 pad1_gyro=1,0,0\n"
        "pad1_gyro=1,0,-2 pad1_accel=0,0,9.8\n"
        "pad_gyro=0,40,0\n";
    EXPECT_EQ(rerecord(text, true),
              "mouse=0,0,0 pad_gyro=0,1.5,0 pad_accel=0,9.8,0\n"
              "mouse=0,0,0 pad_arrives=1\n"
              "mouse=0,0,0 pad1_gyro=1,0,-2 pad1_accel=0,0,9.8\n"
              "mouse=0,0,0 pad_gyro=0,35,0\n");
    EXPECT_EQ(rerecord(text), "mouse=0,0,0\nmouse=0,0,0 pad_arrives=1 frames=3\n") << "sensors left off read nothing";
}

// What replay --events and live tell of pads: each arrival with its name and type, departures
// and returns, pad 0's events as with one pad and the others' by number; a pad that arrives
// later is bound by the file's gamepad lines, and a return holding a button is no press, neither
// an action nor an event.
TEST(RecordAndReplay, TheSessionTellsPadsArrivingLeavingAndReturning) {
    TempDir dir;
    const std::string bindings = dir.write("fire1=pad_a,pressed\n");
    const std::string trace = dir.write(
        "pad_arrives=1 pad1_type=ps4\n"
        "pad1_buttons=pad_a\n"
        "pad_leaves=1\n"
        "pad_arrives=1 pad1_buttons=pad_a\n"
        "pad_buttons=pad_a\n");
    const Outcome run = runCommand(vesk_tool::replay, {"--events", bindings, trace});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out,
              "frame 1\n  pad 1 arrived: \"replay gamepad 1\" (ps4)\n"
              "frame 2\n  action fire1 (1, 0, 0)\n  pad 1 down pad_a (0)\n"
              "frame 3\n  pad 1 left\n"
              "frame 4\n  pad 1 returned: \"replay gamepad 1\" (ps4)\n"
              "frame 5\n  action fire1 (1, 0, 0)\n  pad down pad_a (0)\n  pad 1 up pad_a (0)\n"
              "frame 6\n  pad up pad_a (0)\n");
}

// What the session tells of `text` played frame by frame with events, `watch` set up first.
std::string told(const std::string& text, const std::function<void(vesk_tool::Session&)>& watch) {
    vesk::input::replay::Trace trace;
    std::istringstream in(text);
    std::string error;
    EXPECT_TRUE(trace.parse(in, error)) << error;
    vesk::input::replay::ReplayInputSystem system;
    system.setTrace(trace);
    EXPECT_TRUE(system.initialise());
    std::ostringstream out;
    vesk_tool::Session session(system, true, out);
    watch(session);
    for (std::size_t frame = 1; !system.finished(); ++frame) {
        system.update();
        session.frame(frame, vesk::input::replay::kDefaultFrameStep);
    }
    session.finish();
    return out.str();
}

// live --motion: every pad's sensors on, those arriving later too, readings told as they change.
TEST(RecordAndReplay, TheSessionTellsMotionAsItChanges) {
    const std::string out = told(
        "pad_gyro=0,1.5,0 frames=2\n"
        "pad_arrives=1 pad1_accel=0,1,0\n"
        "pad1_accel=0,9.5,0\n"
        "idle\n",
        [](vesk_tool::Session& session) { session.watchMotion(); });
    // The sensors of a pad that arrives read from the frame after: they are off until turned on.
    // Pads with a tracker tell its calibrated rate, gravity and calibration too; a frame that
    // lists no gyroscope is a quiet sensor, which turns nothing and moves no gravity.
    EXPECT_EQ(out,
              "frame 1\n  pad 0 gyro (0, 1.5, 0)\n  pad 0 calibrated rate (0, 1.5, 0)\n  pad 0 gravity (0, -1, 0)\n"
              "  pad 0 calibration uncalibrated\n"
              "frame 3\n  pad 1 arrived: \"replay gamepad 1\" (standard)\n  pad 0 gyro (0, 0, 0)\n"
              "  pad 0 calibrated rate (0, 0, 0)\n  pad 1 gravity (0, -1, 0)\n  pad 1 calibration uncalibrated\n"
              "frame 4\n  pad 1 accel (0, 9.5, 0)\n"
              "frame 5\n  pad 1 accel (0, 0, 0)\n");
}

// live --motion on a pad lying still on its side with a bias: gravity placed, then the
// calibration taking the bias after the still time (1.5 s), the calibrated rate coming to 0.
TEST(RecordAndReplay, TheSessionTellsGravityAndCalibration) {
    const std::string out = told("step=0.25 pad_gyro=0,0.03,0 pad_accel=9.8,0,0 frames=9\n",
                                 [](vesk_tool::Session& session) { session.watchMotion(); });
    EXPECT_EQ(out,
              "frame 1\n  pad 0 gyro (0, 0.03, 0)\n  pad 0 accel (9.8, 0, 0)\n  pad 0 calibrated rate (0, 0.03, 0)\n"
              "  pad 0 gravity (-1, 0, 0)\n  pad 0 calibration uncalibrated\n"
              "frame 3\n  pad 0 gravity (-1, 0, -0.01)\n"  // the bias turns it, the accelerometer holds it
              "frame 7\n  pad 0 calibrated rate (0, 0, 0)\n  pad 0 calibration calibrated, bias (0, 0.03, 0)\n");
}

// live --players: a pad joins by Start and stays its player's across a replug, the keyboard
// joins by its key with the mouse, and a join past the maximum is refused.
TEST(RecordAndReplay, TheSessionTellsPlayersJoining) {
    const std::string out = told(
        "pad_arrives=1\n"
        "pad1_buttons=pad_start\n"
        "pad_leaves=1\n"
        "pad_arrives=1\n"
        "keys=key_return\n"
        "pad_buttons=pad_start\n",
        [](vesk_tool::Session& session) { session.watchPlayers(2, vesk::input::KC_RETURN); });
    EXPECT_EQ(out,
              "frame 1\n  pad 1 arrived: \"replay gamepad 1\" (standard)\n"
              "frame 2\n  player 0 joined with pad 1\n  pad 1 down pad_start (6)\n"
              "frame 3\n  pad 1 left (player 0's)\n"
              "frame 4\n  pad 1 returned: \"replay gamepad 1\" (standard) (player 0's)\n  pad 1 up pad_start (6)\n"
              "frame 5\n  player 1 joined with the keyboard and the mouse\n  key down key_return (28)\n"
              "frame 6\n  key up key_return (28)\n  pad down pad_start (6)\n");
}

#ifdef VESK_TOOL_HAVE_LIVE

// None of these gets as far as a window, so they run without a display.
TEST(RecordCommand, AFailedCommandLeavesTheTraceAlone) {
    TempDir dir;
    const std::string trace = dir.write("keys=key_w\n");
    const struct {
        const char* name;
        vesk_tool::Arguments args;
        const char* says;
    } rows[] = {
        {"missing bindings", {"--bindings", "/nonexistent/b.txt", trace}, "/nonexistent/b.txt: cannot read the file\n"},
        {"bad frame count",
         {"--frames", "3x", trace},
         "vesk-input: --frames takes a whole number of frames, not \"3x\"\n"},
        {"bad stop key", {"--stop-key", "key_\x1b", trace}, "vesk-input: unknown key \"key_\\x1b\"\n"},
        {"missing actions file",
         {"--actions-file", "/nonexistent/a.txt", trace},
         "/nonexistent/a.txt: cannot read the actions file\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome run = runCommand(vesk_tool::record, row.args);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), row.says);
        EXPECT_EQ(slurp(trace), "keys=key_w\n");
        EXPECT_EQ(entries(dir.path()), 1u);
    }
    const Outcome unwritable = runCommand(vesk_tool::record, {dir.path() + "/missing/new.trace"});
    EXPECT_EQ(unwritable.code, 2);
    EXPECT_EQ(unwritable.err, dir.path() + "/missing/new.trace: cannot write the file\n");
}

// A back end the tool was not built with is named, with those it has, before any window opens.
TEST(RecordCommand, AnUnknownBackEndIsRefusedByName) {
    TempDir dir;
    const std::string trace = dir.write("keys=key_w\n");
    for (const auto command : {vesk_tool::record, vesk_tool::live}) {
        const Outcome run = runCommand(command, {"--backend", "vulkan", trace});
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err.rfind("vesk-input: no back end \"vulkan\": this vesk-input has ", 0), 0u) << run.err;
        EXPECT_EQ(slurp(trace), "keys=key_w\n");
    }
}

TEST(RecordCommand, FrameCountsAreWholeNumbers) {
    for (const char* count : {"3x", "-1", "", " 3", "+3", "1.5", "99999999999999999999999"}) {
        SCOPED_TRACE(count);
        for (const auto command : {vesk_tool::live, vesk_tool::record}) {
            const Outcome run = runCommand(command, {"--frames", count, "/nonexistent/file"});
            EXPECT_EQ(run.code, 2);
            EXPECT_EQ(run.err.rfind("vesk-input: --frames takes a whole number of frames", 0), 0u) << run.err;
        }
    }
}

TEST(RecordCommand, HelpExplainsEveryOption) {
    const struct {
        decltype(&vesk_tool::live) command;
        std::vector<const char*> options;
    } rows[] = {
        {vesk_tool::live,
         {"--frames N", "--motion", "--players N", "--join-key KEY", "--actions NAMES", "--actions-file FILE"}},
        {vesk_tool::record,
         {"--frames N", "--stop-key KEY", "--motion", "--bindings FILE", "--actions NAMES", "--actions-file FILE"}},
    };
    for (const auto& row : rows) {
        const Outcome help = runCommand(row.command, {"--help"});
        EXPECT_EQ(help.code, 0);
        for (const char* option : row.options)
            EXPECT_NE(help.out.find(std::string("\n  ") + option + "  "), std::string::npos) << option;
        EXPECT_NE(help.out.find("0, the default"), std::string::npos);
        EXPECT_NE(help.out.find("\nExit status: 0 "), std::string::npos);
    }
}

#endif

}  // namespace
