// vesk-input check with a player's file after the defaults: the bindings that result, conflicts.
#include <string>

#include <gtest/gtest.h>

#include "command_runner.h"
#include "commands.h"
#include "temp_dir.h"

namespace {

using vesk::input::testing::Outcome;
using vesk::input::testing::TempDir;

// Runs the command in this process with string streams for its output, so a test compares the text
// and the exit code directly.
Outcome check(const vesk_tool::Arguments& args) { return vesk::input::testing::runCommand(vesk_tool::check, args); }

// Each test gets a fresh fixture and so its own directory and files. `dir` must stay declared
// before the two paths: members are initialised in declaration order, and both paths come from
// calling `dir.write`.
class CheckPlayerFile : public ::testing::Test {
protected:
    TempDir dir;
    const std::string defaults = dir.write(
        "forward=key_w,continuous\n"
        "use=key_e\n"
        "fire1=mouse_left\n"
        "fire1=pad_right_trigger\n");
    // Each line has its own effect over the defaults: the forward lines drop key_w, key_e collides
    // with the default use=key_e, and mouse_none takes fire1's mouse binding away while its pad
    // trigger stays.
    const std::string player = dir.write(
        "forward=key_up,continuous\n"
        "forward=key_e,continuous\n"
        "fire1=mouse_none\n");
};

TEST_F(CheckPlayerFile, ReportsTheBindingsThatResultAndTheControlsBoundTwice) {
    const Outcome run = check({defaults, player});
    EXPECT_EQ(run.code, 0) << run.out;
    const std::string result = "result of " + player + " over " + defaults + ": ";
    // fire1 is marked as from the player's file although its remaining trigger was written in the
    // defaults, because the mouse_none line changed its set. The use line has no such mark, as the
    // player's file never names it. Omitted parts are filled in: key_e becomes pressed, and the
    // trigger continuous with a dead zone of 0.2.
    const std::string expected = player + ":3: leaves fire1 without bindings on the mouse (a player's file line)\n" +
                                 result + "the bindings per action\n" +
                                 "  forward = key_up,continuous; key_e,continuous (from " + player + ")\n" +
                                 "  use = key_e,pressed\n" + "  fire1 = pad_right_trigger,continuous,0.2 (from " +
                                 player + ")\n" + result + "warning: key_e is bound to 2 actions: forward, use\n";
    // The comparison starts at the player's third line and runs to the end, so the verdicts
    // printed before it are not checked here. The assertion must come first, since substr throws
    // when given npos.
    const std::size_t at = run.out.find(player + ":3:");
    ASSERT_NE(at, std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(at), expected);
}

// Option lines as the player's file reads them: what each sets or keeps, a clamped value as a
// warning, a value that is not a number as a finding.
TEST_F(CheckPlayerFile, ExplainsOptionLines) {
    const std::string options = dir.write(
        "option pad.left_stick.dead_zone 0.3\n"
        "option mouse.look.sensitivity 99\n"
        "option future.gyro.thing 3\n"
        "option pad.left_stick.curve x\n");
    const Outcome run = check({defaults, options});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out.substr(run.out.find(options + ":1:"), run.out.find("result of") - run.out.find(options + ":1:")),
              options + ":1: sets option pad.left_stick.dead_zone to 0.3\n" + options +
                  ":2: warning: mouse.look.sensitivity takes 0.05 to 10: 99 is set as 10\n" + options +
                  ":3: keeps \"option future.gyro.thing 3\", an option this version does not know, and writes it "
                  "back\n" +
                  options + ":4: pad.left_stick.curve takes a number, not \"x\"\n");
}

TEST_F(CheckPlayerFile, QuietKeepsOnlyTheWarnings) {
    const Outcome run = check({"--quiet", defaults, player});
    EXPECT_EQ(run.out,
              "result of " + player + " over " + defaults + ": warning: key_e is bound to 2 actions: forward, use\n");
}

