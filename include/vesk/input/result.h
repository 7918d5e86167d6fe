/// @file vesk/input/result.h
/// One shape for the answer of a call that can fail with a reason: a kind to branch on and a
/// message to log or show.
///
/// Threads: a result is a plain value, made and read on the caller's thread.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <vesk/input/export.h>

namespace vesk {
namespace input {

/// What kind of failure a `Result` reports; `RK_OK` for none.
/// @since 0.3
enum ResultKind : int {
    RK_OK = 0,            ///< the call did what it was asked
    RK_MISSING = 1,       ///< there is no such file, device or entry
    RK_CANNOT_OPEN = 2,   ///< it is there but could not be opened (permissions, say)
    RK_DIRECTORY = 3,     ///< a directory where a file was wanted; nothing was read
    RK_DEVICE = 4,        ///< a character or block device (such as /dev/zero), which may never end; not read
    RK_READ_ERROR = 5,    ///< a read failed part of the way
    RK_TOO_LONG = 6,      ///< the input passed a documented bound (a line, a frame, an event count)
    RK_BAD_INPUT = 7,     ///< the input breaks its format's rules; the message says where and how
    RK_MISMATCH = 8,      ///< the input was made for something else: another version, schema or device
    RK_OUT_OF_RANGE = 9,  ///< a value, index or frame number outside what the call takes
    RK_UNAVAILABLE = 10,  ///< what the call needs is not there or failed to start (a display, a platform library)
};

/// The answer of a call that can fail with a reason. A success has `RK_OK` and, usually, an empty
/// message; a failure has its kind and a message in plain words ("line 3: \"1e\" is not a number").
/// A plain value: copy it freely.
/// @since 0.3
struct Result {
    ResultKind kind = RK_OK;  ///< what went wrong, or `RK_OK`
    std::string message;      ///< what a game can log or show; may be set on success too, as a note

    /// A failure of `kind` with `message`.
    static Result failure(ResultKind kind, std::string message) { return Result{kind, std::move(message)}; }
    /// Whether the call did what it was asked.
    bool isOk() const { return kind == RK_OK; }
    /// The same as `isOk`, so that `if (!result)` reads as it should.
    explicit operator bool() const { return isOk(); }
};

/// The kind's name as tools print it ("ok", "missing", "cannot open", "directory", "device",
/// "read error", "too long", "bad input", "mismatch", "out of range", "unavailable"); empty for a
/// value outside the enumeration. The view stays valid for the life of the library.
/// @since 0.3
VESK_INPUT_API std::string_view resultKindName(ResultKind kind);

}  // namespace input
}  // namespace vesk
