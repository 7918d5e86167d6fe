// The fuzz oracle's own reading of binding files, written from the format as the binding files
// guide (docs/bindings.md) describes it and sharing no code with the loader: what it binds is
// checked against what this says.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <vesk/input/controls.h>

namespace vesk_fuzz {

/// A binding that a plain control line makes, as the reference reads it.
struct ReferenceBinding {
    unsigned int action = 0;
    vesk::input::Control control;
    int mode = -1;          ///< -1 for mouse movement, which has none
    float deadZone = 0.0f;  ///< for axes and sticks
    bool operator==(const ReferenceBinding& other) const {
        return action == other.action && control == other.control && mode == other.mode && deadZone == other.deadZone;
    }
};

/// What the reference makes of one line.
struct ReferenceLine {
    bool binds = false;
    bool isForm = false;  ///< "form(...)": judged by the library's own explanation, not by the reference
    ReferenceBinding binding;
};

/// Lines as the binding files guide splits a file: at LF, CRLF or a lone CR, after a UTF-8 mark at
/// the start.
std::vector<std::string> referenceLines(std::string_view data);

/// The binding files guide's rule for one line, applied from scratch.
ReferenceLine referenceRule(const std::string& raw);

}  // namespace vesk_fuzz
