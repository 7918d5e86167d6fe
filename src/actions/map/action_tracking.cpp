// Action states and phases: what the timed interactions of a binding have under way, and how each
// update moves a tracked action's state on.
#include "actions/map/action_tracking.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include <vesk/input/interactions.h>

#include "actions/conditions/fast_path.h"
#include "actions/map/action_map_internal.h"
#include "actions/map/action_map_snapshot.h"
#include "actions/map/state_step.h"
#include "online/remote_condition.h"

namespace vesk {
namespace input {
namespace detail {

namespace {

// Moves each tracked action's state on, from what the walk queued as fired and from the progress
// read out of the timed interactions in its bindings. `trackBinding` records those interactions
// and controls beforehand; `settleStates` hands the actions to `Step`, which rewrites the state
// and queues phases, and `tellPhases` calls the subscribers afterwards. The same step serves a
// first query, which tells nothing, and disabling, which ends whatever is active. Fired and
// tracked actions are matched in a single pass, so both lists must stay in ascending action
// number.
template <typename Interaction>
bool is(const ActionCondition* condition) {
    return dynamic_cast<const Interaction*>(condition) != nullptr;
}

TimedKind kindOf(const ActionCondition* condition) {
    if (is<HoldInteraction>(condition)) return TimedKind::Hold;
    if (is<TapInteraction>(condition)) return TimedKind::Tap;
    if (is<MultiTapInteraction>(condition)) return TimedKind::MultiTap;
    if (is<ComboInteraction>(condition)) return TimedKind::Combo;
    if (is<RepeatInteraction>(condition)) return TimedKind::Repeat;
    if (is<ChargeInteraction>(condition)) return TimedKind::Charge;
    if (is<BufferedPressInteraction>(condition)) return TimedKind::Buffered;
    const auto* remote = dynamic_cast<const RemoteActionCondition*>(condition);
    return remote != nullptr && remote->isTimed() ? TimedKind::Remote : TimedKind::None;
}

// The first timed interaction in `condition`, looking through the wrappers around it (the
// options' among them, which wrap what they evaluate).
const ActionCondition* findTimed(const ActionCondition* condition, TimedKind& kind) {
    // A wrapper that is itself timed is returned before what it wraps, so the outermost timed
    // interaction is the one tracked. A condition that is neither timed nor a wrapper ends the
    // search, as does a wrapper around null.
    for (; condition != nullptr; condition = is<ConditionWrapper>(condition)
                                                 ? static_cast<const ConditionWrapper*>(condition)->getInner().get()
                                                 : nullptr) {
        kind = kindOf(condition);
        if (kind != TimedKind::None) return condition;
    }
    kind = TimedKind::None;
    return nullptr;
}

// What one timed binding has under way.
struct Underway {
    bool active = false;
    float progress = 0.0f;
    int taps = 0;
    std::size_t steps = 0;
    bool waiting = false;     // a buffered press waits to be taken
    bool begunAgain = false;  // a series broken and begun again in this update
    // Null in a default `Underway`, which stands for an action with nothing under way.
    const TrackedBinding* binding = nullptr;
};

Underway underwayOf(const TrackedBinding& binding) {
    Underway u;
    u.binding = &binding;
    switch (binding.timedKind) {
        case TimedKind::Hold: {
            const auto& hold = static_cast<const HoldInteraction&>(*binding.timed);
            u.active = hold.isHolding();
            u.progress = static_cast<float>(hold.getProgress());
            break;
        }
        case TimedKind::Tap:
            u.active = static_cast<const TapInteraction&>(*binding.timed).isUnderWay();
            break;
        case TimedKind::MultiTap: {
            const auto& multi = static_cast<const MultiTapInteraction&>(*binding.timed);
            u.taps = multi.getTapsDone();
            u.active = multi.isUnderWay();
            u.begunAgain = multi.hasBegunAgain();
            u.progress = static_cast<float>(u.taps) / static_cast<float>(multi.getCount());
            break;
        }
        case TimedKind::Combo: {
            const auto& combo = static_cast<const ComboInteraction&>(*binding.timed);
            u.steps = combo.getStepsDone();
            u.active = u.steps > 0;
            u.begunAgain = combo.hasBegunAgain();
            u.progress = u.active ? static_cast<float>(u.steps) / static_cast<float>(combo.getStepCount()) : 0.0f;
            break;
        }
        case TimedKind::Repeat:
            // The press performed it: a repeat's stretch is complete from its first frame.
            u.active = static_cast<const RepeatInteraction&>(*binding.timed).isHolding();
            u.progress = u.active ? 1.0f : 0.0f;
            break;
        case TimedKind::Charge: {
            const auto& charge = static_cast<const ChargeInteraction&>(*binding.timed);
            u.active = charge.isCharging();
            u.progress = static_cast<float>(charge.getProgress());
            break;
        }
        case TimedKind::Buffered:
            u.waiting = u.active = static_cast<const BufferedPressInteraction&>(*binding.timed).isWaiting();
            break;
        case TimedKind::Remote: {
            // What the sender's map had under way, as its frame carries it.
            const ActionSample& s = static_cast<const RemoteActionCondition&>(*binding.timed).sample();
            u.active = s.active;
            u.begunAgain = s.begunAgain;
            u.progress = s.progress;
            u.taps = s.steps ? 0 : s.count;
            u.steps = s.steps ? s.count : 0;
            break;
        }
        case TimedKind::None:
            break;
    }
    return u;
}

bool blocked(std::uint32_t index, const SnapshotBinding* masked) { return masked != nullptr && masked[index].blocked; }

// The timed binding of the action that has come furthest, the first of equal ones; blocked ones
// have nothing under way.
Underway furthest(const TrackedBinding* first, const TrackedBinding* end, const SnapshotBinding* masked) {
    Underway best;
    bool waiting = false;
    for (const TrackedBinding* binding = first; binding != end; ++binding) {
        if (binding->timed == nullptr || blocked(binding->index, masked)) continue;
        const Underway u = underwayOf(*binding);
        waiting = waiting || u.waiting;
        if (u.active && (!best.active || u.progress > best.progress)) best = u;
    }
    best.waiting = waiting;
    return best;
}

// Compares addresses and never looks into `condition`, so a driver remembered from an earlier
// snapshot can be looked up as well. Null means that it is no longer among the action's bindings.
const TrackedBinding* findBinding(const TrackedBinding* first, const TrackedBinding* end,
                                  const ActionCondition* condition) {
    const TrackedBinding* found =
        std::find_if(first, end, [condition](const TrackedBinding& b) { return b.condition == condition; });
    return found != end ? found : nullptr;
}

// The control of a condition of a plain kind with its device, as describing it on its device
// gives them.
DeviceControl plainControl(const ActionCondition& condition) {
    switch (fastKindOf(&condition)) {
        case FastKind::Key: {
            const auto& key = static_cast<const KeyboardActionCondition&>(condition);
            return {{CTL_KEY, static_cast<int>(key.getKey()), 0}, key.getKeyboard(), 0.0f};
        }
        case FastKind::MouseButton: {
            const auto& button = static_cast<const MouseButtonActionCondition&>(condition);
            return {{CTL_MOUSE_BUTTON, static_cast<int>(button.getButton()), 0}, button.getMouse(), 0.0f};
        }
        case FastKind::JoystickButton: {
            const auto& button = static_cast<const JoystickButtonActionCondition&>(condition);
            return {{CTL_PAD_BUTTON, static_cast<int>(button.getButton()), 0}, button.getJoystick(), 0.0f};
        }
        case FastKind::JoystickAxis: {
            const auto& axis = static_cast<const JoystickAxisActionCondition&>(condition);
            return {{CTL_PAD_AXIS, static_cast<int>(axis.getAxis()), axis.getDirection()},
                    axis.getJoystick(),
                    axis.getDeadZone()};
        }
        default:
            return {{}, nullptr, 0.0f};
    }
}

bool isPlain(const ActionCondition& condition) {
    switch (fastKindOf(&condition)) {
        case FastKind::Key:
        case FastKind::MouseButton:
        case FastKind::JoystickButton:
        case FastKind::JoystickAxis:
            return true;
        default:
            return false;
    }
}

void setDriver(ActionState& state, const InputDevice* device, const Control& control) {
    state.device = device;
    state.control = control;
}

// The binding's device and control that drive the action: the first of its controls held now.
void takeDriver(ActionState& state, const TrackedBinding& binding) {
    const std::vector<DeviceControl>& controls = binding.controls;
    if (controls.empty()) {
        setDriver(state, nullptr, Control());
        return;
    }
    auto held = controls.begin();
    if (controls.size() > 1) {
        held = std::find_if(controls.begin(), controls.end(), [](const DeviceControl& c) { return isHeld(c); });
        if (held == controls.end()) held = controls.begin();
    }
    setDriver(state, held->device, held->control);
}

// Where a stepped action's bindings are: its records, or, for an action without, the snapshot
// whose bindings hold its own (null for none, as on the first query, which ends nothing).
struct Bindings {
    const TrackedBinding* first = nullptr;
    const TrackedBinding* end = nullptr;
    bool records = false;
    bool timed = false;
    const BindingSnapshot* snapshot = nullptr;
};

// The snapshot's bindings of `entry`, an action without records: empty when it has none there.
std::pair<const SnapshotBinding*, const SnapshotBinding*> plainRange(const BindingSnapshot& snapshot,
                                                                     const Entry& entry) {
    const SharedPtr<Entry>* entries = snapshot.entries.data();
    const SharedPtr<Entry>* end = entries + snapshot.entries.size();
    const SharedPtr<Entry>* found = std::lower_bound(
        entries, end, entry.number(), [](const SharedPtr<Entry>& e, unsigned int n) { return e->number() < n; });
    const SnapshotBinding* bindings = snapshot.bindings.data();
    if (found == end || found->get() != &entry) return {bindings, bindings};
    const auto action = static_cast<std::uint32_t>(found - entries);
    const SnapshotBinding* first =
        std::lower_bound(bindings, bindings + snapshot.count, action,
                         [](const SnapshotBinding& b, std::uint32_t a) { return b.action < a; });
    return {first, bindings + first->nextAction};
}

ActionCancelReason endingOf(const Stretch& stretch, const Entry& entry, const Bindings& bindings,
                            const SnapshotBinding* masked) {
    const ActionCancelReason unfinished = stretch.performed ? ACR_NONE : ACR_INCOMPLETE;
    if (stretch.driver == nullptr) return unfinished;
    const ActionCondition* condition = stretch.driver;
    if (bindings.records) {
        const TrackedBinding* driver = findBinding(bindings.first, bindings.end, condition);
        if (driver == nullptr) return ACR_UNBOUND;
        if (blocked(driver->index, masked)) return ACR_TAKEN;
        for (const DeviceControl& control : driver->controls)
            if (control.device != nullptr && !control.device->isConnected()) return ACR_DEVICE_LOST;
        return unfinished;
    }
    if (bindings.snapshot == nullptr) return unfinished;
    const BindingSnapshot& snapshot = *bindings.snapshot;
    std::uint32_t index = stretch.binding;
    const bool same = index < snapshot.count && snapshot.bindings[index].condition == condition &&
                      snapshot.entries[snapshot.bindings[index].action].get() == &entry;
    if (!same) {
        // Bound again since, or found in another snapshot: searched for among the action's own.
        const auto range = plainRange(snapshot, entry);
        const SnapshotBinding* driver = std::find_if(
            range.first, range.second, [condition](const SnapshotBinding& b) { return b.condition == condition; });
        if (driver == range.second) return ACR_UNBOUND;
        index = driver->index;
    }
    if (blocked(index, masked)) return ACR_TAKEN;
    const InputDevice* device = plainControl(*condition).device;
    return device != nullptr && !device->isConnected() ? ACR_DEVICE_LOST : unfinished;
}

// One action's update: `held` is what the walk queued for it, null when it did not hold.
struct Step {
    double now;
    bool clocked;  // without a clock the seconds stay 0, whatever time the last clock gave
    const SnapshotBinding* masked;
    std::vector<PhaseEvent>* phases;  // null: none told (a first query)
    bool leaving = false;             // the map is no longer updated: whatever is active ends

