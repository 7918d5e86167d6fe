// The generators' floors, compiled into a shared module of their own: the generators run inside
// the library and call devices defined elsewhere, so their floors make the same calls from a module.
#pragma once

#include <vesk/input/input_devices.h>

namespace bench {

/// 256 isKeyDown calls and byte compares against `states`; returns how many keys changed.
__attribute__((visibility("default"))) int keyboardQueriesFromLibrary(const vesk::input::KeyboardDevice& device,
                                                                      bool (&states)[256]);

/// getPosition, getNumButtons and up to three isButtonDown calls with their compares.
__attribute__((visibility("default"))) int mouseQueriesFromLibrary(const vesk::input::MouseDevice& device,
                                                                   vesk::math::Vector3& last, bool (&buttons)[3]);

}  // namespace bench
