// Action states and phases: what the timed interactions of a binding have under way, and how each
// update moves a tracked action's state on.
#include "actions/map/action_tracking.h"

#include <algorithm>
#include <string_view>

#include <vesk/input/interactions.h>

#include "actions/map/action_map_internal.h"
#include "actions/map/action_map_snapshot.h"
#include "actions/map/state_step.h"
#include "online/remote_condition.h"

namespace vesk {
namespace input {
namespace detail {

namespace {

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

bool blocked(const TrackedBinding& binding, const SnapshotBinding* masked) {
    return masked != nullptr && masked[binding.index].blocked;
}

// The timed binding of the action that has come furthest, the first of equal ones; blocked ones
// have nothing under way.
Underway furthest(const TrackedBinding* first, const TrackedBinding* end, const SnapshotBinding* masked) {
    Underway best;
    bool waiting = false;
    for (const TrackedBinding* binding = first; binding != end; ++binding) {
        if (binding->timed == nullptr || blocked(*binding, masked)) continue;
        const Underway u = underwayOf(*binding);
        waiting = waiting || u.waiting;
        if (u.active && (!best.active || u.progress > best.progress)) best = u;
    }
    best.waiting = waiting;
    return best;
}

const TrackedBinding* findBinding(const TrackedBinding* first, const TrackedBinding* end,
                                  const ActionCondition* condition) {
    const TrackedBinding* found =
        std::find_if(first, end, [condition](const TrackedBinding& b) { return b.condition == condition; });
    return found != end ? found : nullptr;
}

// The binding's device and control that drive the action: the first of its controls held now.
void takeDriver(ActionTracking& tracking, const TrackedBinding& binding) {
    tracking.driver = binding.condition;
    const std::vector<DeviceControl>& controls = binding.controls;
    if (controls.empty()) {
        tracking.state.device = nullptr;
        tracking.state.control = Control();
        return;
    }
    auto held = controls.begin();
    if (controls.size() > 1) {
        held = std::find_if(controls.begin(), controls.end(), [](const DeviceControl& c) { return isHeld(c); });
        if (held == controls.end()) held = controls.begin();
    }
    tracking.state.device = held->device;
    tracking.state.control = held->control;
}

ActionCancelReason endingOf(const ActionTracking& tracking, const TrackedBinding* first, const TrackedBinding* end,
                            const SnapshotBinding* masked) {
    const ActionCancelReason unfinished = tracking.performed ? ACR_NONE : ACR_INCOMPLETE;
    if (tracking.driver == nullptr) return unfinished;
    const TrackedBinding* driver = findBinding(first, end, tracking.driver);
    if (driver == nullptr) return ACR_UNBOUND;
    if (blocked(*driver, masked)) return ACR_TAKEN;
    for (const DeviceControl& control : driver->controls)
        if (control.device != nullptr && !control.device->isConnected()) return ACR_DEVICE_LOST;
    return unfinished;
}

// One action's update: `held` is what the walk queued for it, null when it did not hold.
struct Step {
    double now;
    bool clocked;  // without a clock the seconds stay 0, whatever time the last clock gave
    const SnapshotBinding* masked;
    std::vector<PhaseEvent>* phases;  // null: none told (a first query)
    bool leaving = false;             // the map is no longer updated: whatever is active ends

    void tell(Entry& entry, ActionPhase phase) const {
        if (phases != nullptr && entry.tracking->phases) phases->push_back(PhaseEvent{&entry, phase});
    }

