// The rule for one line of a binding file, as a table of lines and what each does.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/binding_file.h>
#include <vesk/input/gamepad.h>

#include "fake_devices.h"

namespace {

using namespace vesk::input;
namespace testing = vesk::input::testing;

// The tables below are arrays of these rows, and expectRows compares each field with the
// explanation of the line.
struct LineRow {
    // A C string ends at its first NUL, so a line that holds one cannot be a row here;
    // KeepsNulBytesAsPartOfTheField builds its lines with an explicit length instead.
    const char* line;
    BindingLineOutcome outcome;
    unsigned int action;  // 0 until the action is found
    // Empty for a line that binds nothing. Otherwise it is the normal form: names in lower case,
    // defaults written out and ignored fields dropped, so "use=KEY_E,Released" expects
    // "key_e,released".
    const char* text;     // what the line binds, as a file writes it back
};

// Takes the half-open range [begin, end) and uses EXPECT checks, so one wrong row does not hide
// the rows after it.
void expectRows(const LineRow* begin, const LineRow* end) {
    for (const LineRow* row = begin; row != end; ++row) {
        // All rows fail at the same source lines, so the trace is what tells which row a failure
        // belongs to.
        SCOPED_TRACE(row->line);
        const BindingLineExplanation line = explainBindingLine(row->line);
        EXPECT_EQ(line.outcome, row->outcome);
        // The id is checked for refused lines too, because it shows how far the decision got:
        // "none=key_x" leaves 0, while "forward=w" is refused for its control after the action was
        // found and so keeps 1.
        EXPECT_EQ(line.action.id(), row->action);
        EXPECT_EQ(line.binding.text, row->text);
    }
}

// The action is what stands before the first equals sign and the control starts after the last
// one, so "forward=up=key_w" binds key_w to forward. Blanks are dropped at the ends of the line
// only; inside it they belong to their field, which is why "forward =key_w" has an unknown action
// and "forward= key_w" lacks the key prefix. Action names are matched by case, keys and modes are
// not.
TEST(BindingLine, DecidesEachKeyLineAsTheRuleSays) {
    // When a line has two errors the row pins which one is reported: the mode is judged before the
    // key prefix, so "forward=w,bogus" is an unknown mode and "forward=w" a missing prefix. A mode
    // left out means pressed, but an empty one after a comma is refused. A "#" starts a comment
    // only as the first character that is not blank; later it is part of a field.
    const LineRow rows[] = {
        // Lines that bind.
        {"forward=key_w", BLO_BINDS, 1, "key_w,pressed"},
        {"strafe_left=key_a,continuous", BLO_BINDS, 3, "key_a,continuous"},
        {"use=KEY_E,Released", BLO_BINDS, 13, "key_e,released"},
        {"pitch_up=key_numpad_8,pressed_released", BLO_BINDS, 11, "key_numpad_8,pressed_released"},
        {"fire1=key_space,pressed,continuous", BLO_BINDS, 14, "key_space,pressed"},
        {"forward=up=key_w", BLO_BINDS, 1, "key_w,pressed"},
        {"  \tforward=key_w \r", BLO_BINDS, 1, "key_w,pressed"},
        {"user=key_numpad_colon_portugese,CONTINUOUS", BLO_BINDS, 10000, "key_numpad_colon_portugese,continuous"},
        // Lines that bind nothing, and why.
        {"", BLO_BLANK, 0, ""},
        {" \t \r", BLO_BLANK, 0, ""},
        {"#forward=key_up", BLO_COMMENT, 0, ""},
        {"   # indented", BLO_COMMENT, 0, ""},
        {"forward", BLO_NO_EQUALS, 0, ""},
        {"none=key_x", BLO_ACTION_NONE, 0, ""},
        {"Forward=key_w", BLO_UNKNOWN_ACTION, 0, ""},
        {"forward =key_w", BLO_UNKNOWN_ACTION, 0, ""},
        {"=key_w", BLO_UNKNOWN_ACTION, 0, ""},
        {"forward=", BLO_NO_KEY_PREFIX, 1, ""},
        {"forward=key_w,", BLO_UNKNOWN_MODE, 1, ""},
        {"forward=key_w, pressed", BLO_UNKNOWN_MODE, 1, ""},
        {"forward=key_w,held", BLO_UNKNOWN_MODE, 1, ""},
        {"forward=w,bogus", BLO_UNKNOWN_MODE, 1, ""},
        {"forward=w", BLO_NO_KEY_PREFIX, 1, ""},
        {"forward= key_w", BLO_NO_KEY_PREFIX, 1, ""},
        {"forward=key_w ,pressed", BLO_UNKNOWN_KEY, 1, ""},
        {"forward=key_w #run", BLO_UNKNOWN_KEY, 1, ""},
        {"forward=key_w,pressed #run", BLO_UNKNOWN_MODE, 1, ""},
        {"forward=key_", BLO_UNKNOWN_KEY, 1, ""},
        {"forward=key_spce", BLO_UNKNOWN_KEY, 1, ""},
    };
    expectRows(std::begin(rows), std::end(rows));
}

// Changing single bytes at different places catches a matcher that compares only the length, the
// first letters or the last ones. The hold row shows that a mode inside a form is read without
// regard to case as well, and is written back in lower case.
TEST(BindingLine, TakesEachModeWordInAnyCaseAndNothingElseOfItsLength) {
    const LineRow rows[] = {
        {"forward=key_w,PRESSED", BLO_BINDS, 1, "key_w,pressed"},
        {"forward=key_w,rElEaSeD", BLO_BINDS, 1, "key_w,released"},
        {"forward=key_w,Continuous", BLO_BINDS, 1, "key_w,continuous"},
        {"forward=key_w,Pressed_Released", BLO_BINDS, 1, "key_w,pressed_released"},
        {"forward=hold(key_w,CONTINUOUS,1)", BLO_BINDS, 1, "hold(key_w,continuous,1)"},
        // As long as a mode word, and one byte off at its start, middle or end.
        {"forward=key_w,xressed", BLO_UNKNOWN_MODE, 1, ""},
        {"forward=key_w,relXased", BLO_UNKNOWN_MODE, 1, ""},
        {"forward=key_w,continuouz", BLO_UNKNOWN_MODE, 1, ""},
        {"forward=key_w,pressed-released", BLO_UNKNOWN_MODE, 1, ""},
        {"forward=key_w,pressed_releasex", BLO_UNKNOWN_MODE, 1, ""},
        {"forward=key_w,pressedpressed", BLO_UNKNOWN_MODE, 1, ""},
    };
    expectRows(std::begin(rows), std::end(rows));
}

// A file's line that comes whole in one read is split by searches; one that comes in pieces, or
// on its own, run by run. Every line reads the same all three ways.
TEST(BindingLine, ALineReadsTheSameWholeInPiecesAndAlone) {
    // Serves as the control, as the mode and as a field after the mode in the lines below.
    const std::string longField(300, 'k');
    // No verdicts are listed, since the test only compares the three readings with each other; a
    // line can be added without working out its outcome. A line must not contain a newline, as it
    // would become two in the file and shift all later indexes. The line with a NUL gives its
    // length, 13 + 1 + 8 = 22 bytes, because the literal would otherwise end at the NUL.
    const std::vector<std::string> lines = {
        "forward=key_w",
        "  \tforward = key_w , pressed \t",
        "forward =key_w",
        "forward= key_w",
        "forward=\t\v\f key_w",
        "forward==key_w",
        "a=b=forward=key_w,pressed",
        "forward=key_w,pressed=key_s,continuous",
        "fire1=key_space,pressed,continuous,extra,,more",
        "forward=key_w,,0.5",
        "strafe_left=pad_left_stick_left , continuous , 0.3 ",
        "  # comment = with, commas",
        "#",
        "   ",
        "",
        "forward",
        "for,ward=key_w",
        "forward=,",
        "forward=key_w,",
        "forward=   ",
        "left=axis(key_a, continuous,key_d,continuous)",
        "left=axis (key_a,key_d)",
        "user=vector(key_w,key_s,key_a,key_d)  ",
        "use=hold(key_e,1),extra",
        std::string("forward=key_w\0,pressed", 22),
        // Fields past their limits: a field, a form, and runs of blanks in each.
        "forward=" + longField + ",pressed,0.5",
        "forward=" + std::string(280, 'k') + "(key_w),pressed",
        "forward=key_w," + longField + "," + longField,
        "forward=vector(" + std::string(5000, 'k') + ")",
        "forward=vector(key_w," + std::string(5000, ' ') + "key_s,key_a,key_d)",
        "forward=key_w" + std::string(5000, ' ') + "x,pressed",
    };
    // A file cuts action fields longer than every action's name, which a line alone keeps whole.
    const std::vector<std::string> longActions = {std::string(300, 'a') + "=key_w",
                                                  "forward" + std::string(5000, ' ') + "x=key_w"};
    std::string file;
    std::vector<std::string> alone;
    // One pass fills both the file and the expected texts, so alone[i] belongs to line i of the
    // file.
    for (const std::string& line : lines) {
        // Each line gets its own newline, blank ones too, and blank lines also count as
        // explanations in the size check below.
        file += line + "\n";
        alone.push_back(testing::explanationText(explainBindingLine(line)));
    }
    // These go last so that the indexes of lines and alone still match the start of the file. They
    // have no entry in alone, because a line on its own keeps the long action field whole and its
    // text would differ.
    for (const std::string& line : longActions) file += line + "\n";
    std::istringstream whole(file);
    // The istream does not own its buffer, so trickle has to be declared before pieces and outlive
    // it.
    testing::TrickleBuffer trickle(file);
    std::istream pieces(&trickle);
    const std::vector<std::string> read = testing::explanationTexts(whole);
    const std::vector<std::string> trickled = testing::explanationTexts(pieces);
    // This is an ASSERT because the loop indexes read by position and the last check calls back();
    // with too few entries both would go out of range.
    ASSERT_EQ(read.size(), lines.size() + longActions.size());
    // Compares the whole vectors, so the long action lines are covered for the two ways of reading
    // a file even though the loop below leaves them out.
    EXPECT_EQ(trickled, read);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Some lines are over 5000 bytes long, so the trace shows only their first 80.
        SCOPED_TRACE(lines[i].substr(0, 80));
        EXPECT_EQ(read[i], alone[i]);
    }
    // With position 0, rfind can match only at the start of the text, which makes this a "starts
    // with" test. It looks at the outcome number of the last long action: "forward", 5000 blanks
    // and an "x" must stay unknown and not be cut down to "forward".
    EXPECT_EQ(read.back().rfind(std::to_string(BLO_UNKNOWN_ACTION) + " |", 0), 0u);
}