TEST_F(CheckPlayerFile, EmptyingAKindIsAFindingInTheDefaultsAndAnUnreadablePlayerFileAnError) {
    // Given alone, the player's file is read as defaults, where mouse_none is no known control.
    const Outcome asDefaults = check({"--quiet", player});
    EXPECT_EQ(asDefaults.code, 1);
    EXPECT_NE(asDefaults.out.find(player + ":3: unknown control \"mouse_none\""), std::string::npos) << asDefaults.out;

    const Outcome missing = check({defaults, dir.path() + "/missing.txt"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.out.find("result of"), std::string::npos);
}

// Timed interactions are bindings of the result like any other, and count in its conflicts.
TEST_F(CheckPlayerFile, TheResultHoldsTimedBindingsAndCountsThemInConflicts) {
    // The hold replaces the default use=key_e, so key_e counts once for use and once for fire2.
    const std::string timed = dir.write("use=hold(key_e,1)\nfire2=tap(key_e,0.2)\n");
    const Outcome run = check({"--quiet", defaults, timed});
    EXPECT_EQ(run.out,
              "result of " + timed + " over " + defaults + ": warning: key_e is bound to 2 actions: use, fire2\n");
    const Outcome listed = check({defaults, timed});
    EXPECT_NE(listed.out.find("  use = hold(key_e,continuous,1) (from " + timed + ")\n"), std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find("  fire2 = tap(key_e,continuous,0.2) (from " + timed + ")\n"), std::string::npos)
        << listed.out;
}

// One file alone lists no result, but a control it binds to several actions, in any form and on
// any device, is warned of.
TEST_F(CheckPlayerFile, ASingleFilesConflictsAreWarnedOf) {
    // key_w and pad_a each appear once plain and once inside a timed or combined form.
    // pad_left_shoulder and key_u have one action each and must draw no warning.
    const std::string file =
        dir.write("forward=key_w\nuse=hold(key_w,1)\nfire1=pad_a\nfire2=chord(pad_a,pad_left_shoulder)\nup=key_u\n");
    const Outcome run = check({"--quiet", file});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "result of " + file + ": warning: key_w is bound to 2 actions: forward, use\n" + "result of " +
                           file + ": warning: pad_a is bound to 2 actions: fire1, fire2\n");
    // Without --quiet and without a conflict, even the result heading stays away.
    const Outcome plain = check({dir.write("forward=key_w\n")});
    EXPECT_EQ(plain.out.find("result of"), std::string::npos) << plain.out;
}

}  // namespace

namespace {

// A player's file that `PlayerBindings::save` wrote for two pads: its `[pad N]` lines are no
// mistakes, and the result puts each pad's choice on that pad, crediting the player's file only
// with what it changed.
TEST(CheckPlayerFileSections, PadLinesOpenEachPadsChoices) {
    TempDir dir;
    const std::string defaults = dir.write("use=key_e\nuse=pad_x\nfire1=pad_a\n");
    const struct {
        const char* player;
        const char* says;    // what the check says of the player's first line
        const char* result;  // the result's lines
    } rows[] = {
        {"[pad 2]\nuse=pad_y\n",
         "opens the lines of pad 2: its gamepad lines up to the next \"[pad N]\" are that pad's (a player's file line)",
         "  use = key_e,pressed; pad_x,pressed (pad 1); pad_y,pressed (pad 2) (from @)\n"
         "  fire1 = pad_a,pressed (pad 1); pad_a,pressed (pad 2)\n"},
        {"[ PAD 1 ]\nuse=pad_none\n[pad 3]\nfire1=pad_b\n",
         "opens the lines of pad 1: its gamepad lines up to the next \"[pad N]\" are that pad's (a player's file line)",
         "  use = key_e,pressed; pad_x,pressed (pad 2); pad_x,pressed (pad 3) (from @)\n"
         "  fire1 = pad_a,pressed (pad 1); pad_a,pressed (pad 2); pad_b,pressed (pad 3) (from @)\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.player);
        const std::string player = dir.write(row.player);
        const Outcome run = check({defaults, player});
        EXPECT_EQ(run.code, 0) << run.out;
        EXPECT_NE(run.out.find(player + ":1: " + row.says + "\n"), std::string::npos) << run.out;
        std::string result = row.result;
        for (auto at = result.find('@'); at != std::string::npos; at = result.find('@', at + player.size()))
            result.replace(at, 1, player);
        EXPECT_NE(run.out.find("the bindings per action\n" + result), std::string::npos) << run.out;
    }
}

}  // namespace
