// Action map processing: start, stop, the per-frame update and the action subscriptions.
#include <vesk/input/action_map.h>

#include <algorithm>
#include <cmath>

#include "actions/conditions/fast_path.h"
#include "actions/map/action_map_internal.h"
#include "actions/map/action_map_snapshot.h"

namespace vesk {
namespace input {

using detail::ActionMapImpl;
using detail::BindingSnapshot;
using detail::BindingWalk;
using detail::Entry;
using detail::PendingAction;
using detail::PhaseEvent;
using detail::SnapshotBinding;

namespace {

// The map's lists of what held and of the phases to tell, while no other update of the map uses
// them; a nested update has its own. The map's are emptied when an update takes them, not when it
// returns: what the last update held answers an action's first state.
class PendingList {
public:
    explicit PendingList(ActionMapImpl& map) : m_map(map), m_nested(map.pendingInUse) {
        if (!m_nested) {
            m_map.previous.swap(m_map.pending);
            m_map.previousKept = m_map.firedKept;
            m_map.pending.clear();
            m_map.phases.clear();
            m_map.firedKept = false;
        }
        m_map.pendingInUse = true;
    }
    ~PendingList() {
        if (!m_nested) m_map.pendingInUse = false;
    }
    PendingList(const PendingList&) = delete;
    PendingList& operator=(const PendingList&) = delete;

    std::vector<PendingAction>& list() { return m_nested ? m_own : m_map.pending; }
    std::vector<PhaseEvent>& phases() { return m_nested ? m_ownPhases : m_map.phases; }
    bool nested() const { return m_nested; }

private:
    ActionMapImpl& m_map;  // kept alive by the update's walk
    bool m_nested;
    std::vector<PendingAction> m_own;
    std::vector<PhaseEvent> m_ownPhases;
};

float largestComponent(const vesk::math::Vector3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z), 1.0f});
}

// Folds a further binding's value into the action's under a rule other than the first's.
// Out of line: only actions that ask for it get here.
[[gnu::noinline]] void combine(PendingAction& action, const vesk::math::Vector3& value,
                               const SnapshotBinding& binding) {
    if (action.entry->combining == AC_LARGEST) {
        if (value.length() > action.value.length()) {
            action.value = value;
            action.driver = binding.condition;
            action.binding = binding.index;
        }
        return;
    }
    const float bound = std::max(action.bound, largestComponent(value));
    const vesk::math::Vector3 sum = action.value + value;
    action.bound = bound;
    action.value = {std::clamp(sum.x, -bound, bound), std::clamp(sum.y, -bound, bound),
                    std::clamp(sum.z, -bound, bound)};
}

// Evaluates one binding and queues its action when it holds. The entry is looked up only then:
// the snapshot does not change, and most bindings do not hold. A blocked binding is evaluated all
// the same, so that its condition follows its device, but never holds. Under the first-binding
// rule the action's later bindings are skipped; under the others they are evaluated and folded in.
// Inlined: it is the body of the walk's loop, in both of the walk's forms.
// `value` is the walk's, so that a binding that does not hold costs no store to clear it.
[[gnu::always_inline]] inline bool evaluate(const SnapshotBinding& binding, const BindingSnapshot& snapshot,
                                            std::vector<PendingAction>& pending, vesk::math::Vector3& value) {
    const bool held = detail::evaluateFast(binding.evaluator, binding.condition, value);
    if (__builtin_expect(!held || binding.blocked, 1)) return false;
    Entry* entry = snapshot.entries[binding.action].get();
    if (__builtin_expect(entry->combining == AC_FIRST, 1)) {
        pending.push_back(PendingAction{entry, value, 0.0f, binding.condition, binding.index});
        return true;
    }
    if (!pending.empty() && pending.back().entry == entry) {
        combine(pending.back(), value, binding);
        return false;
    }
    // A value on its own lies within its own bound: nothing to clamp yet.
    pending.push_back(PendingAction{entry, value, largestComponent(value), binding.condition, binding.index});
    return false;
}

// Fires one action: its argument-less subscribers, then its result subscribers. Signals that were
// never subscribed to do not exist, and so cost nothing.
void fire(Entry& entry, const vesk::math::Vector3& value) {
    if (entry.voidSignal) (*entry.voidSignal)();
    if (!entry.resultSignal) return;
    if (entry.firing > 0) {
        // A subscriber's own update fires this action again: the outer firing's result stays as it is.
        const ActionMap::ActionResult nested{entry.result.id, value};
        (*entry.resultSignal)(nested);
        return;
    }
    struct Firing {
        std::uint16_t& count;
        ~Firing() { --count; }
    } firing{++entry.firing};
    entry.result.value = value;
    (*entry.resultSignal)(entry.result);
}

}  // namespace

void ActionMap::start() { detail::startMap(*m_impl); }

void ActionMap::stop() { detail::stopMap(*m_impl); }