// The kind of control sets the defaults. Buttons and hat directions get pressed; sticks, triggers
// and axes get continuous and a dead zone of 0.2, so "pad_left_stick_up" is written back as
// "pad_left_stick_up,continuous,0.2". Mouse movement and look accept continuous but write no mode,
// and any other mode is refused as not taken. A wrong prefix such as "joy_" and a wrong name after
// a good prefix such as "pad_c" are different outcomes.
TEST(BindingLine, DecidesMouseAndGamepadLines) {
    // A dead zone must be at least 0 and below 1, and the number must fill its whole field, so
    // "0.2x", " 0.2" and "+0.2" are refused. Too small a number is taken as 0, as with 1e-400, but
    // 1e400 is refused. 0.99999999 is refused as well: floats just below 1 are about 0.00000006
    // apart, so the nearest float to it is 1.
    const LineRow rows[] = {
        {"fire1=mouse_left", BLO_BINDS, 14, "mouse_left,pressed"},
        {"fire1=MOUSE_RIGHT,Released,extra", BLO_BINDS, 14, "mouse_right,released"},
        {"rotate_left=mouse_move_left", BLO_BINDS, 5, "mouse_move_left"},
        {"rotate_left=mouse_move_left,continuous", BLO_BINDS, 5, "mouse_move_left"},
        {"up=mouse_wheel_up", BLO_BINDS, 7, "mouse_wheel_up"},
        {"rotate_left=mouse_look_left", BLO_BINDS, 5, "mouse_look_left"},
        {"rotate_left=MOUSE_LOOK_X,continuous", BLO_BINDS, 5, "mouse_look_x"},
        {"rotate_left=scale(mouse_look,0.1)", BLO_BINDS, 5, "scale(mouse_look,0.1,0.1,0.1)"},
        {"rotate_left=invert(scale(mouse_look_y,0.05),y)", BLO_BINDS, 5,
         "invert(scale(mouse_look_y,0.05,0.05,0.05),y)"},
        {"user=pad_a", BLO_BINDS, 10000, "pad_a,pressed"},
        {"user=pad_button_17,pressed_released", BLO_BINDS, 10000, "pad_button_17,pressed_released"},
        {"forward=pad_left_stick_up", BLO_BINDS, 1, "pad_left_stick_up,continuous,0.2"},
        {"forward=pad_left_stick_up,pressed,0.5", BLO_BINDS, 1, "pad_left_stick_up,pressed,0.5"},
        {"forward=pad_left_trigger,continuous,0", BLO_BINDS, 1, "pad_left_trigger,continuous,0"},
        {"forward=pad_left_stick,continuous,0.25,more", BLO_BINDS, 1, "pad_left_stick,continuous,0.25"},
        {"forward=pad_axis_7,continuous,.25", BLO_BINDS, 1, "pad_axis_7,continuous,0.25"},
        {"forward=pad_axis_7,continuous,2.5E-1", BLO_BINDS, 1, "pad_axis_7,continuous,0.25"},
        {"forward=pad_axis_7,continuous,1e-400", BLO_BINDS, 1, "pad_axis_7,continuous,0"},
        {"forward=pad_axis_7,continuous,0.000000000000000000000000000000000000000000000000001", BLO_BINDS, 1,
         "pad_axis_7,continuous,0"},
        {"up=pad_hat_0_up", BLO_BINDS, 7, "pad_hat_0_up,pressed"},
        {"up=pad_dpad_up,continuous", BLO_BINDS, 7, "pad_dpad_up,continuous"},
        // Lines that bind nothing, and why.
        {"user=pad_c", BLO_UNKNOWN_CONTROL, 10000, ""},
        {"user=mouse_x3", BLO_UNKNOWN_CONTROL, 10000, ""},
        {"user=pad_a ", BLO_BINDS, 10000, "pad_a,pressed"},
        {"user=pad_a ,pressed", BLO_UNKNOWN_CONTROL, 10000, ""},
        {"user=pad_a,held", BLO_UNKNOWN_MODE, 10000, ""},
        {"user=joy_a", BLO_NO_KEY_PREFIX, 10000, ""},
        {"rotate_left=mouse_move_left,pressed", BLO_MODE_NOT_TAKEN, 5, ""},
        {"rotate_left=mouse_look,released", BLO_MODE_NOT_TAKEN, 5, ""},
        {"rotate_left=mouse_look_wheel", BLO_UNKNOWN_CONTROL, 5, ""},
        {"forward=pad_left_stick,continuous,-0.1", BLO_BAD_DEAD_ZONE, 1, ""},
        {"forward=pad_left_stick,continuous,1", BLO_BAD_DEAD_ZONE, 1, ""},
        {"forward=pad_left_stick,continuous,1.5", BLO_BAD_DEAD_ZONE, 1, ""},
        {"forward=pad_left_stick,continuous,abc", BLO_BAD_DEAD_ZONE, 1, ""},
        {"forward=pad_left_stick,continuous,nan", BLO_BAD_DEAD_ZONE, 1, ""},
        {"forward=pad_left_stick,continuous,0.2x", BLO_BAD_DEAD_ZONE, 1, ""},
        {"forward=pad_left_stick,continuous,", BLO_BAD_DEAD_ZONE, 1, ""},
        {"forward=pad_left_stick,continuous, 0.2", BLO_BAD_DEAD_ZONE, 1, ""},
        {"forward=pad_left_stick,continuous,+0.2", BLO_BAD_DEAD_ZONE, 1, ""},
        {"forward=pad_left_stick,continuous,2.5e", BLO_BAD_DEAD_ZONE, 1, ""},
        {"forward=pad_left_stick,continuous,0x0.1p1", BLO_BAD_DEAD_ZONE, 1, ""},
        {"forward=pad_left_stick,continuous,1e400", BLO_BAD_DEAD_ZONE, 1, ""},
        {"forward=pad_left_stick,continuous,0.5.5", BLO_BAD_DEAD_ZONE, 1, ""},
        {"forward=pad_left_stick,continuous,.", BLO_BAD_DEAD_ZONE, 1, ""},
        {"forward=pad_left_stick,continuous,0.99999999", BLO_BAD_DEAD_ZONE, 1, ""},
        // A dead zone means nothing to a digital control: the field is ignored, as after a key's mode.
        {"user=pad_a,pressed,abc", BLO_BINDS, 10000, "pad_a,pressed"},
    };
    expectRows(std::begin(rows), std::end(rows));
}

