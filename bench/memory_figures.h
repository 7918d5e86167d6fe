// What an action costs in heap memory: live bytes as the allocator rounds them, averaged.
#pragma once

#include <cstddef>

namespace bench {

struct MemoryFigures {
    std::size_t actions = 0;              ///< how many actions each figure is averaged over
    double perAction = 0;                 ///< one key binding, made and evaluated once, no subscriber
    double allocationsPerAction = 0;      ///< the allocations behind `perAction`
    double resultSubscriber = 0;          ///< one result subscriber more
    double allocationsPerSubscriber = 0;  ///< the allocations behind `resultSubscriber`
    double perActionWithSubscriber = 0;   ///< the two together
    double furtherBinding = 0;            ///< a second and later binding of an action, condition included
    double keyCondition = 0;              ///< a `KeyboardActionCondition` with its shared count
    double registeredIdentifier = 0;      ///< an `ActionId` registered under a new number and name
    double keptState = 0;                 ///< what keeping an action's state adds (its first `getState`)
    double allocationsPerKeptState = 0;   ///< the allocations behind `keptState`
};

/// Builds maps of `count` actions on a keyboard of the benchmark's own and measures them.
MemoryFigures measureMemory(std::size_t count);

}  // namespace bench
