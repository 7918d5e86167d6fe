// Floor a: the key queries and compares that no set of key bindings can avoid.
#include "floors.h"

namespace bench {

int keyLoop(KeyRecord* records, std::size_t count) {
    int pressed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        KeyRecord& r = records[i];
        const bool down = r.keyboard->isKeyDown(r.key);
        if (down == r.last) continue;
        r.last = down;
        pressed += down;
    }
    return pressed;
}

}  // namespace bench