// Forms hold a "(", which no control name does: old files never contain them.
TEST(BindingLine, DecidesCompositeAndInteractionLines) {
    const LineRow rows[] = {
        {"use=hold(key_e,1)", BLO_BINDS, 13, "hold(key_e,continuous,1)"},
        {"use=HOLD(KEY_E,Pressed,0.5)", BLO_BINDS, 13, "hold(key_e,pressed,0.5)"},
        {"use=hold_continuous(key_e,2)", BLO_BINDS, 13, "hold_continuous(key_e,continuous,2)"},
        {"fire1=tap(key_r,0.3)", BLO_BINDS, 14, "tap(key_r,continuous,0.3)"},
        {"fire1=multi_tap(key_a,2,0.3)", BLO_BINDS, 14, "multi_tap(key_a,continuous,2,0.3)"},
        {"fire1=multitap(pad_a,3,.25)", BLO_BINDS, 14, "multi_tap(pad_a,continuous,3,0.25)"},
        {"use=chord(key_s,key_lcontrol)", BLO_BINDS, 13, "chord(key_s,pressed,key_lcontrol,continuous)"},
        {"use=chord(mouse_left,released,pad_left_trigger,continuous,0.5)", BLO_BINDS, 13,
         "chord(mouse_left,released,pad_left_trigger,continuous,0.5)"},
        // A chord's control takes the mode it would take on a line of its own: a key or button
        // pressed, an axis held. Files rely on it.
        {"use=chord(pad_left_stick_down,pad_a)", BLO_BINDS, 13,
         "chord(pad_left_stick_down,continuous,0.2,pad_a,continuous)"},
        {"use=chord(pad_a,pad_left_shoulder)", BLO_BINDS, 13, "chord(pad_a,pressed,pad_left_shoulder,continuous)"},
        {"use=chord(pad_right_trigger,key_lshift)", BLO_BINDS, 13,
         "chord(pad_right_trigger,continuous,0.2,key_lshift,continuous)"},
        {"use=chord(mouse_move_x,mouse_right)", BLO_BINDS, 13, "chord(mouse_move_x,mouse_right,continuous)"},
        {"use=chord(mouse_right,key_lshift)", BLO_BINDS, 13, "chord(mouse_right,pressed,key_lshift,continuous)"},
        {"use=hold(chord(key_s,key_lcontrol),1)", BLO_BINDS, 13,
         "hold(chord(key_s,pressed,key_lcontrol,continuous),1)"},
        {"forward=hold(pad_left_trigger,continuous,0.3,1)", BLO_BINDS, 1, "hold(pad_left_trigger,continuous,0.3,1)"},
        {"forward=tap(mouse_wheel_up,0.2)", BLO_BINDS, 1, "tap(mouse_wheel_up,0.2)"},
        {"forward=vector(key_w,key_s,key_a,key_d)", BLO_BINDS, 1,
         "vector(key_w,continuous,key_s,continuous,key_a,continuous,key_d,continuous)"},
        {"forward=vector(pad_dpad_up,pad_left_stick_down,continuous,0.3,key_a,pressed,mouse_left)", BLO_BINDS, 1,
         "vector(pad_dpad_up,continuous,pad_left_stick_down,continuous,0.3,key_a,pressed,mouse_left,continuous)"},
        {"rotate_left=axis(key_left,key_right)", BLO_BINDS, 5, "axis(key_left,continuous,key_right,continuous)"},
        {"rotate_left=scale(mouse_move,2)", BLO_BINDS, 5, "scale(mouse_move,2,2,2)"},
        {"rotate_left=scale(mouse_move,-1,2,0.5)", BLO_BINDS, 5, "scale(mouse_move,-1,2,0.5)"},
        {"rotate_left=scale(pad_left_trigger,continuous,0.2,3)", BLO_BINDS, 5,
         "scale(pad_left_trigger,continuous,0.2,3,3,3)"},
        {"rotate_left=invert(mouse_move,Y)", BLO_BINDS, 5, "invert(mouse_move,y)"},
        {"rotate_left=invert(pad_right_stick,xz)", BLO_BINDS, 5, "invert(pad_right_stick,continuous,0.2,xz)"},
        {"forward=clamp(pad_left_stick,-0.5,0.5)", BLO_BINDS, 1, "clamp(pad_left_stick,continuous,0.2,-0.5,0.5)"},
        {"forward=dead_zone(axis(key_a,key_d),0.1)", BLO_BINDS, 1,
         "dead_zone(axis(key_a,continuous,key_d,continuous),0.1)"},
        {"forward=radial_dead_zone(vector(key_w,key_s,key_a,key_d),0.25)", BLO_BINDS, 1,
         "radial_dead_zone(vector(key_w,continuous,key_s,continuous,key_a,continuous,key_d,continuous),0.25)"},
        {"forward=hold(vector(key_w,key_s,key_a,key_d),0.5)", BLO_BINDS, 1,
         "hold(vector(key_w,continuous,key_s,continuous,key_a,continuous,key_d,continuous),0.5)"},
        // Forms that bind nothing, and why.
        {"use=press(key_e)", BLO_UNKNOWN_FORM, 13, ""},
        {"use=hold(key_e)", BLO_BAD_ARGUMENTS, 13, ""},
        {"use=hold(key_e,-1)", BLO_BAD_ARGUMENTS, 13, ""},
        {"use=hold(key_e,1", BLO_BAD_ARGUMENTS, 13, ""},
        {"use=hold(key_e,1)x", BLO_BAD_ARGUMENTS, 13, ""},
        {"use=hold(key_e,1),pressed", BLO_BAD_ARGUMENTS, 13, ""},
        {"use=hold(key_e,,1)", BLO_BAD_ARGUMENTS, 13, ""},
        {"use=hold(key_bogus,1)", BLO_BAD_ARGUMENTS, 13, ""},
        {"use=hold(key_e,held,1)", BLO_BAD_ARGUMENTS, 13, ""},
        {"use=hold(mouse_move_x,pressed,1)", BLO_BAD_ARGUMENTS, 13, ""},
        {"use=hold(pad_left_trigger,continuous,2,1)", BLO_BAD_ARGUMENTS, 13, ""},
        {"use=hold( key_e,1)", BLO_BAD_ARGUMENTS, 13, ""},
        {"use=multi_tap(key_a,0,0.3)", BLO_BAD_ARGUMENTS, 13, ""},
        {"use=multi_tap(key_a,2.5,0.3)", BLO_BAD_ARGUMENTS, 13, ""},
        {"use=multi_tap(key_a,100,0.3)", BLO_BAD_ARGUMENTS, 13, ""},
        {"use=chord(key_s)", BLO_BAD_ARGUMENTS, 13, ""},
        {"use=chord(key_s,pressed)", BLO_BAD_ARGUMENTS, 13, ""},
        {"use=hold(chord(key_s,key_lcontrol),key_e,1)", BLO_BAD_ARGUMENTS, 13, ""},
        {"use=hold(hold(hold(hold(hold(hold(hold(hold(hold(hold(key_e,1),1),1),1),1),1),1),1),1),1)", BLO_BAD_ARGUMENTS,
         13, ""},
        {"use=hold((key_e,1)", BLO_BAD_ARGUMENTS, 13, ""},
        {"forward=vector(key_w,key_s,key_a)", BLO_BAD_ARGUMENTS, 1, ""},
        {"forward=vector(key_w,key_s,key_a,key_d,key_e)", BLO_BAD_ARGUMENTS, 1, ""},
        {"forward=axis(key_a)", BLO_BAD_ARGUMENTS, 1, ""},
        {"forward=scale(mouse_move)", BLO_BAD_ARGUMENTS, 1, ""},
        {"forward=scale(mouse_move,1,2)", BLO_BAD_ARGUMENTS, 1, ""},
        {"forward=invert(mouse_move,yx)", BLO_BAD_ARGUMENTS, 1, ""},
        {"forward=invert(mouse_move,w)", BLO_BAD_ARGUMENTS, 1, ""},
        {"forward=clamp(pad_left_stick,0.5)", BLO_BAD_ARGUMENTS, 1, ""},
        {"forward=dead_zone(pad_left_stick,1)", BLO_BAD_ARGUMENTS, 1, ""},
        {"forward=dead_zone(pad_left_stick,-0.1)", BLO_BAD_ARGUMENTS, 1, ""},
    };
    expectRows(std::begin(rows), std::end(rows));
    EXPECT_EQ(explainBindingLine("use=hold(key_e)").problem,
              "hold takes a control and a duration in seconds: hold(key_e,1)");
    EXPECT_EQ(explainBindingLine("use=hold(key_bogus,1)").problem, "unknown control \"key_bogus\"");
    EXPECT_EQ(explainBindingLine("use=hold(key_e,1)").form, "hold");
    EXPECT_FALSE(explainBindingLine("use=hold(key_e,1)").bindsWithKeysOnly);
    EXPECT_EQ(explainBindingLine("use=hold(" + std::string(5000, 'k') + ")").outcome, BLO_BINDING_TOO_LONG);
}