    void operator()(Entry& entry, const TrackedBinding* first, const TrackedBinding* end, bool timed,
                    const PendingAction* held) const {
        ActionTracking& tracking = *entry.tracking;
        const Underway underway = timed && !leaving ? furthest(first, end, masked) : Underway();
        StepFound found;
        found.held = held != nullptr;
        if (held != nullptr) found.value = held->value;
        found.underway = underway.active;
        found.progress = underway.progress;
        found.taps = underway.taps;
        found.steps = underway.steps;
        found.waiting = underway.waiting;
        found.begunAgain = underway.begunAgain;
        tracking.progressed = false;
        const bool active = stepState(
            tracking.state, tracking.performed, tracking.startedAt, now, clocked, found,
            [&](ActionPhase phase) {
                tracking.progressed = tracking.progressed || phase == ACP_PROGRESSED;
                tell(entry, phase);
            },
            [&] { return leaving ? ACR_DISABLED : endingOf(tracking, first, end, masked); });
        if (!active) return;
        const TrackedBinding* driver = held != nullptr ? findBinding(first, end, held->driver) : underway.binding;
        if (driver != nullptr) takeDriver(tracking, *driver);
    }
};

Step stepOf(const ActionMapImpl& map, const SnapshotBinding* masked, std::vector<PhaseEvent>* phases,
           bool leaving = false) {
    return Step{map.clock != nullptr ? map.clock->now() : 0.0, map.clock != nullptr, masked, phases, leaving};
}

}  // namespace

bool trackBinding(const ActionCondition& condition, std::uint32_t index, std::vector<TrackedBinding>& out) {
    TrackedBinding binding{&condition, index, TimedKind::None, nullptr, {}};
    binding.timed = findTimed(&condition, binding.timedKind);
    describeOnDevices(condition, binding.controls);
    out.push_back(std::move(binding));
    return out.back().timed != nullptr;
}

void settleStates(ActionMapImpl& map, const BindingSnapshot& snapshot, const SnapshotBinding* masked,
                  const std::vector<PendingAction>& fired, std::vector<PhaseEvent>& phases) {
    ensureTracked(map, snapshot);
    // A quiet update of resting states moves none of them on.
    if (fired.empty() && snapshot.restless == 0 && !snapshot.anyTimed) return;
    const Step step = stepOf(map, masked, &phases);
    const TrackedBinding* bindings = snapshot.trackedBindings.data();
    bool moved = false;
    // Both lists are in ascending action number.
    auto next = fired.begin();
    for (TrackedAction& action : snapshot.tracked) {
        const unsigned int number = action.number;
        while (next != fired.end() && next->entry->number() < number) ++next;
        const PendingAction* held = next != fired.end() && next->entry == action.entry ? &*next : nullptr;
        // Most actions rest most frames: a resting state without a timed binding stays as it is.
        if (held == nullptr && !action.timed && action.resting) continue;
        step(*action.entry, bindings + action.first, bindings + action.end, action.timed, held);
        moved = true;
        const ActionState& state = action.entry->tracking->state;
        const bool resting = !state.active && !state.ended;
        if (resting != action.resting) resting ? --snapshot.restless : ++snapshot.restless;
        action.resting = resting;
    }
    if (!moved) return;
    // The other maps of the group read these states again before they trust their own records.
    map.statesMoved();
    snapshot.restingFor = map.statesEpoch;
}

void tellPhases(const std::vector<PhaseEvent>& phases) {
    // A subscriber's nested update of the same map tells its phases from a list of its own.
    for (const PhaseEvent& event : phases) (*event.entry->tracking->phases)(event.phase, event.entry->tracking->state);
}

void endStates(ActionMapImpl& map) {
    const boost::intrusive_ptr<const BindingSnapshot> snapshot = map.snapshot();
    ensureTracked(map, *snapshot);
    if (snapshot->tracked.empty()) return;
    std::vector<PhaseEvent> phases;
    const Step step = stepOf(map, nullptr, &phases, true);
    const TrackedBinding* bindings = snapshot->trackedBindings.data();
    for (const TrackedAction& action : snapshot->tracked) {
        if (!action.entry->tracking->state.active) continue;
        step(*action.entry, bindings + action.first, bindings + action.end, action.timed, nullptr);
    }
    map.statesMoved();
    // The snapshot keeps the entries alive, whatever the subscribers do.
    tellPhases(phases);
}

ActionTracking& trackEntry(ActionMapImpl& map, Entry& entry) {
    if (entry.tracking) return *entry.tracking;
    entry.tracking = std::make_unique<ActionTracking>();
    entry.tracking->state.bound = true;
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
    std::vector<TrackedBinding> bindings;
    const bool timed = entry.hasConditions() && trackBindings(*entry.conditions, 0, bindings);
    const Step step = stepOf(map, nullptr, nullptr);
    step(entry, bindings.data(), bindings.data() + bindings.size(), timed, held);
    map.statesMoved();
    return *entry.tracking;
}

}  // namespace detail

std::string_view actionPhaseName(ActionPhase phase) {
    switch (phase) {
        case ACP_STARTED:
            return "started";
        case ACP_PERFORMED:
            return "performed";
        case ACP_ENDED:
            return "ended";
        case ACP_CANCELLED:
            return "cancelled";
        case ACP_PROGRESSED:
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
