// Loading bindings from any stream, as ActionMap::loadFromFile does from a file; internal.
#pragma once

#include <istream>

#include <boost/function.hpp>

#include <vesk/input/action_map.h>
#include <vesk/input/binding_file.h>

#include "actions/format/binding_line.h"

namespace vesk {
namespace input {
namespace detail {

/// Binds every key line of `in` as `ActionMap::loadFromFile` does; false on a read error.
bool loadBindings(ActionMap& map, std::istream& in, KeyboardDevice* keyboard,
                  const boost::function<void(const ConditionConnection&)>& callback);

/// Explains every line of `in` in file order, in bounded memory, fully or only as far as binding
/// needs; false on a read error.
bool explainLines(std::istream& in, Explain how, const boost::function<void(const BindingLineExplanation&)>& onLine);

}  // namespace detail
}  // namespace input
}  // namespace vesk
