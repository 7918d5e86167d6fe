// The rule for one line of a binding file, read in bounded memory, and the line reader; internal.
#pragma once

#include <array>
#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

#include <boost/function.hpp>

#include <vesk/input/action_conditions.h>
#include <vesk/input/binding_file.h>

namespace vesk {
namespace input {
namespace detail {

/// The mode that defaults when a digital control's line gives none, and an analog one's.
constexpr KeyboardActionMode kDefaultDigitalMode = KAM_PRESSED;
constexpr KeyboardActionMode kDefaultAnalogMode = KAM_CONTINUOUS;
/// The dead zone of an axis or stick line that gives none.
constexpr float kDefaultDeadZone = 0.2f;

/// Text kept up to a limit; `cut` when more followed, so that it matches no name.
struct CutText {
    std::string text;
    bool cut = false;
};

/// What the rule needs of one line, gathered in bounded memory: the action field up to a limit,
/// the first fields of the binding (after the last "=") and the binding's start, for the
/// composite forms. Blanks at the ends of the line are not part of any field.
struct LineFields {
    static constexpr std::size_t kKeptFields = 3;  // control, mode, dead zone; the rest are ignored
    bool blank = true;
    bool comment = false;
    std::size_t equalsCount = 0;
    CutText action;                           // before the first "="
    std::array<CutText, kKeptFields> fields;  // the binding's first fields
    CutText binding;                          // the binding itself, up to a form's limit
    std::size_t commaCount = 0;               // in the binding
};

/// Gathers the `LineFields` of one line from its pieces, keeping at most `actionLimit` bytes of
/// the action field and fixed amounts of the binding, whatever the line's length.
class LineScanner {
public:
    explicit LineScanner(std::size_t actionLimit);

    /// Takes the next piece of the current line.
    void feed(std::string_view piece);
    /// Ends the line (dropping its trailing blanks) and returns what was gathered; valid until
    /// the next `feed` or `reset`.
    const LineFields& finish();
    /// Starts a new line.
    void reset();
    /// Gathers a whole line (without its line end) on a scanner just reset, as `feed(line)` then
    /// `finish()` would, but field by field rather than run by run; valid until the next `reset`.
    const LineFields& scanWhole(std::string_view line);

private:
    enum State : unsigned char { LEADING, IN_ACTION, IN_BINDING, SKIPPING };
    enum Kind : unsigned char { BLANK, EQUALS, COMMA, OTHER };

    Kind kindOf(char c) const;
    void startLine(char first);
    void putRun(Kind kind, std::string_view run);
    void flushBlanks();
    void startBinding();

    std::size_t m_actionLimit;
    std::size_t m_blankLimit;  // enough blanks to fill any field
    State m_state = LEADING;
    LineFields m_fields;
    std::size_t m_fieldIndex = 0;
    bool m_keepBinding = true;  // whether the binding's text may still be a form's
    // Blanks seen since the last other byte: part of the field if more follows, else trimmed.
    std::string m_blanks;
    std::size_t m_blanksDropped = 0;
};

/// The fields of a whole line held in memory, the action field uncut.
LineFields scanLine(std::string_view line);

/// How much an explanation tells: everything, or only what binding the line needs (the outcome,
/// the action, and the controls, mode and dead zone of a plain control without its text or the
/// fields as written), which loading a long file should not pay more for; or everything but a
/// form's description, which is then as binding needs it (its controls as met in its text, the
/// line's own text), for a reader that describes what it builds from it.
enum class Explain { Fully, ForBinding, AllButForms };

/// Applies the rule to gathered fields.
BindingLineExplanation explainFields(const LineFields& fields, Explain how = Explain::Fully);
/// The same into `out`, which it resets first, reusing what its strings and vector hold.
void explainFields(const LineFields& fields, Explain how, BindingLineExplanation& out);

/// The mode word of a mode ("continuous", "pressed", "released", "pressed_released").
std::string_view modeWord(KeyboardActionMode mode);

/// The mode a mode word names, case-insensitively; false when it names none.
bool findMode(std::string_view word, KeyboardActionMode& mode);

/// A number without a sign: digits with at most one point, then an exponent if any ("0.25",
/// ".25", "3", "1e-07"); false, leaving `value` alone, for anything else (signs, hex, "inf",
/// "nan", blanks). One so small that it underflows is 0.
bool parseDecimal(std::string_view text, float& value);
bool parseDecimal(std::string_view text, double& value);
/// The same with an optional leading "-".
bool parseSignedNumber(std::string_view text, float& value);

/// A dead-zone field: a number from 0 up to but not including 1 ("0.25", ".25", "0", "5e-2");
/// false, leaving `deadZone` alone, for anything else.
bool parseDeadZone(const CutText& field, float& deadZone);

/// The pieces of every line of `in`, as `onPiece(piece)` calls (none for an empty line) and one
/// `onLineEnd()` per line, split as `explainBindings` documents. Memory stays bounded. False
/// when a read error ended the input early. When `onWholeLine` is given, a line that ends within
/// the read it began in is one `onWholeLine(line)` call instead.
bool forEachLinePiece(std::istream& in, const boost::function<void(std::string_view)>& onPiece,
                      const boost::function<void()>& onLineEnd,
                      const boost::function<void(std::string_view)>& onWholeLine = {});

/// Calls `onLine(text, lineNumber)` for every whole line of `in`; see `forEachFileLine`.
bool forEachLine(std::istream& in, const boost::function<void(std::string_view, std::size_t)>& onLine);

/// The longest registered action name, or `kMaxFieldCopy` when that is longer, plus one: longer
/// action fields cannot name an action, one byte more tells them apart from those that can, and a
/// line without "=" is copied as far as an explanation copies a field.
std::size_t actionFieldLimit();

}  // namespace detail
}  // namespace input
}  // namespace vesk