    void operator()(Entry& entry, const Bindings& bindings, const PendingAction* held) const {
        StatePool& pool = *entry.statePool;
        const std::uint32_t slot = entry.keptSlot;
        ActionState& state = pool.state(slot);
        // Looked up at the first phase told, if the action has subscribers.
        const bool told = phases != nullptr && pool.hasPhases(slot);
        PhaseSignal* signal = nullptr;
        // What the stretch under way keeps, worked on here and kept again only while one is.
        Stretch stretch;
        if (const Stretch* kept = pool.stretch(slot)) stretch = *kept;
        const Underway underway =
            bindings.timed && !leaving ? furthest(bindings.first, bindings.end, masked) : Underway();
        StepFound found;
        found.held = held != nullptr;
        if (held != nullptr) found.value = held->value;
        found.underway = underway.active;
        found.progress = underway.progress;
        found.taps = underway.taps;
        found.steps = underway.steps;
        found.waiting = underway.waiting;
        found.begunAgain = underway.begunAgain;
        stretch.progressed = false;
        const bool active = stepState(
            state, stretch.performed, stretch.startedAt, now, clocked, found,
            [&](ActionPhase phase) {
                stretch.progressed = stretch.progressed || phase == AP_PROGRESSED;
                if (!told) return;
                if (signal == nullptr) signal = pool.findPhases(slot);
                phases->push_back(PhaseEvent{&entry, phase, signal});
            },
            [&] { return leaving ? ACR_DISABLED : endingOf(stretch, entry, bindings, masked); });
        if (!active) {
            pool.endStretch(slot);
            return;
        }
        if (held != nullptr) {
            if (bindings.records) {
                if (const TrackedBinding* driver = findBinding(bindings.first, bindings.end, held->driver)) {
                    stretch.driver = driver->condition;
                    takeDriver(state, *driver);
                }
            } else if (held->driver != nullptr) {
                stretch.driver = held->driver;
                stretch.binding = held->binding;
                const DeviceControl control = plainControl(*held->driver);
                setDriver(state, control.device, control.control);
            }
        } else if (underway.binding != nullptr) {
            stretch.driver = underway.binding->condition;
            takeDriver(state, *underway.binding);
        }
        pool.beginStretch(slot) = stretch;
    }
};

Step stepOf(const ActionMapImpl& map, const SnapshotBinding* masked, std::vector<PhaseEvent>* phases,
            bool leaving = false) {
    return Step{map.clock != nullptr ? map.clock->now() : 0.0, map.clock != nullptr, masked, phases, leaving};
}

bool restless(const ActionState& state) { return state.active || state.ended; }

Bindings recordsOf(const TrackedAction& action, const TrackedBinding* records) {
    Bindings bindings;
    bindings.first = records + action.first;
    bindings.end = records + action.end;
    bindings.records = true;
    bindings.timed = action.timed;
    return bindings;
}

}  // namespace

std::uint32_t StatePool::acquire() {
    if (m_freeSlot == kNone) {
        const auto first = static_cast<std::uint32_t>(m_blocks.size() * kBlockSlots);
        m_blocks.push_back(std::make_unique<Block>());
        Block& made = *m_blocks.back();
        for (std::uint32_t i = 0; i < kBlockSlots; ++i) made.words[i] = i + 1 < kBlockSlots ? first + i + 1 : kNone;
        m_freeSlot = first;
    }
    const std::uint32_t slot = m_freeSlot;
    m_freeSlot = word(slot);
    word(slot) = kNone;
    state(slot) = ActionState();
    state(slot).bound = true;
    return slot;
}

void StatePool::release(std::uint32_t slot) {
    endStretch(slot);
    if (hasPhases(slot)) m_phases.erase(slot);
    word(slot) = m_freeSlot;
    m_freeSlot = slot;
}

Stretch& StatePool::beginStretch(std::uint32_t slot) {
    std::uint32_t& w = word(slot);
    if ((w & kNone) != kNone) return m_stretches[w & kNone];
    std::uint32_t index = m_freeStretch;
    if (index == kNone) {
        index = static_cast<std::uint32_t>(m_stretches.size());
        m_stretches.emplace_back();
    } else {
        m_freeStretch = m_stretches[index].nextFree;
    }
    w = (w & kPhasesBit) | index;
    return m_stretches[index];
}

void StatePool::endStretch(std::uint32_t slot) {
    std::uint32_t& w = word(slot);
    const std::uint32_t index = w & kNone;
    if (index == kNone) return;
    m_stretches[index] = Stretch();
    m_stretches[index].nextFree = m_freeStretch;
    m_freeStretch = index;
    w |= kNone;
}

PhaseSignal& StatePool::phases(std::uint32_t slot) {
    std::unique_ptr<PhaseSignal>& made = m_phases[slot];
    if (!made) made = std::make_unique<PhaseSignal>();
    word(slot) |= kPhasesBit;
    return *made;
}

PhaseSignal* StatePool::findPhases(std::uint32_t slot) {
    if (!hasPhases(slot)) return nullptr;
    const auto found = m_phases.find(slot);
    return found != m_phases.end() ? found->second.get() : nullptr;
}

bool needsRecord(const ActionCondition& condition) { return !isPlain(condition); }

bool trackBinding(const ActionCondition& condition, std::uint32_t index, std::vector<TrackedBinding>& out) {
    TrackedBinding binding{&condition, index, TimedKind::None, nullptr, {}};
    binding.timed = findTimed(&condition, binding.timedKind);
    if (isPlain(condition)) {
        binding.controls.push_back(plainControl(condition));
    } else {
        describeOnDevices(condition, binding.controls);
    }
    out.push_back(std::move(binding));
    return out.back().timed != nullptr;
}

void settleStates(ActionMapImpl& map, const BindingSnapshot& snapshot, const SnapshotBinding* masked,
                  const std::vector<PendingAction>& fired, std::vector<PhaseEvent>& phases) {
    ensureTracked(map, snapshot);
    // A quiet update of resting states moves none of them on.
    if (fired.empty() && snapshot.restless.empty() && snapshot.restlessRecords == 0 && !snapshot.anyTimed) return;
    const Step step = stepOf(map, masked, &phases);
    const TrackedBinding* records = snapshot.trackedBindings.data();
    bool moved = false;
    // Three lists in ascending action number, stepped in that order so that phases are told in
    // it: what held, the actions with records, and those without whose states are restless.
    std::vector<Entry*>& stillRestless = snapshot.restlessNext;
    stillRestless.clear();
    auto nextFired = fired.begin();
    auto nextRecord = snapshot.tracked.begin();
    auto nextRestless = snapshot.restless.begin();
    constexpr unsigned int kPast = ~0u;
    for (;;) {
        while (nextFired != fired.end() && !nextFired->entry->isKept()) ++nextFired;
        const unsigned int firedNumber = nextFired != fired.end() ? nextFired->entry->number() : kPast;
        const unsigned int recordNumber = nextRecord != snapshot.tracked.end() ? nextRecord->number : kPast;
        const unsigned int restlessNumber = nextRestless != snapshot.restless.end() ? (*nextRestless)->number() : kPast;
        const unsigned int number = std::min({firedNumber, recordNumber, restlessNumber});
        if (number == kPast) break;
        if (recordNumber == number) {
            TrackedAction& action = *nextRecord++;
            const PendingAction* held = nullptr;
            if (firedNumber == number && nextFired->entry == action.entry) held = &*nextFired++;
            // Most actions rest most frames: a resting state without a timed binding stays as it is.
            if (held == nullptr && !action.timed && action.resting) continue;
            step(*action.entry, recordsOf(action, records), held);
            moved = true;
            const bool resting = !restless(action.entry->keptState());
            if (resting != action.resting) resting ? --snapshot.restlessRecords : ++snapshot.restlessRecords;
            action.resting = resting;
            continue;
        }
        Entry* entry = nullptr;
        const PendingAction* held = nullptr;
        if (restlessNumber == number) entry = *nextRestless++;
        if (firedNumber == number && (entry == nullptr || nextFired->entry == entry)) {
            held = &*nextFired++;
            entry = held->entry;
        }
        Bindings bindings;
        bindings.snapshot = &snapshot;
        step(*entry, bindings, held);
        moved = true;
        if (restless(entry->keptState())) stillRestless.push_back(entry);
    }
    snapshot.restless.swap(stillRestless);
    if (!moved) return;
    // The other maps of the group read these states again before they trust their own records.
    map.statesMoved();
    snapshot.restingFor = map.statesEpoch;
}

void tellPhases(const std::vector<PhaseEvent>& phases) {
    // A subscriber's nested update of the same map tells its phases from a list of its own.
    for (const PhaseEvent& event : phases)
        if (event.signal != nullptr) (*event.signal)(event.phase, event.entry->keptState());
}

void endStates(ActionMapImpl& map) {
    const boost::intrusive_ptr<const BindingSnapshot> snapshot = map.snapshot();
    ensureTracked(map, *snapshot);
    if (snapshot->tracked.empty() && snapshot->restless.empty()) return;
    std::vector<PhaseEvent> phases;
    const Step step = stepOf(map, nullptr, &phases, true);
    const TrackedBinding* records = snapshot->trackedBindings.data();
    // In ascending action number, as settling tells phases.
    auto nextRestless = snapshot->restless.begin();
    const auto endPlain = [&](unsigned int below) {
        for (; nextRestless != snapshot->restless.end() && (*nextRestless)->number() < below; ++nextRestless) {
            if (!(*nextRestless)->keptState().active) continue;
            Bindings bindings;
            bindings.snapshot = snapshot.get();
            step(**nextRestless, bindings, nullptr);
        }
    };
    for (const TrackedAction& action : snapshot->tracked) {
        endPlain(action.number);
        if (!action.entry->keptState().active) continue;
        step(*action.entry, recordsOf(action, records), nullptr);
    }
    endPlain(~0u);
    map.statesMoved();
    // The snapshot keeps the entries alive, whatever the subscribers do.
    tellPhases(phases);
}

ActionState& trackEntry(ActionMapImpl& map, Entry& entry) {
    if (entry.isKept()) return entry.keptState();
    if (!map.statePool) map.statePool.reset(new StatePool);
    entry.keptSlot = map.statePool->acquire();
    entry.statePool = map.statePool;
    // The map's next settling takes the entry in; its bindings and any walk under way stay as
    // they are.
    map.trackingAdded();
    // Asked during an update, the answer is the update before's.
    const std::vector<PendingAction>& last = map.pendingInUse ? map.previous : map.pending;
    const PendingAction* held = nullptr;
    if (map.pendingInUse ? map.previousKept : map.firedKept) {
        const auto found =
            std::find_if(last.begin(), last.end(), [&entry](const PendingAction& p) { return p.entry == &entry; });
        if (found != last.end()) held = &*found;
    }
    // Records only for an action that needs them; the first step ends nothing, so that an action
    // without them needs no snapshot.
    std::vector<TrackedBinding> records;
    Bindings bindings;
    if (entry.hasConditions() && needsRecords(*entry.conditions)) {
        bindings.timed = trackBindings(*entry.conditions, 0, records);
        bindings.records = true;
        bindings.first = records.data();
        bindings.end = records.data() + records.size();
    }
    const Step step = stepOf(map, nullptr, nullptr);
    step(entry, bindings, held);
    map.statesMoved();
    return entry.keptState();
}

}  // namespace detail

std::string_view actionPhaseName(ActionPhase phase) {
    switch (phase) {
        case AP_STARTED:
            return "started";
        case AP_PERFORMED:
            return "performed";
        case AP_ENDED:
            return "ended";
        case AP_CANCELLED:
            return "cancelled";
        case AP_PROGRESSED:
            return "progressed";
    }
    return {};
}

std::string_view cancelReasonName(ActionCancelReason reason) {
    switch (reason) {
        case ACR_NONE:
            return "none";
        case ACR_INCOMPLETE:
            return "incomplete";
        case ACR_DEVICE_LOST:
            return "device lost";
        case ACR_TAKEN:
            return "taken";
        case ACR_UNBOUND:
            return "unbound";
        case ACR_DISABLED:
            return "disabled";
    }
    return {};
}

}  // namespace input
}  // namespace vesk