// Combos, response curves and smoothing: what binds, and every bad number or size binds nothing
// with the reason the checker prints.
TEST(BindingLine, DecidesComboCurveAndSmoothingLines) {
    // The last argument of a combo is the interval, so "combo(key_a,key_b)" fails for want of one,
    // while an interval of 0 and the same key twice are both accepted. As in the other forms, a
    // dead zone comes after a mode: in the pad row 0.5 belongs to the stick and .25 is the
    // interval. The accepted rows sit on the edges where they can: exponent 0.1, 64 frames and a
    // smoothing time of 0.
    const LineRow rows[] = {
        {"fire1=combo(key_down,key_right,key_p,0.2)", BLO_BINDS, 14,
         "combo(key_down,continuous,key_right,continuous,key_p,continuous,0.2)"},
        {"fire1=combo(pad_hat_0_down,pad_left_stick_right,continuous,0.5,pad_x,pressed,.25)", BLO_BINDS, 14,
         "combo(pad_hat_0_down,continuous,pad_left_stick_right,continuous,0.5,pad_x,pressed,0.25)"},
        {"fire1=combo(key_up,key_up,0)", BLO_BINDS, 14, "combo(key_up,continuous,key_up,continuous,0)"},
        {"forward=curve(pad_left_stick,2)", BLO_BINDS, 1, "curve(pad_left_stick,continuous,0.2,2)"},
        {"forward=curve(pad_left_stick,continuous,0.1,2,3,1)", BLO_BINDS, 1,
         "curve(pad_left_stick,continuous,0.1,2,3,1)"},
        {"forward=curve(mouse_move,0.1)", BLO_BINDS, 1, "curve(mouse_move,0.1)"},
        {"forward=smooth(mouse_move,4)", BLO_BINDS, 1, "smooth(mouse_move,4)"},
        {"forward=smooth(mouse_move,64)", BLO_BINDS, 1, "smooth(mouse_move,64)"},
        {"forward=smooth_time(pad_right_stick,0.1)", BLO_BINDS, 1, "smooth_time(pad_right_stick,continuous,0.2,0.1)"},
        {"forward=smooth_time(curve(pad_right_stick,2),0)", BLO_BINDS, 1,
         "smooth_time(curve(pad_right_stick,continuous,0.2,2),0)"},
        // Bad numbers and sizes.
        {"fire1=combo(key_p,0.2)", BLO_BAD_ARGUMENTS, 14, ""},
        {"fire1=combo(key_a,key_b)", BLO_BAD_ARGUMENTS, 14, ""},
        {"fire1=combo(key_a,key_b,-0.2)", BLO_BAD_ARGUMENTS, 14, ""},
        {"fire1=combo(key_a,key_b,nan)", BLO_BAD_ARGUMENTS, 14, ""},
        {"forward=curve(pad_left_stick,0)", BLO_BAD_ARGUMENTS, 1, ""},
        {"forward=curve(pad_left_stick,11)", BLO_BAD_ARGUMENTS, 1, ""},
        {"forward=curve(pad_left_stick,1e30)", BLO_BAD_ARGUMENTS, 1, ""},
        {"forward=curve(pad_left_stick,-2)", BLO_BAD_ARGUMENTS, 1, ""},
        {"forward=curve(pad_left_stick,nan)", BLO_BAD_ARGUMENTS, 1, ""},
        {"forward=curve(pad_left_stick,2,2)", BLO_BAD_ARGUMENTS, 1, ""},
        {"forward=smooth(mouse_move,0)", BLO_BAD_ARGUMENTS, 1, ""},
        {"forward=smooth(mouse_move,65)", BLO_BAD_ARGUMENTS, 1, ""},
        {"forward=smooth(mouse_move,2.5)", BLO_BAD_ARGUMENTS, 1, ""},
        {"forward=smooth_time(mouse_move,11)", BLO_BAD_ARGUMENTS, 1, ""},
        {"forward=smooth_time(mouse_move,-1)", BLO_BAD_ARGUMENTS, 1, ""},
    };
    expectRows(std::begin(rows), std::end(rows));

    // Seventeen steps are one more than a combo may have, yet the text is only about a hundred
    // bytes, so the count and not the length is what refuses it.
    std::string steps17 = "fire1=combo(";
    for (int i = 0; i < 17; ++i) steps17 += "key_a,";
    const BindingLineExplanation tooMany = explainBindingLine(steps17 + "0.2)");
    EXPECT_EQ(tooMany.outcome, BLO_BAD_ARGUMENTS);
    EXPECT_EQ(tooMany.problem,
              "combo takes 2 to 16 controls, then the interval in seconds within which each follows the last: "
              "combo(key_down,key_right,key_p,0.2)");
    // At 6 bytes a step this is over 60000 bytes, and the outcome changes to too long: the length
    // is judged before the steps are counted.
    std::string steps10000 = "fire1=combo(";
    for (int i = 0; i < 10000; ++i) steps10000 += "key_a,";
    EXPECT_EQ(explainBindingLine(steps10000 + "0.2)").outcome, BLO_BINDING_TOO_LONG);
    // The limits quoted in these messages are the ones the rows above test, so a changed limit
    // needs its rows and its message changed together.
    EXPECT_EQ(
        explainBindingLine("forward=curve(pad_left_stick,11)").problem,
        "curve takes a control and one exponent or three (x, y, z), each from 0.1 to 10: curve(pad_left_stick,2)");
    EXPECT_EQ(explainBindingLine("forward=smooth(mouse_move,65)").problem,
              "smooth takes a control and a number of frames from 1 to 64: smooth(mouse_move,4)");
    EXPECT_EQ(explainBindingLine("forward=smooth_time(mouse_move,11)").problem,
              "smooth_time takes a control and a time in seconds up to 10: smooth_time(pad_right_stick,0.1)");
}

