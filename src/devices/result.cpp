// The names tools print for the kinds of failure.
#include <vesk/input/result.h>

#include <array>

namespace vesk {
namespace input {

std::string_view resultKindName(ResultKind kind) {
    static constexpr std::array<std::string_view, 11> kNames = {
        "ok",       "missing",   "cannot open", "directory",    "device",      "read error",
        "too long", "bad input", "mismatch",    "out of range", "unavailable",
    };
    const auto index = static_cast<std::size_t>(kind);
    return index < kNames.size() ? kNames[index] : std::string_view();
}

}  // namespace input
}  // namespace vesk
