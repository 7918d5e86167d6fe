// The load report: each line's verdict agrees with explainBindingLine on the same devices, the
// totals, and files that are not to be read.
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/binding_file.h>
#include <vesk/input/gamepad.h>
#include <vesk/input/interactions.h>
#include <vesk/input/load_report.h>
#include <vesk/input/player_bindings.h>

#include "fake_devices.h"
#include "temp_dir.h"

namespace {

using namespace vesk::input;
using vesk::input::testing::BrokenBuffer;
using vesk::input::testing::explanationText;
using vesk::input::testing::FakeJoystick;
using vesk::input::testing::FakeKeyboard;
using vesk::input::testing::FakeMouse;
using vesk::input::testing::TempDir;

// Loads short binding texts through loadBindings and PlayerBindings::load and checks the
// LoadReport each load fills. The fixture owns fake devices, a clock and an action map; all()
// gathers the devices and clock, and a test copies that set and takes something away to get a
// given outcome. Reports are checked line by line, by their totals and by their summary text. The
// fixture is built anew for each test, so bindings made in map by one test never reach another.
class LoadReportTest : public ::testing::Test {
protected:
    // Two pads are given, so a line on a gamepad control makes two bindings where a key or mouse
    // line makes one. The result points into the fixture: copy and change it freely, but don't
    // keep it past the test.
    BindingDevices all() {
        BindingDevices devices;
        devices.keyboard = &keyboard;
        devices.mouse = &mouse;
        devices.gamepads = {&pad0, &pad1};
        devices.clock = &clock;
        return devices;
    }

