// vesk-input check: one row per thing a line can do, and the exit codes.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "command_runner.h"
#include "commands.h"
#include "fed_pipe.h"
#include "temp_dir.h"

namespace {

using vesk::input::testing::FedPipe;
using vesk::input::testing::TempDir;

using vesk::input::testing::Outcome;

Outcome check(const vesk_tool::Arguments& args) { return vesk::input::testing::runCommand(vesk_tool::check, args); }

TEST(CheckCommand, SaysWhatEachLineDoes) {
    const struct {
        const char* line;
        const char* says;
        int code;
    } rows[] = {
        {"forward=key_w", "binds forward to key_w (17), pressed", 0},
        {"use=KEY_E,Released", "binds use to key_e (18), released", 0},
        {"# forward=key_up", "comment", 0},
        {"   ", "blank", 0},
        {"forward", "no \"=\": not a binding", 1},
        {"Forward=key_w", "unknown action \"Forward\", did you mean \"forward\"?", 1},
        {"jump=key_space",
         "unknown action \"jump\" (a game's own actions can be named with --actions, --actions-file or a \"# "
         "actions:\" line)",
         1},
        {"none=key_x", "\"none\" cannot be bound", 1},
        {"forward=w", "key name \"w\" does not begin with \"key_\", did you mean \"key_w\"?", 1},
        {"forward=", "no key name after \"=\"", 1},
        {"forward=key_spce", "unknown key \"key_spce\", did you mean \"key_space\"?", 1},
        {"forward=key_w,held", "unknown mode \"held\" (continuous, pressed, released, pressed_released)", 1},
        {"forward=key_w,pressd",
         "unknown mode \"pressd\", did you mean \"pressed\"? (continuous, pressed, released, "
         "pressed_released)",
         1},
        {"forward=key_w,", "no mode after \",\" (leave the \",\" out for \"pressed\")", 1},
        {"forward = key_w", "unknown action \"forward \" (a blank beside \"=\" or \",\" is part of the field)", 1},
        {"forward=key_w, pressed", "unknown mode \" pressed\" (a blank beside \"=\" or \",\" is part of the field)", 1},
        {"forward=key_w # walk",
         "unknown key \"key_w # walk\" (a \"#\" after the binding is part of the field, not a "
         "comment)",
         1},
        {"fire1=PAD_A", "binds fire1 to pad_a,pressed; needs a gamepad", 0},
        {"rotate_left=gyro_aim(pad_gyro,smooth,0.05,0.2)",
         "binds rotate_left to gyro_aim(pad_gyro,player,relax,1.41,dead_zone,0,smooth,0.05,0.2,0.125); needs a "
         "gamepad and the frame clock; the camera's turn in radians each frame, from the pad's rate less its "
         "calibrated bias",
         0},
        {"rotate_left=flick_stick(pad_right_stick)",
         "binds rotate_left to flick_stick(pad_right_stick,0.1,0.9); needs a gamepad and the frame clock; the "
         "camera's turn in radians each frame: a flick turns to the stick's direction, turning the stick turns "
         "with it",
         0},
        {"rotate_left=gyro_aim(pad_gyro,wrld)", "unknown gyro_aim word \"wrld\"", 1},
        {"forward=pad_left_stick_up,continuous,0.25",
         "binds forward to pad_left_stick_up,continuous,0.25; needs a gamepad", 0},
        {"use=mouse_left,released", "binds use to mouse_left,released; needs the mouse", 0},
        {"fire1=pad_aa", "unknown control \"pad_aa\", did you mean \"pad_a\"?", 1},
        {"use=mous_left",
         "control \"mous_left\" begins with none of \"key_\", \"mouse_\", \"pad_\", did you mean \"mouse_left\"?", 1},
        {"use=gamepad_a", "control \"gamepad_a\" begins with none of \"key_\", \"mouse_\", \"pad_\"", 1},
        {"use=mouse_lft", "unknown control \"mouse_lft\", did you mean \"mouse_left\"?", 1},
        {"forward=pad_left_stik_up", "unknown control \"pad_left_stik_up\", did you mean \"pad_left_stick_up\"?", 1},
        {"forward=pad_left_stick_x,continuous,1", "bad dead zone \"1\": a number from 0 up to but not including 1", 1},
        {"forward=mouse_move_x,pressed", "mouse movement takes no mode (\"continuous\" at most), not \"pressed\"", 1},
        {"rotate_left=scale(mouse_look,0.1)", "binds rotate_left to scale(mouse_look,0.1,0.1,0.1); needs the mouse", 0},
        {"rotate_left=mouse_look,pressed", "mouse movement takes no mode (\"continuous\" at most), not \"pressed\"", 1},
        {"rotate_left=mouse_look_lft", "unknown control \"mouse_look_lft\", did you mean \"mouse_look_left\"?", 1},
        {"rotate_left=pad_gyro", "binds rotate_left to pad_gyro,continuous,0.05; needs a gamepad and the frame clock",
         0},
        {"rotate_left=scale(pad_gyro_y,continuous,0,1.5)",
         "binds rotate_left to scale(pad_gyro_y,continuous,0,1.5,1.5,1.5); needs a gamepad and the frame clock", 0},
        {"left=pad_tilt_x", "binds left to pad_tilt_x,continuous,0.2; needs a gamepad", 0},
        {"rotate_left=pad_gyro,pressed", "pad motion takes no mode (\"continuous\" at most), not \"pressed\"", 1},
        {"rotate_left=pad_gyro_w", "unknown control \"pad_gyro_w\", did you mean \"pad_gyro_x\"?", 1},
        {"forward=up=key_w",
         "binds forward to key_w (17), pressed\nFILE:1: warning: the text between the first and "
         "the last \"=\" is ignored",
         0},
        {"fire1=key_space,pressed,continuous",
         "binds fire1 to key_space (57), pressed\nFILE:1: warning: the fields "
         "after the mode are ignored",
         0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        TempDir dir;
        const std::string file = dir.write(std::string(row.line) + "\n");
        const Outcome run = check({file});
        std::string expected = std::string("FILE:1: ") + row.says + "\n";
        for (std::size_t at = expected.find("FILE"); at != std::string::npos; at = expected.find("FILE", at))
            expected.replace(at, 4, file);
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.code, row.code);
    }
}

// A line holding terminal controls or bytes that are not UTF-8 must not reach the terminal raw.
TEST(CheckCommand, EchoesTheFileEscaped) {
    TempDir dir;
    const std::string file = dir.write(
        std::string("forward=key_\x1b[2J\x07\n\0x=key_w\nuse=key_\xff\xfe\xfd\nuse=hold(key_\x1b[2J,1)\n", 60));
    const Outcome run = check({file});
    EXPECT_EQ(
        run.out,
        file + ":1: unknown key \"key_\\x1b[2J\\x07\"\n" + file +
            ":2: unknown action \"\\x00x\" (a game's own actions can be named with --actions, --actions-file or a "
            "\"# "
            "actions:\" line)\n" +
            file + ":3: unknown key \"key_\\xff\\xfe\\xfd\"\n" + file + ":4: unknown control \"key_\\x1b[2J\"\n");
}

TEST(CheckCommand, QuietPrintsOnlyProblemsAcrossFiles) {
    TempDir dir;
    const std::string good = dir.write("# fine\nforward=key_w\n");
    const std::string bad = dir.write("reverse=key_s\n\nForward=key_w\n");
    const Outcome run = check({"--quiet", good, bad});
    EXPECT_EQ(run.out, bad + ":3: unknown action \"Forward\", did you mean \"forward\"?\n");
    // One problem in one file decides the exit code for the whole run, even though the other file
    // is fine.
    EXPECT_EQ(run.code, 1);
}

// A line that binds says what a loader must be given for it beyond a keyboard, as the library's
// rule decides it: a loader without that device or the clock binds nothing of the line.
TEST(CheckCommand, SaysWhichDevicesAndWhetherTheClockALineNeeds) {
    const struct {
        const char* line;
        const char* says;
    } rows[] = {
        {"forward=key_w", "binds forward to key_w (17), pressed"},
        {"forward=scale(key_w,0.5)", "binds forward to scale(key_w,continuous,0.5,0.5,0.5)"},
        {"use=hold(key_e,1)", "binds use to hold(key_e,continuous,1); needs the keyboard and the frame clock"},
        {"use=tap(mouse_left,0.2)", "binds use to tap(mouse_left,continuous,0.2); needs the mouse and the frame clock"},
        {"use=multi_tap(pad_a,2,0.3)",
         "binds use to multi_tap(pad_a,continuous,2,0.3); needs a gamepad and the frame clock"},
        {"use=chord(pad_a,key_lshift)",
         "binds use to chord(pad_a,pressed,key_lshift,continuous); needs the keyboard and a gamepad"},
        {"forward=vector(key_w,pad_dpad_down,mouse_move_left,mouse_move_right)",
         "binds forward to vector(key_w,continuous,pad_dpad_down,continuous,mouse_move_left,mouse_move_right); "
         "needs the keyboard, the mouse and a gamepad"},
        {"forward=smooth_time(pad_left_stick_y,continuous,0.2,0.1)",
         "binds forward to smooth_time(pad_left_stick_y,continuous,0.2,0.1); needs a gamepad and the frame clock"},
        {"down=repeat(key_down,0.4,0.1)",
         "binds down to repeat(key_down,continuous,0.4,0.1); needs the keyboard and the frame clock"},
        {"use=charge(mouse_left,1)",
         "binds use to charge(mouse_left,continuous,1); needs the mouse and the frame clock"},
        {"use=toggle(pad_a)", "binds use to toggle(pad_a,continuous); needs a gamepad"},
        {"fire1=buffer(key_space,0.15)",
         "binds fire1 to buffer(key_space,continuous,0.15); needs the keyboard and the frame clock"},
        {"fire1=combo(key_a,key_b,0.2)",
         "binds fire1 to combo(key_a,continuous,key_b,continuous,0.2); needs the keyboard and the frame clock"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        TempDir dir;
        const std::string file = dir.write(std::string(row.line) + "\n");
        const Outcome run = check({file});
        EXPECT_EQ(run.out, file + ":1: " + row.says + "\n");
        EXPECT_EQ(run.code, 0);
    }
}

TEST(CheckCommand, RegistersTheGamesOwnActions) {
    TempDir dir;
    const std::string file = dir.write("crouch_check_test=key_c\n");
    // The option takes several names separated by commas. A registered name that no line binds,
    // here prone_check_test, is not a problem.
    const Outcome run = check({"--actions", "crouch_check_test,prone_check_test", file});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, file + ":1: binds crouch_check_test to key_c (46), pressed\n");
}

// A pipe, as `check <(make-bindings)` gives, is read as a file: its header's actions register and
// every line is explained, though the command reads the text more than once.
TEST(CheckCommand, ReadsAPipeAsAFile) {
    TempDir dir;
    const FedPipe pipe(dir.path() + "/bindings", "# actions: crouch_pipe_test\nforward=key_w\n", 'x', 0,
                       "crouch_pipe_test=key_c\n");
    const Outcome run = check({pipe.path()});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, pipe.path() + ":1: comment\n" + pipe.path() + ":2: binds forward to key_w (17), pressed\n" +
                           pipe.path() + ":3: binds crouch_pipe_test to key_c (46), pressed\n");
}

