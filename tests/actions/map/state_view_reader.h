// A reader of a map's states through the light header only (state_view_reader.cpp).
#pragma once

#include <string>

namespace vesk {
namespace input {
class ActionStateView;
namespace testing {

/// Forward's state through the view, as text: "bound held 1.000000 active started performed [W]".
std::string describeForward(const ActionStateView& view);

}  // namespace testing
}  // namespace input
}  // namespace vesk