// Repeat, charge, toggle and buffered press: what binds, as a file writes it back, the bad cases
// that bind by their documented rules, and the numbers that bind nothing with the checker's reason.
TEST(BindingLine, DecidesRepeatChargeToggleAndBufferLines) {
    const LineRow rows[] = {
        {"down=repeat(key_down,0.4,0.1)", BLO_BINDS, 8, "repeat(key_down,continuous,0.4,0.1)"},
        {"down=REPEAT(pad_left_stick_down,continuous,0.5,0.4,0.1)", BLO_BINDS, 8,
         "repeat(pad_left_stick_down,continuous,0.5,0.4,0.1)"},
        {"fire1=repeat_limit(mouse_left,0.2,0.1,3)", BLO_BINDS, 14, "repeat_limit(mouse_left,continuous,0.2,0.1,3)"},
        {"fire1=repeat_limit(key_a,0,0,9999)", BLO_BINDS, 14, "repeat_limit(key_a,continuous,0,0,9999)"},
        // An interval of 0 is a repeat at every frame after the delay: it binds.
        {"down=repeat(key_down,0.4,0)", BLO_BINDS, 8, "repeat(key_down,continuous,0.4,0)"},
        {"use=charge(key_f,1)", BLO_BINDS, 13, "charge(key_f,continuous,1)"},
        // A charge of 0 acts on every release: it binds.
        {"use=charge(pad_right_trigger,0)", BLO_BINDS, 13, "charge(pad_right_trigger,continuous,0.2,0)"},
        {"use=toggle(key_c)", BLO_BINDS, 13, "toggle(key_c,continuous)"},
        {"use=toggle(pad_left_trigger,continuous,0.5)", BLO_BINDS, 13, "toggle(pad_left_trigger,continuous,0.5)"},
        {"use=toggle(hold(key_e,1))", BLO_BINDS, 13, "toggle(hold(key_e,continuous,1))"},
        {"fire1=buffer(key_space,0.15)", BLO_BINDS, 14, "buffer(key_space,continuous,0.15)"},
        // A buffer of a million seconds keeps a press until taken: it binds, and writes back.
        {"fire1=buffer(key_space,1000000)", BLO_BINDS, 14, "buffer(key_space,continuous,1e+06)"},
        {"fire1=buffer(key_space,1e+06)", BLO_BINDS, 14, "buffer(key_space,continuous,1e+06)"},
        // Bad numbers and shapes.
        {"down=repeat(key_down,0.4)", BLO_BAD_ARGUMENTS, 8, ""},
        {"down=repeat(key_down,-0.4,0.1)", BLO_BAD_ARGUMENTS, 8, ""},
        {"down=repeat(key_down,0.4,nan)", BLO_BAD_ARGUMENTS, 8, ""},
        {"down=repeat(key_down,0.4,0.1,3)", BLO_BAD_ARGUMENTS, 8, ""},
        {"fire1=repeat_limit(key_a,0.2,0.1)", BLO_BAD_ARGUMENTS, 14, ""},
        {"fire1=repeat_limit(key_a,0.2,0.1,0)", BLO_BAD_ARGUMENTS, 14, ""},
        {"fire1=repeat_limit(key_a,0.2,0.1,2.5)", BLO_BAD_ARGUMENTS, 14, ""},
        {"fire1=repeat_limit(key_a,0.2,0.1,10000)", BLO_BAD_ARGUMENTS, 14, ""},
        {"use=charge(key_f)", BLO_BAD_ARGUMENTS, 13, ""},
        {"use=charge(key_f,inf)", BLO_BAD_ARGUMENTS, 13, ""},
        {"use=toggle()", BLO_BAD_ARGUMENTS, 13, ""},
        {"use=toggle(key_c,1)", BLO_BAD_ARGUMENTS, 13, ""},
        {"fire1=buffer(key_space)", BLO_BAD_ARGUMENTS, 14, ""},
        {"fire1=buffer(key_space,-1)", BLO_BAD_ARGUMENTS, 14, ""},
    };
    expectRows(std::begin(rows), std::end(rows));
    EXPECT_EQ(explainBindingLine("down=repeat(key_down,0.4)").problem,
              "repeat takes a control, the delay before the first repeat and the interval between repeats in "
              "seconds: repeat(key_down,0.4,0.1)");
    EXPECT_EQ(explainBindingLine("use=toggle(key_c,1)").problem, "unexpected \"1\" after \"key_c\"");
    EXPECT_EQ(explainBindingLine("fire1=repeat_limit(key_a,0.2,0.1,0)").form, "repeat_limit");
}

