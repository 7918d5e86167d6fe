// src/actions/action_map_file.h
// Loading bindings from any stream, as ActionMap::loadFromFile does from a file; internal.
#pragma once

#include <istream>

#include <boost/function.hpp>

#include <vesk/input/action_map.h>

namespace vesk {
namespace input {
namespace detail {

/// Binds every valid line of `in` as `ActionMap::loadFromFile` does; false on a read error.
bool loadBindings(ActionMap& map, std::istream& in, KeyboardDevice* keyboard,
                  const boost::function<void(const ConditionConnection&)>& callback);

}  // namespace detail
}  // namespace input
}  // namespace vesk