// Each line of an actions file that is not a name to register is told of by its line number, and
// the rest of the file is used all the same.
TEST(CheckCommand, ReadsTheGamesActionsFromAFile) {
    const std::string longLine = "before_long_af_test\n" + std::string(5000, 'x') + "\nafter_long_af_test\n";
    const struct {
        const char* content;
        const char* binds;    // a name the file registers, or "" for none
        const char* unknown;  // a name it must leave unregistered, or ""
        const char* says;     // standard error after the file's name, or ""
    } rows[] = {
        {"plain_af_test\n", "plain_af_test", "", ""},
        {"\n   \n# comment_af_test\n\tspaced_af_test  \n", "spaced_af_test", "comment_af_test", ""},
        {"crlf_af_test\r\n# note\r\n", "crlf_af_test", "", ""},
        {"\xEF\xBB\xBF"
         "bom_af_test\n",
         "bom_af_test", "", ""},
        {"dup_af_test\n\ndup_af_test\n", "dup_af_test", "", ":3: \"dup_af_test\" is already on line 1\n"},
        {"x_af_test,y_af_test\nafter_af_test", "after_af_test", "y_af_test",
         ":1: not an action name: \"x_af_test,y_af_test\" (names hold no \",\")\n"},
        // An endless line is read no further than a name could be, and ends the reading.
        {longLine.c_str(), "before_long_af_test", "after_long_af_test",
         ":2: the line is longer than 4096 bytes: it and the lines after it are not read\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.content);
        TempDir dir;
        const std::string actions = dir.write(row.content);
        std::string bindings = std::string(row.binds) + "=key_w\n";
        if (*row.unknown != '\0') bindings += std::string(row.unknown) + "=key_s\n";
        const Outcome run = check({"--quiet", "--actions-file", actions, dir.write(bindings)});
        EXPECT_EQ(run.err, *row.says == '\0' ? "" : actions + row.says);
        EXPECT_EQ(run.code, *row.unknown == '\0' ? 0 : 1) << run.out;
        if (*row.unknown != '\0') {
            EXPECT_NE(run.out.find(row.unknown), std::string::npos) << run.out;
        }
    }
}

// A binding file's leading comments may name the game's actions; every loader skips them as the
// comments they are, and each name that is not one to register is told of by its line.
TEST(CheckCommand, ReadsTheGamesActionsFromTheHeaderOfABindingFile) {
    // The two names end well within the 4096 bytes that are read, while the run of x crosses that
    // limit. The names before the cut must still register, and the cut-off one must cause no
    // complaint of its own beyond the length message.
    const std::string longLine = "# actions: long_a_hdr_test, long_b_hdr_test, " + std::string(5000, 'x') + "\n";
    // A byte order mark, CRLF ends, blank lines and other comments do not end the header, but the
    // first binding does, so late_hdr_test stays unknown. The word actions must be in lower case,
    // and a header missed for either reason is passed over silently, with only the binding
    // failing. In "a_hdr_test,, b_hdr_test," there are two empty names, one between the commas and
    // one at the end, hence the same message twice. Header complaints alone keep the code at 0.
    const struct {
        std::string content;
        int code;          // 1 when a line names an action the header left unregistered
        const char* says;  // standard error, "@" standing for the file's name
    } rows[] = {
        {"# actions: jump_hdr_test, fire_hdr_test\njump_hdr_test=key_space\nfire_hdr_test=key_f\n", 0, ""},
        {"\xEF\xBB\xBF# actions: bom_hdr_test\r\n\r\nbom_hdr_test=key_b\r\n", 0, ""},
        {"# The game's defaults\n#actions:tight_hdr_test\n\n  #   actions:  spaced_hdr_test  ,\tother_hdr_test \n"
         "spaced_hdr_test=key_a\nother_hdr_test=key_b\ntight_hdr_test=key_c\n",
         0, ""},
        {"forward=key_w\n# actions: late_hdr_test\nlate_hdr_test=key_l\n", 1, ""},
        {"# Actions: upper_hdr_test\nupper_hdr_test=key_u\n", 1, ""},
        {"# actions: dup_hdr_test, dup_hdr_test\n# actions: dup_hdr_test\ndup_hdr_test=key_d\n", 0,
         "@:1: \"dup_hdr_test\" is already on line 1\n@:2: \"dup_hdr_test\" is already on line 1\n"},
        {"# actions: a_hdr_test,, b_hdr_test,\na_hdr_test=key_a\nb_hdr_test=key_b\n", 0,
         "@:1: an empty action name (two \",\" with nothing between, or one at an end)\n"
         "@:1: an empty action name (two \",\" with nothing between, or one at an end)\n"},
        {"# actions:\n# actions: \x1b_hdr_test=x\n", 0,
         "@:1: no action names after \"# actions:\"\n"
         "@:2: not an action name: \"\\x1b_hdr_test=x\" (a binding's action ends at its first \"=\")\n"},
        {longLine + "long_a_hdr_test=key_a\nlong_b_hdr_test=key_b\n", 0,
         "@:1: the line is longer than 4096 bytes: the names after that are not read, nor the lines after it\n"},
    };
    for (const auto& row : rows) {
        // The trace is cut to 80 bytes because one row is over 5000 long.
        SCOPED_TRACE(row.content.substr(0, 80));
        TempDir dir;
        const std::string file = dir.write(row.content);
        const Outcome run = check({"--quiet", file});
        std::string says = row.says;
        // The search goes on after the inserted path, so an "@" within the path itself is left as
        // it is.
        for (auto at = says.find('@'); at != std::string::npos; at = says.find('@', at + file.size()))
            says.replace(at, 1, file);
        EXPECT_EQ(run.err, says);
        EXPECT_EQ(run.code, row.code) << run.out;
    }
}

// The names of any file's header count for every file checked: the defaults name the game's
// actions, and the player's file binds them.
TEST(CheckCommand, TheActionsOfOneFilesHeaderServeTheFilesAfterIt) {
    TempDir dir;
    const std::string defaults = dir.write("# actions: crouch_hdr_test\ncrouch_hdr_test=key_c\n");
    // This file has no header of its own, so its line binds only if the name from the file before
    // it is still registered.
    const std::string player = dir.write("crouch_hdr_test=key_x\n");
    const Outcome run = check({"--quiet", defaults, player});
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.err, "");
}

