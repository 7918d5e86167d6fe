// What the loaders ask of the identifier registry beyond its public calls.
#pragma once

#include <cstddef>

namespace vesk {
namespace input {
namespace detail {

/// The length of the longest name registered so far (0 before any): constant time, whatever the
/// number of identifiers.
std::size_t longestRegisteredName();

}  // namespace detail
}  // namespace input
}  // namespace vesk
