// The memory figures, measured through the replaced allocation functions.
#include "memory_figures.h"

#include <string>
#include <vector>

#include "alloc_counter.h"
#include "bench_fakes.h"

namespace bench {
namespace {

using namespace vesk::input;

// Short names, as a game's are ("forward", "strafe_left"): kept inside the string, so the figures
// are the map's own and not its copies of long names.
std::vector<ActionId> registerIdentifiers(unsigned int first, const std::string& prefix, std::size_t count) {
    // Room is reserved for `count` identifiers up front, so the vector allocates its buffer once
    // and does not regrow while they are registered.
    std::vector<ActionId> ids;
    ids.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        ids.emplace_back(first + static_cast<unsigned int>(i), prefix + std::to_string(i));
    return ids;
}

// Both readings become doubles before the subtraction, so a figure that shrank comes out negative
// instead of wrapping round as an unsigned value. `count` must not be 0. From 1000 to 5000 live
// bytes over 4 items gives 1000.
double perItem(std::size_t before, std::size_t after, std::size_t count) {
    return (static_cast<double>(after) - static_cast<double>(before)) / static_cast<double>(count);
}

}  // namespace

MemoryFigures measureMemory(std::size_t count) {
    MemoryFigures figures;
    figures.actions = count;
    const auto keyboard = makeKeyboard();
    const std::vector<ActionId> ids = registerIdentifiers(2000000, "mem_", count);
    long calls = 0;
    {
        ActionMap map;
        const AllocationCount before = allocationsSoFar();
        for (std::size_t i = 0; i < count; ++i)
            map.reg(ids[i], new KeyboardActionCondition(keyboard.get(), KeyboardBank::keyOf(i), KAM_PRESSED));
        map.update();
        const AllocationCount bound = allocationsSoFar();
        for (std::size_t i = 0; i < count; ++i)
            map.subscribeToActionIdR(ids[i], [&calls](const ActionMap::ActionResult&) { ++calls; });
        const AllocationCount subscribed = allocationsSoFar();
        figures.perAction = perItem(before.liveBytes, bound.liveBytes, count);
        figures.allocationsPerAction = perItem(before.allocations, bound.allocations, count);
        figures.resultSubscriber = perItem(bound.liveBytes, subscribed.liveBytes, count);
        figures.allocationsPerSubscriber = perItem(bound.allocations, subscribed.allocations, count);
        figures.perActionWithSubscriber = figures.perAction + figures.resultSubscriber;

        // Enough further bindings per action that blocks filled in steps average out.
        constexpr std::size_t further = 16;
        for (std::size_t k = 0; k < further; ++k)
            for (std::size_t i = 0; i < count; ++i)
                map.reg(ids[i], new KeyboardActionCondition(keyboard.get(), KeyboardBank::keyOf(i), KAM_PRESSED));
        map.update();
        figures.furtherBinding = perItem(subscribed.liveBytes, allocationsSoFar().liveBytes, count * further);
    }
    {
        // Every action's state asked for once, on a map that has been updated, then updated again
        // so that what the next update makes for kept states is counted too.
        ActionMap map;
        for (std::size_t i = 0; i < count; ++i)
            map.reg(ids[i], new KeyboardActionCondition(keyboard.get(), KeyboardBank::keyOf(i), KAM_PRESSED));
        map.update();
        const AllocationCount before = allocationsSoFar();
        for (std::size_t i = 0; i < count; ++i) benchmark::DoNotOptimize(map.getState(ids[i]));
        map.update();
        const AllocationCount kept = allocationsSoFar();
        figures.keptState = perItem(before.liveBytes, kept.liveBytes, count);
        figures.allocationsPerKeptState = perItem(before.allocations, kept.allocations, count);
    }
    {
        std::vector<vesk::SharedPtr<ActionCondition>> conditions;
        conditions.reserve(count);
        const std::size_t before = allocationsSoFar().liveBytes;
        for (std::size_t i = 0; i < count; ++i)
            conditions.emplace_back(new KeyboardActionCondition(keyboard.get(), KC_W, KAM_PRESSED));
        figures.keyCondition = perItem(before, allocationsSoFar().liveBytes, count);
    }
    const std::size_t beforeIds = allocationsSoFar().liveBytes;
    registerIdentifiers(3000000, "reg_", count);
    figures.registeredIdentifier = perItem(beforeIds, allocationsSoFar().liveBytes, count);
    return figures;
}

}  // namespace bench