    FakeKeyboard keyboard;
    FakeMouse mouse{5};
    FakeJoystick pad0{GPB_COUNT, GPA_COUNT, 1};
    FakeJoystick pad1{GPB_COUNT, GPA_COUNT, 1};
    FrameClock clock;
    ActionMap map;
};

// Every reason a line binds nothing, and binding on one device or on each gamepad: the report's
// verdict is explainBindingLine's on the same devices, and what it counts is what was bound.
TEST_F(LoadReportTest, EachLineSaysWhatExplainBindingLineSaysOnTheSameDevices) {
    BindingDevices keysOnly;
    keysOnly.keyboard = &keyboard;
    BindingDevices noClock = all();
    noClock.clock = nullptr;
    BindingDevices nullPad = all();
    nullPad.gamepads = {nullptr};
    BindingDevices noPadNoClock = keysOnly;
    const struct {
        std::string line;
        BindingDevices devices;
        BindingLineOutcome outcome;
        std::size_t bindings;
    } rows[] = {
        {"forward=key_w", all(), BLO_BINDS, 1},
        {"fire1=mouse_left", all(), BLO_BINDS, 1},
        {"use=pad_a", all(), BLO_BINDS, 2},
        {"use=pad_a", nullPad, BLO_NO_DEVICE, 0},
        {"use=hold(key_e,1)", all(), BLO_BINDS, 1},
        {"bogus=key_w", all(), BLO_UNKNOWN_ACTION, 0},
        {"none=key_w", all(), BLO_ACTION_NONE, 0},
        {"forward", all(), BLO_NO_EQUALS, 0},
        {"forward=key_w,sometimes", all(), BLO_UNKNOWN_MODE, 0},
        {"forward=w", all(), BLO_NO_KEY_PREFIX, 0},
        {"forward=key_bogus", all(), BLO_UNKNOWN_KEY, 0},
        {"forward=pad_bogus", all(), BLO_UNKNOWN_CONTROL, 0},
        {"rotate_left=mouse_move_left,pressed", all(), BLO_MODE_NOT_TAKEN, 0},
        {"forward=pad_left_stick_up,continuous,2", all(), BLO_BAD_DEAD_ZONE, 0},
        {"forward=spin(key_w)", all(), BLO_UNKNOWN_FORM, 0},
        {"forward=hold(key_w)", all(), BLO_BAD_ARGUMENTS, 0},
        {"forward=vector(" + std::string(kMaxBindingFormLength, 'k') + ")", all(), BLO_BINDING_TOO_LONG, 0},
        {"forward=key_w", BindingDevices(), BLO_NO_DEVICE, 0},
        {"fire1=mouse_left", keysOnly, BLO_NO_DEVICE, 0},
        {"use=pad_a", keysOnly, BLO_NO_DEVICE, 0},
        {"fire2=chord(key_s,pad_a)", keysOnly, BLO_NO_DEVICE, 0},
        {"use=hold(key_e,1)", noClock, BLO_NO_CLOCK, 0},
        {"forward=vector(hold(key_w,1),key_s,key_a,key_d)", noClock, BLO_NO_CLOCK, 0},
        {"use=hold(pad_a,1)", noPadNoClock, BLO_NO_DEVICE, 0},
        {"use=combo(key_down,key_right,key_p,0.2)", noClock, BLO_NO_CLOCK, 0},
        {"forward=smooth_time(mouse_move_up,0.1)", noClock, BLO_NO_CLOCK, 0},
        {"forward=smooth(mouse_move_up,4)", noClock, BLO_BINDS, 1},
        {"left=axis(key_a,continuous,key_d,continuous)", all(), BLO_BINDS, 1},
        {"user=vector(key_w,continuous,key_s,continuous,key_a,continuous,key_d,continuous)", all(), BLO_BINDS, 1},
        {"fire2=chord(pad_a,pad_left_shoulder)", all(), BLO_BINDS, 2},
        {"forward=vector(hold(key_w,1),key_s,key_a,key_d)", all(), BLO_BINDS, 1},
        {"strafe_left=pad_left_stick_left,continuous,0.3", all(), BLO_BINDS, 2},
        {"forward=pad_left_stick,continuous,0.2", all(), BLO_BINDS, 2},
        {"pitch_up=pad_hat_0_up", all(), BLO_BINDS, 2},
        {"rotate_left=mouse_move_left", all(), BLO_BINDS, 1},
        {"fire2=Mouse_Right,pressed_released", all(), BLO_BINDS, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line.substr(0, 60));
        ActionMap fresh;
        std::istringstream in("# a comment\n\n" + row.line + "\n");
        LoadReport report;
        std::size_t made = 0;
        EXPECT_TRUE(loadBindings(fresh, in, row.devices, report, [&](const ConditionConnection&) { ++made; }));
        ASSERT_EQ(report.lines.size(), 1u);
        const LoadReportLine& line = report.lines.front();
        const BindingLineExplanation alone = explainBindingLine(row.line, row.devices);
        EXPECT_EQ(line.number, 3u);
        EXPECT_EQ(line.explanation.outcome, row.outcome);
        EXPECT_EQ(alone.outcome, row.outcome);
        EXPECT_EQ(line.explanation.problem, alone.problem);
        EXPECT_EQ(explanationText(line.explanation), explanationText(alone));
        EXPECT_EQ(line.explanation.binding.controls, alone.binding.controls);
        EXPECT_EQ(line.bindings, row.bindings);
        EXPECT_EQ(made, row.bindings);
        EXPECT_EQ(report.bindings, row.bindings);
        EXPECT_EQ(report.linesRead, 3u);
        EXPECT_EQ(report.linesSkipped, 2u);
        EXPECT_EQ(report.linesBound + report.linesUnbound, 1u);
        EXPECT_EQ(report.count(row.outcome), row.bindings > 0 ? 0u : 1u);
        if (row.outcome == BLO_NO_DEVICE || row.outcome == BLO_NO_CLOCK) {
            EXPECT_FALSE(line.explanation.binding.text.empty()) << "it still says what it would bind";
            EXPECT_FALSE(line.explanation.problem.empty());
        }
    }
}

// Without devices the line-only rule says it binds; given them, it says what is missing.
TEST_F(LoadReportTest, ExplainingWithoutDevicesStillSaysALineBinds) {
    EXPECT_EQ(explainBindingLine("use=hold(pad_a,1)").outcome, BLO_BINDS);
    // An empty BindingDevices is not the same as leaving the argument out: it says that there are
    // no devices, so the pad is missing.
    EXPECT_EQ(explainBindingLine("use=hold(pad_a,1)", BindingDevices()).outcome, BLO_NO_DEVICE);
    EXPECT_EQ(explainBindingLine("use=hold(pad_a,1)", all()).outcome, BLO_BINDS);
}

TEST_F(LoadReportTest, TotalsAndSummaryCoverTheWholeFile) {
    // Of these six lines, forward binds once and use=pad_a once per pad: 2 lines bound, 3
    // bindings. The two bogus actions and the hold, which has no clock here, make 3 unbound. The
    // comment is the one left over: 2 + 3 + 1 = 6.
    std::istringstream in("forward=key_w\nuse=pad_a\n# c\nbogus=key_w\nbogus2=key_w\nuse=hold(key_e,1)\n");
    LoadReport report;
    BindingDevices devices = all();
    devices.clock = nullptr;
    EXPECT_TRUE(loadBindings(map, in, devices, report));
    EXPECT_EQ(report.linesRead, 6u);
    EXPECT_EQ(report.linesBound, 2u);
    EXPECT_EQ(report.bindings, 3u);
    EXPECT_EQ(report.linesUnbound, 3u);
    EXPECT_EQ(report.count(BLO_UNKNOWN_ACTION), 2u);
    EXPECT_EQ(report.count(BLO_NO_CLOCK), 1u);
    EXPECT_TRUE(report.boundAnything());
    // Compared whole, so a change to the wording or to the order of the reasons fails here.
    EXPECT_EQ(report.summary(),
              "6 lines: 2 bound (3 bindings), 3 bound nothing (2 unknown action, 1 no clock), 1 blank or comment");
}

// The same file binds the same through the loader with and without a report.
TEST_F(LoadReportTest, AReportChangesNothingThatIsBound) {
    const std::string content = "forward=key_w\nuse=pad_a,released\nfire1=mouse_left\nbogus=x\nuse=tap(key_e,0.2)\n";
    std::vector<std::string> plain, reported;
    // The callback keeps a reference to the vector, which must outlive the load. It notes the
    // action of each connection in the order made, so comparing the two vectors checks order as
    // well as number; use=pad_a,released adds "use" twice, once per pad.
    const auto record = [](std::vector<std::string>& into) {
        return [&into](const ConditionConnection& c) { into.push_back(c.actionId().getName()); };
    };
    // Reading uses a stream up, so each load has its own, and its own map as well.
    std::istringstream first(content), second(content);
    ActionMap other;
    LoadReport report;
    EXPECT_TRUE(loadBindings(map, first, all(), record(plain)));
    EXPECT_TRUE(loadBindings(other, second, all(), report, record(reported)));
    EXPECT_EQ(plain, reported);
}

// A file of more lines than a report keeps: the totals count them all.
TEST_F(LoadReportTest, LinesPastTheLimitAreCountedNotKept) {
    std::string content;
    for (std::size_t i = 0; i < LoadReport::kMaxLines + 5; ++i) content += "bogus=key_w\n";
    std::istringstream in(content);
    LoadReport report;
    EXPECT_TRUE(loadBindings(map, in, all(), report));
    // Only the first kMaxLines entries are kept and the other 5 show up in linesOmitted, so a
    // total must be taken from count() and not from lines.size().
    EXPECT_EQ(report.lines.size(), LoadReport::kMaxLines);
    EXPECT_EQ(report.linesOmitted, 5u);
    EXPECT_EQ(report.count(BLO_UNKNOWN_ACTION), LoadReport::kMaxLines + 5);
    EXPECT_FALSE(report.boundAnything());
}

// An endless line is reported with its fields cut, as the loader reads it.
TEST_F(LoadReportTest, AVeryLongLineIsReportedWithItsFieldsCut) {
    // The control name has 1048576 letters after its prefix. The second line ends without a
    // newline and must still be read, which also shows that the loader finds the next line after a
    // cut one.
    std::istringstream in("forward=key_" + std::string(1 << 20, 'w') + "\nuse=key_e");
    LoadReport report;
    EXPECT_TRUE(loadBindings(map, in, all(), report));
    ASSERT_EQ(report.lines.size(), 2u);
    EXPECT_EQ(report.lines[0].explanation.outcome, BLO_UNKNOWN_KEY);
    EXPECT_TRUE(report.lines[0].explanation.fieldCut);
    EXPECT_LE(report.lines[0].explanation.controlField.size(), BindingLineExplanation::kMaxFieldCopy);
    EXPECT_EQ(report.lines[1].bindings, 1u);
}

TEST_F(LoadReportTest, FilesThatAreNotReadSaySoAndBindNothing) {
    TempDir dir;
    // The bytes of /dev/zero never end, so a loader that tried to read it through would hang here;
    // the path has to be turned down for what it is.
    const struct {
        std::string path;
        BindingFileStatus status;
    } rows[] = {
        {dir.path() + "/missing.txt", BFS_MISSING},
        {dir.path(), BFS_DIRECTORY},
        {"/dev/zero", BFS_DEVICE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        LoadReport report;
        report.linesRead = 7;  // filled from scratch
        EXPECT_FALSE(loadBindings(map, row.path, all(), report));
        EXPECT_EQ(report.status, row.status);
        EXPECT_EQ(report.linesRead, 0u);
        EXPECT_FALSE(report.boundAnything());
        EXPECT_EQ(report.summary(), bindingFileStatusText(row.status));
    }
    LoadReport report;
    // A readable file with the same map and devices, to show that the refusals above came from the
    // paths and not from the set-up.
    EXPECT_TRUE(loadBindings(map, dir.write("forward=key_w\n"), all(), report));
    EXPECT_EQ(report.status, BFS_READ);
    EXPECT_EQ(report.bindings, 1u);
}

TEST_F(LoadReportTest, AReadErrorIsReportedWithTheLinesBeforeIt) {
    // Gives out its text and then fails, so both lines are complete before the error.
    BrokenBuffer buffer("forward=key_w\nuse=key_e\n");
    std::istream in(&buffer);
    LoadReport report;
    EXPECT_FALSE(loadBindings(map, in, all(), report));
    EXPECT_EQ(report.status, BFS_READ_ERROR);
    EXPECT_EQ(report.bindings, 2u);
    // False although bindings is 2: after a failed read boundAnything() doesn't speak for the
    // lines before the error, and a caller who wants those must look at bindings.
    EXPECT_FALSE(report.boundAnything());
    // rfind with position 0 can match only at the start, so this tests how the summary begins and
    // leaves the rest of it open.
    EXPECT_EQ(report.summary().rfind("read error after 2 lines: 2 bound", 0), 0u) << report.summary();
}

// A player's file: a line that empties a kind does what it says; a kind without its device
// binds nothing and says why; a file cut short applies nothing, and its report binds nothing.
TEST_F(LoadReportTest, APlayersFileReportsClearingAndMissingDevices) {
    BindingDevices noPads = all();
    noPads.gamepads.clear();
    // Binds use first, so that use=key_none in the player's file has something to clear.
    std::istringstream defaults("use=key_e\n");
    EXPECT_TRUE(loadBindings(map, defaults, noPads));
    PlayerBindings player;
    std::istringstream file("use=key_none\nfire1=pad_b\nforward=key_w\nbogus=key_x\n");
    LoadReport report;
    EXPECT_TRUE(player.load(map, file, noPads, report));
    ASSERT_EQ(report.lines.size(), 4u);
    EXPECT_TRUE(report.lines[0].clears);
    EXPECT_EQ(report.lines[1].explanation.outcome, BLO_NO_DEVICE);
    EXPECT_EQ(report.lines[2].bindings, 1u);
    EXPECT_EQ(report.lines[3].explanation.outcome, BLO_UNKNOWN_ACTION);
    EXPECT_EQ(report.linesBound, 2u);
    EXPECT_EQ(report.linesUnbound, 2u);

    BrokenBuffer buffer("forward=key_s\n");
    std::istream broken(&buffer);
    // The report of the first load is passed in again, so the checks below also show that its old
    // totals are gone.
    EXPECT_FALSE(player.load(map, broken, noPads, report));
    EXPECT_EQ(report.status, BFS_READ_ERROR);
    EXPECT_EQ(report.bindings, 0u);
    EXPECT_EQ(report.linesBound, 0u);
    // The verdict is on the line itself and stays BLO_BINDS; only the count of 0 tells that
    // nothing was applied. at() throws if the report holds no line, where an index would be
    // undefined.
    EXPECT_EQ(report.lines.at(0).explanation.outcome, BLO_BINDS);
    EXPECT_EQ(report.lines.at(0).bindings, 0u);
}

TEST_F(LoadReportTest, APlayersFileThatIsNotAFileIsUnreadable) {
    TempDir dir;
    PlayerBindings player;
    LoadReport report;
    // A missing file has a result of its own, while a device and a directory both give
    // PFR_UNREADABLE; only report.status tells those two apart.
    EXPECT_EQ(player.load(map, dir.path() + "/none.txt", all(), report), PFR_MISSING);
    EXPECT_EQ(report.status, BFS_MISSING);
    EXPECT_EQ(player.load(map, "/dev/zero", all(), report), PFR_UNREADABLE);
    EXPECT_EQ(report.status, BFS_DEVICE);
    EXPECT_EQ(player.load(map, dir.path(), all(), report), PFR_UNREADABLE);
    EXPECT_EQ(report.status, BFS_DIRECTORY);
    EXPECT_FALSE(player.save(map, dir.path())) << "a path it could not read is not written over";
}

}  // namespace
