// vesk-input replay: golden outputs for the example and hand-written traces, and its errors.
// Set VESK_UPDATE_GOLDEN=1 to write the golden files anew from what the tool prints.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "command_runner.h"
#include "commands.h"
#include "temp_dir.h"

namespace {

using vesk::input::testing::TempDir;

using vesk::input::testing::Outcome;

Outcome replay(const vesk_tool::Arguments& args) { return vesk::input::testing::runCommand(vesk_tool::replay, args); }

// Binary mode keeps the bytes as they are, so a stray carriage return would show in a comparison.
// A file that cannot be opened reads as an empty string, with no error of its own.
std::string slurp(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// A missing golden file reads as empty, so the comparison fails for a run that printed anything.
void expectGolden(const std::string& golden, const std::string& actual) {
    const std::string path = std::string(VESK_SOURCE_DIR "/tests/tools/golden/") + golden;
    // Only the presence of the variable counts: setting it to 0 updates the files too. The
    // temporary ofstream is destroyed at the end of this statement, which flushes and closes the
    // file before slurp reads it back below.
    if (std::getenv("VESK_UPDATE_GOLDEN") != nullptr) std::ofstream(path, std::ios::binary) << actual;
    EXPECT_EQ(actual, slurp(path)) << "golden file " << path;
}

// VESK_SOURCE_DIR has to expand to a string literal, since it is joined to the next one by
// adjacency. The trailing slash lets the tests append a bare file name.
const std::string kExamples = VESK_SOURCE_DIR "/examples/";
const std::string kTraces = VESK_SOURCE_DIR "/tests/tools/traces/";

TEST(ReplayCommand, WalksThroughTheExample) {
    const Outcome run = replay({"--events", kExamples + "bindings.txt", kExamples + "walk.trace"});
    EXPECT_EQ(run.code, 0) << run.err;
    expectGolden("walk_events.out", run.out);
    // The same bindings and trace without --events, held against a golden file of its own, so a
    // change to the event lines alone leaves walk.out as it is.
    const Outcome actionsOnly = replay({kExamples + "bindings.txt", kExamples + "walk.trace"});
    expectGolden("walk.out", actionsOnly.out);
}

TEST(ReplayCommand, PlaysHandWrittenTraces) {
    // Each name stands for three files: name.bindings and name.trace go in, and golden/name.out is
    // what must come out. A new case needs all three and an entry here.
    for (const char* name : {"modes", "mouse_and_text", "gamepad"}) {
        SCOPED_TRACE(name);
        const Outcome run = replay(
            {"--events", "--actions", "jump_replay_test", kTraces + name + ".bindings", kTraces + name + ".trace"});
        EXPECT_EQ(run.code, 0) << run.err;
        expectGolden(std::string(name) + ".out", run.out);
    }
}

// Motion made with known movement: a pad turned about gravity at each hold angle, and a pad at
// rest with a bias, through gyro aim in each space and pad_gyro as it always was; and the right
// stick flicked and turned as a flick stick, frame by frame.
TEST(ReplayCommand, PlaysGyroMotionInEachSpace) {
    for (const char* name : {"gyro_hold_angles", "gyro_bias", "gyro_flick"}) {
        SCOPED_TRACE(name);
        const Outcome run = replay({kTraces + "gyro.bindings", kTraces + name + ".trace"});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        expectGolden(std::string(name) + ".out", run.out);
    }
}

// Each interaction on the frame clock: the default step, then steps the trace gives, so that a
// replay counts seconds as the trace says they passed.
TEST(ReplayCommand, TimesInteractionsByTheTracesSteps) {
    for (const char* name : {"interactions", "interactions_step"}) {
        SCOPED_TRACE(name);
        // Both runs share interactions.bindings, so whatever differs between the two golden files
        // comes from the traces.
        const Outcome run = replay({kTraces + "interactions.bindings", kTraces + name + ".trace"});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        expectGolden(std::string(name) + ".out", run.out);
    }
}

// Phases on request: starts with the control that drove them, progress, ends and cancellations
// with their length; without the option, not a line of them.
TEST(ReplayCommand, PrintsPhasesWhenAsked) {
    const Outcome run = replay({"--phases", kTraces + "phases.bindings", kTraces + "phases.trace"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    expectGolden("phases.out", run.out);
    const Outcome plain = replay({kTraces + "phases.bindings", kTraces + "phases.trace"});
    EXPECT_EQ(plain.code, 0) << plain.err;
    std::istringstream lines(plain.out);
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    // Any line that is neither a frame heading nor an action fails and is printed.
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.rfind("frame", 0) == 0 || line.rfind("  action ", 0) == 0) << line;
}

// Repeat, repeat with a limit, charge, toggle and a buffered press left to expire, with their
// phases, at the frames the trace's steps make them fall on.
TEST(ReplayCommand, PlaysThePressInteractionsFrameByFrame) {
    const Outcome run =
        replay({"--phases", kTraces + "press_interactions.bindings", kTraces + "press_interactions.trace"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    expectGolden("press_interactions.out", run.out);
}

TEST(ReplayCommand, MalformedTracesNameTheirLine) {
    const struct {
        const char* trace;
        const char* error;
    } rows[] = {
        {"keys=key_w\nkeys=key_spce\n", ":2: unknown key \"key_spce\""},
        {"idle\n\n# c\nmouse=1\n", ":4: mouse= takes x,y or x,y,wheel"},
        {"mouse=1,x\n", ":1: \"x\" is not a number"},
        {"buttons=7\n", ":1: \"7\" is not a mouse button (0 to 4)"},
        {"text=hi\n", ":1: text= takes a quoted string, as in text=\"hi\""},
        {"text=\"hi\n", ":1: unterminated text: a closing \" is missing"},
        {"text=\"\\x1\"\n", ":1: \\x in text takes two hexadecimal digits"},
        {"text=\"\\xg0\"\n", ":1: \\x in text takes two hexadecimal digits"},
        {"keys=key_w keys=key_s\n", ":1: \"keys\" is given twice"},
        {"jump\n", ":1: \"jump\" is not a field (write name=value)"},
        {"colour=red\n",
         ":1: unknown field \"colour\" (keys, mouse, buttons, mouse_counts, text, frames, pad_buttons, pad_axes, "
         "pad_hats, step, "
         "pad_type, pad_gyro, pad_accel, pad_leaves, pad_arrives, touch, touch_taps, and pad1_buttons and the like for "
         "pads 1 to 31)"},
        {"step=-0.01\n", ":1: step= takes a time in seconds, 0 or more, not \"-0.01\""},
        {"step=1/60\n", ":1: step= takes a time in seconds, 0 or more, not \"1/60\""},
        {"step=inf\n", ":1: step= takes a time in seconds, 0 or more, not \"inf\""},
        {"idle step=0.02\n", ":1: an idle frame holds nothing"},
        {"keys=key_\x1b[2J\n", ":1: unknown key \"key_\\x1b[2J\""},
        {"pad_buttons=pad_q\n", ":1: unknown gamepad button \"pad_q\""},
        {"pad_buttons=pad_left_trigger\n", ":1: unknown gamepad button \"pad_left_trigger\""},
        {"pad_axes=pad_left_stick_x\n", ":1: pad_axes= takes name:value pairs, not \"pad_left_stick_x\""},
        {"pad_axes=pad_a:1\n", ":1: unknown gamepad axis \"pad_a\""},
        {"pad_axes=pad_left_stick_x:1.5\n", ":1: \"pad_left_stick_x:1.5\": an axis runs from -1 to 1"},
        {"pad_axes=pad_left_stick_x:nan\n", ":1: \"nan\" is not a number"},
        {"pad_axes=pad_left_stick_x:1,pad_left_stick_left:-1\n", ":1: pad_axes= names one control twice"},
        {"pad_hats=pad_hat_0_up,pad_hat_0_down\n", ":1: pad_hats= names one control twice"},
        {"pad_hats=pad_hat_0\n", ":1: unknown gamepad hat \"pad_hat_0\""},
        {"idle pad_axes=pad_left_trigger:1\n", ":1: an idle frame holds nothing"},
        {"idle frames=0\n", ":1: frames= must be at least 1"},
        {"keys=256\n", ":1: \"256\" is not a key code (0 to 255)"},
        {"idle keys=key_w\n", ":1: an idle frame holds nothing"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.trace);
        TempDir dir;
        const std::string trace = dir.write(row.trace);
        const Outcome run = replay({kExamples + "bindings.txt", trace});
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err, trace + row.error + "\n");
        EXPECT_TRUE(run.out.empty());
    }
}

// Unlike the malformed fields above, an unknown pad type is only a warning: the status stays 0,
// and keys=key_w on the same line still drives forward.
TEST(ReplayCommand, TellsAnUnknownPadTypeAndPlaysTheLine) {
    TempDir dir;
    const std::string trace = dir.write("pad_type=ps9 keys=key_w\n");
    const Outcome run = replay({kExamples + "bindings.txt", trace});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, trace + ":1: unknown pad type \"ps9\": the pad keeps its type\n");
    EXPECT_EQ(run.out, "frame 1\n  action forward (1, 0, 0)\n");
}

TEST(ReplayCommand, SaysWhichBindingLinesBindNothing) {
    TempDir dir;
    // The first line binds, which keeps the status at 0 while the other two are reported in file
    // order. The escape byte in the third must come back as the four visible characters \x1b, not
    // as the raw byte.
    const std::string bindings = dir.write("forward=key_w\nforwrd=key_s\nuse=key_\x1b[2J\n");
    const Outcome run = replay({bindings, dir.write("keys=key_w\n")});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, bindings + ":2: unknown action \"forwrd\", did you mean \"forward\"?\n" + bindings +
                           ":3: unknown key \"key_\\x1b[2J\"\n");
    EXPECT_EQ(run.out, "frame 1\n  action forward (1, 0, 0)\n");
}

// A replay of bindings of which no line binds shows nothing: that is a finding, not a success.
TEST(ReplayCommand, BindingsOfWhichNoLineBindsExitWithOne) {
    TempDir dir;
    const std::string trace = dir.write("keys=key_w\n");
    // One binding line that works is enough for 0, as in the last row, where jump is unknown but
    // forward binds. The rows rely on no action named jump being registered, so other tests should
    // not register one.
    const struct {
        const char* bindings;
        int code;
    } rows[] = {
        {"jump=key_w\nforwrd=key_w\n", 1},
        {"# only a comment\n\n", 1},
        {"", 1},
        {"jump=key_w\nforward=key_w\n", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bindings);
        const std::string bindings = dir.write(row.bindings);
        const Outcome run = replay({bindings, trace});
        EXPECT_EQ(run.code, row.code) << run.err;
        // Both sides are bools, so this checks two things: the message appears when 1 is expected,
        // and stays away when 0 is.
        EXPECT_EQ(run.err.find("no line binds anything") != std::string::npos, row.code == 1) << run.err;
    }
    // A directory given as the bindings is an input error with status 2, kept apart from the 1 of
    // a file that was read but binds nothing.
    const Outcome directory = replay({dir.path(), trace});
    EXPECT_EQ(directory.code, 2);
    EXPECT_EQ(directory.err, dir.path() + ": a directory, not read\n");
}

TEST(ReplayCommand, RegistersTheActionsOfAFile) {
    TempDir dir;
    // The file starts with a UTF-8 byte order mark and ends its lines in CRLF. Were the mark kept,
    // the first line would not start with #; were the carriage return kept, the name would not
    // match the one in the bindings.
    const std::string actions = dir.write("\xEF\xBB\xBF# the game's actions\r\nstep_af_replay_test\r\n");
    const Outcome run =
        replay({"--actions-file", actions, dir.write("step_af_replay_test=key_w\n"), dir.write("keys=key_w\n")});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("step_af_replay_test"), std::string::npos) << run.out;
}

TEST(ReplayCommand, RegistersTheActionsOfTheBindingFilesHeader) {
    TempDir dir;
    // The "# actions:" comment alone declares the name, with no option given. The name differs
    // from the one in the test above, so neither test can pass on an action that the other
    // registered.
    const std::string bindings = dir.write("# actions: step_hdr_replay_test\nstep_hdr_replay_test=key_w\n");
    const Outcome run = replay({bindings, dir.write("keys=key_w\n")});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("step_hdr_replay_test"), std::string::npos) << run.out;
}

TEST(ReplayCommand, UnreadableFilesAndUsageExitWithTwo) {
    TempDir dir;
    const std::string trace = dir.write("idle\n");
    const Outcome noBindings = replay({"/nonexistent/bindings.txt", trace});
    EXPECT_EQ(noBindings.code, 2);
    EXPECT_EQ(noBindings.err, "/nonexistent/bindings.txt: no such file\n");
    const Outcome noTrace = replay({kExamples + "bindings.txt", "/nonexistent/walk.trace"});
    EXPECT_EQ(noTrace.code, 2);
    EXPECT_EQ(noTrace.err, "/nonexistent/walk.trace: cannot open the file\n");
    const Outcome noActions = replay({"--actions-file", dir.path(), kExamples + "bindings.txt", trace});
    EXPECT_EQ(noActions.code, 2);
    EXPECT_EQ(noActions.err, dir.path() + ": cannot read the actions file\n");
    EXPECT_EQ(replay({trace}).code, 2);
    EXPECT_EQ(replay({"--loud", trace, trace}).code, 2);
    EXPECT_EQ(replay({"--help"}).code, 0);
}

}  // namespace