// Only key lines bind through ActionMap::loadFromFile; the fields it reads and ignores are counted.
TEST(BindingLine, ReportsTheFieldsItDecidedOn) {
    const BindingLineExplanation line = explainBindingLine("  fire1=x=KEY_Space,Pressed,extra=  ");
    EXPECT_EQ(line.actionField, "fire1");
    EXPECT_EQ(line.controlField, "");
    EXPECT_EQ(line.equalsCount, 3u);
    EXPECT_EQ(line.outcome, BLO_NO_KEY_PREFIX);

    const BindingLineExplanation good = explainBindingLine("fire1=x=KEY_Space,Pressed,extra");
    EXPECT_EQ(good.outcome, BLO_BINDS);
    EXPECT_TRUE(good.bindsWithKeysOnly);
    EXPECT_EQ(good.controlField, "KEY_Space");
    EXPECT_EQ(good.modeField, "Pressed");
    EXPECT_TRUE(good.modeGiven);
    EXPECT_EQ(good.fieldCount, 3u);
    EXPECT_EQ(good.usedFieldCount, 2u);
    EXPECT_EQ(good.binding.controls, (std::vector<Control>{{CTL_KEY, KC_SPACE, 0}}));
    EXPECT_EQ(good.binding.mode, KAM_PRESSED);

    const BindingLineExplanation stick = explainBindingLine("forward=pad_right_stick,released,0.5");
    EXPECT_FALSE(stick.bindsWithKeysOnly);
    EXPECT_EQ(stick.binding.controls, (std::vector<Control>{{CTL_PAD_STICK, GPA_RIGHT_X, GPA_RIGHT_Y}}));
    EXPECT_EQ(stick.binding.mode, KAM_RELEASED);
    EXPECT_FLOAT_EQ(stick.binding.deadZone, 0.5f);
    EXPECT_EQ(stick.deadZoneField, "0.5");
    EXPECT_EQ(stick.usedFieldCount, 3u);
}

