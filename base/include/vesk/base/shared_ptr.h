// The engine's reference-counted shared pointer.
#pragma once

#include <boost/shared_ptr.hpp>

namespace vesk {

/// Shared ownership with Boost's semantics: the object goes when its last owner does.
template <typename T>
using SharedPtr = boost::shared_ptr<T>;

}  // namespace vesk