namespace detail {

void startMap(ActionMapImpl& map) {
    if (map.started) return;
    BindingWalk walk(map);
    walk.run([](const SnapshotBinding& binding, const BindingSnapshot&) {
        binding.condition->onStartConditionProcessing();
        return false;
    });
    walk.map().started = true;
}

void stopMap(ActionMapImpl& map) {
    if (!map.started) return;
    BindingWalk walk(map);
    walk.run([](const SnapshotBinding& binding, const BindingSnapshot&) {
        binding.condition->onStopConditionProcessing();
        return false;
    });
    walk.map().started = false;
}

// The update proper, over the map's own bindings or, for a layer, over a copy with some blocked.
void updateOver(ActionMapImpl& map, const SnapshotBinding* bindings) {
    // From here on the map itself may go: only the walk's shares are used.
    BindingWalk walk(map);
    PendingList pending(walk.map());
    std::vector<PendingAction>& list = pending.list();
    // Inlined into the walk: a call per binding, with its frame and its result on the stack, cost
    // about a third of a quiet binding.
    vesk::math::Vector3 value;
    walk.run(
        [&list, &value ](const SnapshotBinding& binding, const BindingSnapshot& snapshot)
            __attribute__((always_inline)) { return evaluate(binding, snapshot, list, value); },
        bindings);
    ActionMapImpl& part = walk.map();
    if (!pending.nested() && !walk.changed()) part.firedKept = true;
    // States are settled before any subscriber runs, so that every subscriber sees this update's.
    std::vector<PhaseEvent>& phases = pending.phases();
    const BindingSnapshot& last = walk.last();
    if (__builtin_expect(last.anyKept || last.trackedFor != part.trackingSerial, 0) && !part.detached)
        settleStates(part, last, walk.changed() ? nullptr : bindings, list, phases);
    // The walk keeps every entry it met alive, whatever the subscribers do to the map.
    for (const PendingAction& action : list) fire(*action.entry, action.value);
    if (!phases.empty()) tellPhases(phases);
}

}  // namespace detail

void ActionMap::update() { detail::updateOver(*m_impl, nullptr); }

bool ActionMap::setCombining(const ActionId& id, ActionCombining rule) {
    Entry* entry = m_impl->findEntry(id.id());
    if (entry == nullptr || rule < AC_FIRST || rule > AC_SUM) return false;
    entry->combining = static_cast<unsigned char>(rule);
    return true;
}

ActionCombining ActionMap::getCombining(const ActionId& id) const {
    const Entry* entry = m_impl->findEntry(id.id());
    return entry != nullptr ? static_cast<ActionCombining>(entry->combining) : AC_FIRST;
}

ActionState ActionMap::getState(const ActionId& id) const {
    ActionMapImpl& impl = *m_impl;
    // Unsigned: a number below the index's first wraps past its end.
    const unsigned int offset = id.id() - impl.stateView.first;
    if (__builtin_expect(offset < impl.stateView.count, 1)) {
        if (const ActionState* state = impl.stateView.states[offset]) return *state;
    }
    return impl.stateOf(id.id());
}

namespace detail {

namespace {

// How far past the entries' count the index may reach: numbers that leave more gaps than this
// are searched for.
constexpr std::size_t kIndexSlack = 64;

void indexStates(ActionMapImpl& map) {
    map.entriesDropped();
    map.stateIndexStale = false;
    if (map.entries.empty()) return;
    const unsigned int first = map.entries.front()->number();
    const std::size_t span = static_cast<std::size_t>(map.entries.back()->number() - first) + 1;
    map.stateIndex.assign(std::min(span, 2 * map.entries.size() + kIndexSlack), nullptr);
    map.stateView = StateIndex{map.stateIndex.data(), first, static_cast<unsigned int>(map.stateIndex.size())};
    for (const SharedPtr<Entry>& entry : map.entries) {
        const std::size_t offset = entry->number() - first;
        if (offset >= map.stateIndex.size()) break;
        if (entry->isKept()) map.stateIndex[offset] = &entry->keptState();
    }
}

}  // namespace

ActionState ActionMapImpl::stateOf(unsigned int number) {
    Entry* entry = findEntry(number);
    if (entry == nullptr) return ActionState();
    const ActionState& state = trackEntry(*this, *entry);
    if (stateIndexStale) indexStates(*this);
    const unsigned int offset = number - stateView.first;
    if (offset < stateIndex.size()) {
        stateIndex[offset] = &state;
    } else if (offset < 2 * entries.size() + kIndexSlack) {
        // Made while the entries reached less far; made again to take them in.
        indexStates(*this);
    }
    return state;
}

}  // namespace detail

Connection ActionMap::subscribeToActionPhase(const ActionId& id,
                                             const Slot<void(ActionPhase, const ActionState&)>& slot) {
    Entry* entry = m_impl->findEntry(id.id());
    if (entry == nullptr || slot.expired()) return Connection();
    detail::trackEntry(*m_impl, *entry);
    return entry->statePool->phases(entry->keptSlot).connect(slot);
}

void ActionMap::setClock(const FrameClock* clock) { m_impl->clock = clock; }

const FrameClock* ActionMap::getClock() const { return m_impl->clock; }

Connection ActionMap::subscribeToActionIdV(const ActionId& id, const Slot<void()>& slot) {
    Entry* entry = m_impl->findEntry(id.id());
    if (entry == nullptr || slot.expired()) return Connection();
    if (!entry->voidSignal) entry->voidSignal = std::make_unique<Signal<void()>>();
    return entry->voidSignal->connect(slot);
}

Connection ActionMap::subscribeToActionIdR(const ActionId& id, const Slot<void(const ActionResult&)>& slot) {
    Entry* entry = m_impl->findEntry(id.id());
    if (entry == nullptr || slot.expired()) return Connection();
    if (!entry->resultSignal) entry->resultSignal = std::make_unique<Signal<void(const ActionResult&)>>();
    return entry->resultSignal->connect(slot);
}

}  // namespace input
}  // namespace vesk