TEST(BindingLine, KeepsNulBytesAsPartOfTheField) {
    // The lines are std::string with a length that counts the NUL, for example 13 + 1 = 14 for the
    // first, since a plain C string would lose it.
    const struct {
        std::string line;
        BindingLineOutcome outcome;
    } rows[] = {
        {std::string("forward=key_w\0", 14), BLO_UNKNOWN_KEY},
        // A name that ends where the NUL stands is still not the field.
        {std::string("fire1=mouse_left\0", 17), BLO_UNKNOWN_CONTROL},
        {std::string("use=pad_a\0", 10), BLO_UNKNOWN_CONTROL},
        {std::string("use=pad_a\0b", 11), BLO_UNKNOWN_CONTROL},
        {std::string("use=pad_\0", 9), BLO_UNKNOWN_CONTROL},
    };
    for (const auto& row : rows) {
        // Printing the line could hide the NUL, and the five sizes are all different, so the size
        // is enough to tell the rows apart.
        SCOPED_TRACE(row.line.size());
        EXPECT_EQ(explainBindingLine(row.line).outcome, row.outcome);
    }
}

TEST(BindingLine, FindsTheGamesOwnActions) {
    // Constructing the ActionId is what makes the name known, so it must come before the line is
    // explained. Otherwise the line would have an unknown action and the id 0.
    const ActionId jump(20001, "jump_line_test");
    EXPECT_EQ(explainBindingLine("jump_line_test=key_space").action.id(), 20001u);
}

