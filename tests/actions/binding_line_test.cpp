// tests/actions/binding_line_test.cpp
// The rule for one line of a binding file, as a table of lines and what each does.
#include <string>

#include <gtest/gtest.h>

#include "actions/binding_line.h"

namespace {

using namespace vesk::input;
using detail::LineOutcome;
using detail::parseBindingLine;

// Checks how one line of a binding file is split into fields and judged, on strings alone, with no
// file or device. The table pairs lines with their outcome, and the later tests look at the fields
// reported beside the outcome and at an action registered by the game. The expected numbers are
// those of the predefined actions, so the table relies on the process-wide registry.
TEST(BindingLine, DecidesEachLineAsTheRuleSays) {
    // Blanks are dropped only at the two ends of the line: beside an equals sign or a comma they
    // belong to the field and make it unknown. Action names must match in case, while keys and
    // modes need not.
    const struct {
        const char* line;
        LineOutcome outcome;
        // A line keeps the action it found even when its key or mode is refused, so those rows
        // expect 1 and not 0.
        unsigned int action;
        int key;
        KeyboardActionMode mode;
    } rows[] = {
        // Lines that bind.
        {"forward=key_w", LineOutcome::Binds, 1, 17, KAM_PRESSED},
        {"strafe_left=key_a,continuous", LineOutcome::Binds, 3, 30, KAM_CONTINUOUS},
        {"use=KEY_E,Released", LineOutcome::Binds, 13, 18, KAM_RELEASED},
        {"pitch_up=key_numpad_8,pressed_released", LineOutcome::Binds, 11, 72, KAM_PRESSED_RELEASED},
        {"fire1=key_space,pressed,continuous", LineOutcome::Binds, 14, 57, KAM_PRESSED},
        {"forward=up=key_w", LineOutcome::Binds, 1, 17, KAM_PRESSED},
        {"  \tforward=key_w \r", LineOutcome::Binds, 1, 17, KAM_PRESSED},
        {"user=key_numpad_colon_portugese,CONTINUOUS", LineOutcome::Binds, 10000, 126, KAM_CONTINUOUS},
        // Lines that bind nothing, and why.
        {"", LineOutcome::Blank, 0, 0, KAM_PRESSED},
        {" \t \r", LineOutcome::Blank, 0, 0, KAM_PRESSED},
        {"#forward=key_up", LineOutcome::Comment, 0, 0, KAM_PRESSED},
        {"   # indented", LineOutcome::Comment, 0, 0, KAM_PRESSED},
        {"forward", LineOutcome::NoEquals, 0, 0, KAM_PRESSED},
        {"none=key_x", LineOutcome::ActionNone, 0, 0, KAM_PRESSED},
        {"Forward=key_w", LineOutcome::UnknownAction, 0, 0, KAM_PRESSED},
        {"forward =key_w", LineOutcome::UnknownAction, 0, 0, KAM_PRESSED},
        {"=key_w", LineOutcome::UnknownAction, 0, 0, KAM_PRESSED},
        {"forward=", LineOutcome::NoKeyPrefix, 1, 0, KAM_PRESSED},
        {"forward=key_w,", LineOutcome::UnknownMode, 1, 0, KAM_PRESSED},
        {"forward=key_w, pressed", LineOutcome::UnknownMode, 1, 0, KAM_PRESSED},
        {"forward=key_w,held", LineOutcome::UnknownMode, 1, 0, KAM_PRESSED},
        {"forward=w,bogus", LineOutcome::UnknownMode, 1, 0, KAM_PRESSED},
        {"forward=w", LineOutcome::NoKeyPrefix, 1, 0, KAM_PRESSED},
        {"forward= key_w", LineOutcome::NoKeyPrefix, 1, 0, KAM_PRESSED},
        {"forward=key_w ,pressed", LineOutcome::UnknownKey, 1, 0, KAM_PRESSED},
        {"forward=key_w #run", LineOutcome::UnknownKey, 1, 0, KAM_PRESSED},
        {"forward=key_w,pressed #run", LineOutcome::UnknownMode, 1, 0, KAM_PRESSED},
        {"forward=key_", LineOutcome::UnknownKey, 1, 0, KAM_PRESSED},
        {"forward=key_spce", LineOutcome::UnknownKey, 1, 0, KAM_PRESSED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const detail::BindingLine line = parseBindingLine(row.line);
        // With several faults the outcome shows the order of the checks: "forward=w,bogus" has
        // neither a key prefix nor a known mode and is reported for its mode.
        EXPECT_EQ(line.outcome, row.outcome);
        EXPECT_EQ(line.action.id(), row.action);
        // In the rows that bind nothing, 0 and KAM_PRESSED only fill the columns and are not
        // compared.
        if (row.outcome == LineOutcome::Binds) {
            EXPECT_EQ(line.key, row.key);
            EXPECT_EQ(line.mode, row.mode);
        }
    }
}

TEST(BindingLine, KeepsNulBytesAsPartOfTheField) {
    // The length is given because the string would otherwise end at the NUL: 7 + 1 + 5 characters
    // and the NUL make 14.
    const std::string line("forward=key_w\0", 14);
    EXPECT_EQ(parseBindingLine(line).outcome, LineOutcome::UnknownKey);
}

TEST(BindingLine, ReportsTheFieldsItDecidedOn) {
    // The binding is what follows the last equals sign. Here that sign ends the trimmed line, so
    // the field is empty and the good key before it does not count.
    const detail::BindingLine line = parseBindingLine("  fire1=x=KEY_Space,Pressed,extra=  ");
    EXPECT_EQ(line.text, "fire1=x=KEY_Space,Pressed,extra=");
    EXPECT_EQ(line.actionField, "fire1");
    EXPECT_EQ(line.bindingField, "");
    EXPECT_EQ(line.equalsCount, 3u);
    EXPECT_EQ(line.outcome, LineOutcome::NoKeyPrefix);

    // The same line without its last equals sign binds: the action ends at the first sign, the
    // binding starts after the second, and the third comma field is counted but does not stop it.
    const detail::BindingLine good = parseBindingLine("fire1=x=KEY_Space,Pressed,extra");
    EXPECT_EQ(good.outcome, LineOutcome::Binds);
    EXPECT_EQ(good.bindingField, "KEY_Space,Pressed,extra");
    EXPECT_EQ(good.keyField, "KEY_Space");
    EXPECT_EQ(good.modeField, "Pressed");
    EXPECT_TRUE(good.modeGiven);
    EXPECT_EQ(good.bindingFieldCount, 3u);
    EXPECT_EQ(detail::modeWord(good.mode), "pressed");
}

TEST(BindingLine, FindsTheGamesOwnActions) {
    // Registered by its constructor, which has to run before the parse for the name to be known.
    const ActionId jump(20001, "jump_line_test");
    EXPECT_EQ(parseBindingLine("jump_line_test=key_space").action.id(), 20001u);
}

}  // namespace