TEST(CheckCommand, CombinesActionsAndAnActionsFile) {
    TempDir dir;
    const std::string actions = dir.write("from_file_af_test\n");
    const std::string file = dir.write("from_file_af_test=key_w\nfrom_list_af_test=key_s\n");
    // Each source supplies one of the two names bound in the file, so the run would exit with 1 if
    // either option replaced the other instead of adding to it.
    const Outcome run = check({"--actions-file", actions, "--actions", "from_list_af_test", "--quiet", file});
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.err, "");
}

TEST(CheckCommand, AnActionsFileThatCannotBeReadExitsWithTwo) {
    TempDir dir;
    const struct {
        std::string actions;
        const char* says;
    } rows[] = {
        {"/nonexistent/actions.txt", ": cannot read the actions file\n"},
        {dir.path(), ": cannot read the actions file\n"},
        {"/dev/zero", ": cannot read the actions file: a device, which may never end, is not read\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.actions);
        const Outcome run = check({"--actions-file", row.actions, dir.write("forward=key_w\n")});
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err, row.actions + row.says);
    }
    EXPECT_EQ(check({"--actions-file"}).code, 2);
}

TEST(CheckCommand, UsageAndFileErrorsExitWithTwo) {
    EXPECT_EQ(check({}).code, 2);
    EXPECT_EQ(check({"--bogus", "x"}).code, 2);
    EXPECT_EQ(check({"--actions"}).code, 2);
    const Outcome missing = check({"/nonexistent/bindings.txt"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.err, "/nonexistent/bindings.txt: no such file\n");
    TempDir dir;
    const Outcome directory = check({dir.path()});
    EXPECT_EQ(directory.code, 2);
    EXPECT_EQ(directory.err, dir.path() + ": a directory, not read\n");
    const Outcome help = check({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage: vesk-input check"), std::string::npos);
}

TEST(CheckCommand, ExplainsEveryLineOfTheShippedExamples) {
    // The source directory is a string literal set by the build, joined to the path at compile
    // time, so the test does not depend on the directory it is run from.
    const Outcome run = check({VESK_SOURCE_DIR "/examples/bindings.txt"});
    EXPECT_EQ(run.code, 0) << run.out;
    // This looks for the word anywhere in the output, echoed text included, so an example line
    // that contains it would fail here too.
    EXPECT_EQ(run.out.find("unknown"), std::string::npos);
}

TEST(CheckCommand, ExplainsEveryLineOfTheBrokenExample) {
    const std::string file = VESK_SOURCE_DIR "/examples/broken_bindings.txt";
    const Outcome run = check({file});
    EXPECT_EQ(run.code, 1);
    // Every line gets its own verdict; the one line with ignored fields gets a warning too.
    std::istringstream out(run.out);
    std::string line;
    std::size_t verdicts = 0, warnings = 0;
    while (std::getline(out, line)) {
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the line begins with the file's name.
        EXPECT_EQ(line.rfind(file + ":", 0), 0u) << line;
        (line.find(": warning: ") != std::string::npos ? warnings : verdicts) += 1;
    }
    // Both totals are tied to the example file: the line with ignored fields adds one to each,
    // giving 15 printed lines in all. Adding or removing a line there means changing these
    // numbers.
    EXPECT_EQ(verdicts, 14u);
    EXPECT_EQ(warnings, 1u);
}

}  // namespace