// Fields are copied cut, so that an explanation of a huge line stays small; the verdict is the
// one the whole line gets.
TEST(BindingLine, HugeFieldsAreCutInTheExplanationOnly) {
    // Used once as part of a key name, where it spoils the binding, and once as an ignored field,
    // where it must not.
    const std::string name(100000, 'k');
    const BindingLineExplanation unknown = explainBindingLine("forward=key_" + name);
    EXPECT_EQ(unknown.outcome, BLO_UNKNOWN_KEY);
    EXPECT_TRUE(unknown.fieldCut);
    EXPECT_EQ(unknown.controlField.size(), BindingLineExplanation::kMaxFieldCopy);

    // The long field comes after the mode of a key, so it is ignored, and binding.text holds only
    // the two fields that were used.
    const BindingLineExplanation binds =
        explainBindingLine("forward=key_w,continuous," + name + std::string(100000, ' '));
    EXPECT_EQ(binds.outcome, BLO_BINDS);
    EXPECT_EQ(binds.binding.text, "key_w,continuous");
    // Blanks at the end of a line are dropped however many there are. With ",pressed" after them,
    // as in the next check, they are inside the line and part of the key field, just as the single
    // blank in "forward=key_w ,pressed" is.
    EXPECT_EQ(explainBindingLine("forward=key_w" + std::string(100000, ' ')).outcome, BLO_BINDS);
    EXPECT_EQ(explainBindingLine("forward=key_w" + std::string(100000, ' ') + ",pressed").outcome, BLO_UNKNOWN_KEY);
}

}  // namespace
