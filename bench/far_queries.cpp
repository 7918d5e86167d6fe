// The generators' floors, as a shared module.
#include "far_queries.h"

#include <algorithm>

namespace bench {

// Each call compares against what the last one left in `states`, so the caller must keep that
// array between calls; with no key changed since, the result is 0.
int keyboardQueriesFromLibrary(const vesk::input::KeyboardDevice& device, bool (&states)[256]) {
    int changed = 0;
    for (int code = 0; code < 256; ++code) {
        const bool down = device.isKeyDown(static_cast<vesk::input::KeyCode>(code));
        if (down != states[code]) {
            states[code] = down;
            ++changed;
        }
    }
    return changed;
}

// A move counts once however many axes differ, so the result runs from 0 to 4.
int mouseQueriesFromLibrary(const vesk::input::MouseDevice& device, vesk::math::Vector3& last, bool (&buttons)[3]) {
    int changed = 0;
    const vesk::math::Vector3 p = device.getPosition();
    if (p != last) {
        last = p;
        ++changed;
    }
    // Keeps i inside `buttons`: a device reporting 5 buttons gives 3, and one reporting 2 leaves
    // buttons[2] untouched.
    const unsigned char n = std::min<unsigned char>(device.getNumButtons(), 3);
    for (unsigned char i = 0; i < n; ++i) {
        const bool down = device.isButtonDown(static_cast<vesk::input::MouseButton>(i));
        if (down != buttons[i]) {
            buttons[i] = down;
            ++changed;
        }
    }
    return changed;
}

}  // namespace bench
