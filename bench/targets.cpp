// The targets table and the scale table.
#include "targets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace bench {
namespace {

// Turns the medians into a table of figures against fixed upper limits, and into a second table of
// time per binding by N. Each group of rows looks its cases up by name, forms a ratio, a
// difference or a count, and hands it to one shared `Table`, which prints it at once and counts
// the misses. Missing cases arrive as NaN and pass through the arithmetic, so a filtered run still
// prints its rows, marked as not run. The case names here must match the registered benchmarks
// exactly, arguments included, or their rows read as not run.
const char* const kFiringSizes[] = {"16", "256", "4096"};

// Only `row` has a verdict and can add to the count; `note` prints context and changes nothing.
class Table {
public:
    void row(const std::string& what, double value, double target) {
        // Tested first because a comparison with NaN is false and would count as a miss. A case
        // that did not run leaves the count as it was.
        if (std::isnan(value)) {
            std::printf("  %-72s %9s   <= %-7g not run\n", what.c_str(), "-", target);
            return;
        }
        // The limit itself is still met, which is what lets a target of 0 work for allocations:
        // exactly 0 passes and any positive average misses.
        const bool met = value <= target;
        m_missed += met ? 0 : 1;
        std::printf("  %-72s %9.3f   <= %-7g %s\n", what.c_str(), value, target, met ? "met" : "MISSED");
    }
    // A figure that explains a row; printed only when it was measured.
    static void note(const std::string& what, double value) {
        if (!std::isnan(value)) std::printf("      %-70s %9.3f\n", what.c_str(), value);
    }
    int missed() const { return m_missed; }

private:
    int m_missed = 0;
};

// The largest of some counters, NaN if any is missing.
double largest(const Results& r, const std::vector<std::string>& names, const char* counter) {
    double most = 0;
    for (const auto& name : names) {
        const double value = r.counter(name, counter);
        // This has to be an explicit test: std::max(most, NaN) returns `most`, so a missing
        // counter would vanish behind the others. The maximum starts at 0, so the result is not
        // negative.
        if (std::isnan(value)) return value;
        most = std::max(most, value);
    }
    return most;
}

// Both sides of each ratio are times of a whole iteration at the same N, so no division by N is
// needed. The notes divide other cases by the same floor, to show where the distance in the row
// above comes from.
void updateRows(Table& t, const Results& r) {
    for (const char* n : {"16", "256", "4096", "16384", "65536"}) {
        const std::string N = n;
        const double update = r.ns("Update_Quiet/" + N);
        // The largest size gets a wider limit, 1.5 instead of 1.2.
        t.row("update, nothing held, N=" + N + ", / floor a2 (minimal conditions)",
              update / r.ns("Floor_MinimalConditions/" + N), N == "65536" ? 1.5 : 1.2);
        Table::note("the same / floor a (bare key queries)", update / r.ns("Floor_KeyLoop/" + N));
        Table::note("floor a2 with its conditions spread as far apart as the map's / floor a2",
                    r.ns("Explain_SpreadConditions/" + N) / r.ns("Floor_MinimalConditions/" + N));
        Table::note("floor a2's logic returning ActionCondition::Result / floor a2",
                    r.ns("Explain_ResultConditions/" + N) / r.ns("Floor_MinimalConditions/" + N));
        Table::note("the library's key conditions alone, no map / floor a2",
                    r.ns("Explain_LibraryConditions/" + N) / r.ns("Floor_MinimalConditions/" + N));
    }
}

// The row's numerator is the counter `per_fired_ns`, a time per fired action, and not the
// iteration time of the case; the hot floor's time per iteration stands for one action.
void firingRows(Table& t, const Results& r) {
    const double hot = r.ns("Floor_Signals");
    for (const char* n : kFiringSizes) {
        const std::string N = n, name = "Update_Firing/" + N;
        const double perFired = r.counter(name, "per_fired_ns");
        t.row("per fired action (V and R subscribers), N=" + N + ", / hot two-signal floor", perFired / hot, 1.2);
        const std::string cold = "Floor_ColdSignals/" + N;
        // The cold floor fires many pairs in an iteration, so its time is first divided by its
        // `fired` counter. With 4800 ns for 400 fired it costs 12 ns a pair, and 13.2 ns per fired
        // action reads as 1.1.
        Table::note("the same / cold floor (N pairs fired in the same pattern)",
                    perFired / (r.ns(cold) / r.counter(cold, "fired")));
    }
    Table::note("hot floor, ns per action", hot);
    Table::note("two signals with Boost's default mutex / without", r.ns("Explain_SignalsWithMutex") / hot);
}

// Each step is held against the one before it: buttons against keys, then feature-rich pads
// against plain pads. A slower key update therefore makes the first ratio look better, and is
// caught by `updateRows` instead.
void gamepadRows(Table& t, const Results& r) {
    for (const char* n : {"256", "4096"}) {
        const std::string N = n;
        t.row("update over N=" + N + " gamepad button conditions / over N key conditions",
              r.ns("Update_GamepadQuiet/" + N) / r.ns("Update_Quiet/" + N), 1.2);
    }
    t.row("allocations per update, gamepad button conditions (largest)",
          largest(r, {"Update_GamepadQuiet/256", "Update_GamepadQuiet/4096"}, "allocs"), 0);
    for (const char* n : {"256", "4096"}) {
        const std::string N = n;
        t.row("update over N=" + N + " button conditions, pads offering every pad feature unused / plain pads",
              r.ns("Update_FeaturePadQuiet/" + N) / r.ns("Update_GamepadQuiet/" + N), 1.1);
    }
    // Names are gathered while the time rows are printed, so the allocation row below covers the
    // same sizes.
    std::vector<std::string> axes;
    for (const char* n : {"16", "256", "4096"}) {
        const std::string N = n, name = "Update_PadAxisQuiet/" + N;
        axes.push_back(name);
        t.row("update over N=" + N + " pad axis conditions / floor of minimal axis conditions",
              r.ns(name) / r.ns("Floor_MinimalAxisConditions/" + N), 1.5);
        // The same measurement against a second baseline: up to 1.5 times its own floor, but up to
        // twice the key conditions.
        t.row("update over N=" + N + " pad axis conditions / over N key conditions",
              r.ns(name) / r.ns("Update_Quiet/" + N), 2);
    }
    t.row("allocations per update, pad axis conditions (largest)", largest(r, axes, "allocs"), 0);
}

void touchRows(Table& t, const Results& r) {
    std::vector<std::string> names;
    for (const char* n : {"256", "4096"}) {
        const std::string N = n, name = "Update_TouchQuiet/" + N;
        names.push_back(name);
        t.row("update over N=" + N + " touch bindings, no finger down / over N key bindings",
              r.ns(name) / r.ns("Update_Quiet/" + N), 1.1);
    }
    t.row("allocations per update, touch bindings (largest)", largest(r, names, "allocs"), 0);
}

// Gyro aim over 256 conditions on pads of their own: today's pad_gyro bound in a map on still
// pads, gyro aim called through its interface on turning ones (as their floors are called).
void gyroRows(Table& t, const Results& r) {
    t.row("pad_gyro bound, on a still pad, N=256 / floor (a virtual condition: rate times step)",
          r.ns("Gyro_PadGyroStill/256") / r.ns("Floor_MinimalGyro/256"), 1.2);
    Table::note("the same called through the interface / floor",
                r.ns("Explain_PadGyroStillCalled/256") / r.ns("Floor_MinimalGyro/256"));
    t.row("gyro_aim called, player space with smoothing, N=256 / the same arithmetic by hand",
          r.ns("Gyro_PlayerSmooth/256") / r.ns("Floor_HandPlayerSmooth/256"), 1.5);
    Table::note("the same bound, every action held / the floor",
                r.ns("Explain_PlayerSmoothBound/256") / r.ns("Floor_HandPlayerSmooth/256"));
    t.row("allocations per update, gyro bindings (largest)",
          largest(r, {"Gyro_PadGyroStill/256", "Explain_PlayerSmoothBound/256"}, "allocs"), 0);
}

// Interactions and composites bound in a map, nothing held: ns per frame over their conditions
// bound in a map of their own.
void wrapperRows(Table& t, const Results& r) {
    // The first string of each pair is the benchmark's name, used for lookup; the second is only
    // the label.
    static const char* const cases[][2] = {{"Interaction_Hold", "hold interaction"},
                                           {"Interaction_Chord", "chord interaction"},
                                           {"Composite_Axis", "axis composite (2 keys)"},
                                           {"Composite_Vector", "vector composite (4 keys)"}};
    std::vector<std::string> names;
    for (const auto& c : cases) {
        names.emplace_back(c[0]);
        // `extra_ns` is a difference in nanoseconds, so the 2 here is 2 ns per frame and not a
        // factor of two.
        t.row(std::string(c[1]) + ", nothing held: ns/frame over its conditions", r.counter(c[0], "extra_ns"), 2);
    }
    t.row("allocations per update, interactions and composites (largest)", largest(r, names, "allocs"), 0);
}

// The large maps are judged by the nanoseconds that `Layers_Update` finds between its two turns,
// the small ones by a ratio of two separate cases. A difference can come out negative when noise
// outweighs it, and then meets its limit.
void layerRows(Table& t, const Results& r) {
    t.row("layered update, 3 maps x 256 keys, none shared: ns over the 3 updates",
          r.counter("Layers_Update/0", "extra_ns"), 20);
    t.row("layered update, 3 maps x 256 keys, all shared: ns over the 3 updates",
          r.counter("Layers_Update/1", "extra_ns"), 20);
    t.row("allocations per layered update (largest)", largest(r, {"Layers_Update/0", "Layers_Update/1"}, "allocs"), 0);
    // Both cases build the same `SmallMaps` and differ in which update they loop over. If the
    // three maps alone take 200 ns, the layers may take 210.
    t.row("layered update, 3 maps x 16 keys, none shared, / the 3 maps' own updates",
          r.ns("Layers_Small/0") / r.ns("Layers_SmallApart/0"), 1.05);
    t.row("layered update, 3 maps x 16 keys, all shared, / the 3 maps' own updates",
          r.ns("Layers_Small/1") / r.ns("Layers_SmallApart/1"), 1.05);
}

// Players add their own update to a frame and leave the maps' updates as they were: a game
// without players pays nothing, one with players what `Players::update` costs.
// Options at their defaults leave the map as its bindings made it: its update costs what the
// same bindings cost loaded alone. Callgrind's instruction counts of the two updates decide
// (bench/README.md); the timed ratio is what a run shows.
void optionRows(Table& t, const Results& r) {
    t.row("update of a map whose player's options are all default / the same bindings alone",
          r.counter("Options_DefaultMap/256", "ratio"), 1.02);
}

// Players add their own update to a frame and leave the maps' updates as they were: a game
// without players pays nothing, one with players what `Players::update` costs.
void playerRows(Table& t, const Results& r) {
    // Taken from `extra_ns`, the frame with players minus the maps alone, so the maps' own time
    // cancels out and the limit applies to what players add.
    t.row("Players::update, 4 players owning every device: ns per frame", r.counter("Players_Frame/4", "extra_ns"), 50);
    t.row("Players::update, 2 players, 2 free pads watched for a join: ns per frame",
          r.counter("Players_Frame/2", "extra_ns"), 100);
    Table::note("4 players' frame (Players::update, 4 maps x 32 bindings) / the 4 maps alone",
                r.counter("Players_Frame/4", "ratio"));
    Table::note("the same with 2 players and 2 free pads / the 4 maps alone", r.counter("Players_Frame/2", "ratio"));
    // The allocation count spans the whole frame loop, and so includes the maps' updates in both
    // turns.
    t.row("allocations per frame with players (largest)", largest(r, {"Players_Frame/4", "Players_Frame/2"}, "allocs"),
          0);
}

// States cost only the maps that ask for them; phase subscribers cost what other subscribers do.
void stateRows(Table& t, const Results& r) {
    for (const char* n : {"256", "4096"}) {
        const std::string N = n;
        t.row("update, a tenth firing, every action's state asked, N=" + N + ": ns per action",
              r.counter("State_UpdateTracked/" + N + "/0", "per_action_ns"), 10);
        Table::note("the same with a phase subscriber per action: ns per action",
                    r.counter("State_UpdateTracked/" + N + "/1", "per_action_ns"));
    }
    t.row("getState, N=256: ns per query", r.ns("State_Query/256") / 256, 30);
    t.row("getState, N=4096 (entries far apart in memory): ns per query", r.ns("State_Query/4096") / 4096, 80);
    for (const char* n : {"256", "4096"}) {
        const std::string N = n;
        t.row("getState, N=" + N + ", / the same fields read from a plain array",
              r.ns("State_Query/" + N) / r.ns("Floor_StateArray/" + N), 1.5);
    }
    for (const char* n : {"256", "4096"}) {
        const std::string N = n;
        const double kept = r.counter("State_Quiet/" + N + "/0", "ratio");
        const double phased = r.counter("State_Quiet/" + N + "/1", "ratio");
        if (N == "4096") {
            t.row("update of a quiet map, every state kept, / none kept, N=4096", kept, 1.2);
            t.row("update of a quiet map, a phase subscriber on every action, / none, N=4096", phased, 1.2);
        } else {
            Table::note("update of a quiet map, every state kept, / none kept, N=256", kept);
            Table::note("the same with a phase subscriber on every action, N=256", phased);
        }
    }
    {
        // The floor: the map without phases plus one signal call per phase told.
        const std::string name = "State_UpdateTracked/4096/1";
        const double floor = r.counter(name, "plain_ns") + r.counter(name, "events") * r.ns("Floor_PhaseSignal");
        t.row("update, a phase subscriber on every action, a tenth toggling, N=4096, / floor",
              r.counter(name, "tracked_ns") / floor, 2.0);
        Table::note("phases told per update", r.counter(name, "events"));
    }
    t.row("allocations per update with phases subscribed (largest)",
          largest(r, {"State_UpdateTracked/256/1", "State_UpdateTracked/4096/1"}, "allocs"), 0);
    t.row("allocations per getState (largest)", largest(r, {"State_Query/256", "State_Query/4096"}, "allocs"), 0);
}

void onlineRows(Table& t, const Results& r) {
    t.row("online: encode a 32-action frame, fixed: ns", r.ns("Online_EncodeFixed"), 100);
    t.row("online: decode a 32-action frame, fixed: ns", r.ns("Online_DecodeFixed"), 100);
    t.row("online: encode a 32-action frame, delta: ns", r.ns("Online_EncodeDelta"), 100);
    t.row("online: decode a 32-action frame, delta: ns", r.ns("Online_DecodeDelta"), 100);
    t.row(
        "online: allocations per encode or decode (largest)",
        largest(r, {"Online_EncodeFixed", "Online_DecodeFixed", "Online_EncodeDelta", "Online_DecodeDelta"}, "allocs"),
        0);
    const std::string trace = "Online_TraceBytes/iterations:1";
    t.row("online: the example's quiet frames, delta bytes a frame", r.counter(trace, "quiet_bytes"), 4);
    t.row("online: the example's frames, delta bytes a frame / the raw devices' state",
          r.counter(trace, "mean_bytes") / r.counter(trace, "raw_bytes"), 0.1);
    t.row("online: the example's frames, delta bytes a frame / one float per action",
          r.counter(trace, "mean_bytes") / r.counter(trace, "float_bytes"), 0.5);
    Table::note("the example's busy frames (something changed), delta bytes a frame", r.counter(trace, "busy_bytes"));
    Table::note("the example's frames, fixed bytes a frame", r.counter(trace, "fixed_bytes"));
    Table::note("the raw devices' state, bytes a frame", r.counter(trace, "raw_bytes"));
    Table::note("share of the example's frames that are busy", r.counter(trace, "busy_share"));
    t.row("online: 8-frame rollback of 4 players x 32 actions read from the buffer / from a plain array",
          r.ns("Online_RollbackStates") / r.ns("Floor_StateArray"), 2);
    Table::note("the same from the buffer: ns for the 1,024 states", r.ns("Online_RollbackStates"));
}

// These rows take the largest counter of a group, so one size that allocates misses the target for
// its group, and one size that did not run marks the row as not run.
void allocationRows(Table& t, const Results& r) {
    std::vector<std::string> firing, quiet;
    for (const char* n : kFiringSizes) firing.push_back(std::string("Update_Firing/") + n);
    // The same sizes as in `updateRows`; a size added to one list needs adding to the other to be
    // covered by both.
    for (const char* n : {"16", "256", "4096", "16384", "65536"}) quiet.push_back(std::string("Update_Quiet/") + n);
    t.row("allocations per update, 40-character names, 10 % firing (largest)", largest(r, firing, "allocs"), 0);
    t.row("allocations per update, nothing held (largest)", largest(r, quiet, "allocs"), 0);
    t.row("allocations per generator update (largest)",
          largest(r, {"KeyboardGenerator_Quiet", "MouseGenerator_Quiet"}, "allocs"), 0);
}

void memoryRows(Table& t, const MemoryFigures& m) {
    const double notMeasured = std::numeric_limits<double>::quiet_NaN();
    const bool measured = m.actions > 0;
    t.row("memory per action, one key binding, no subscriber (bytes)", measured ? m.perAction : notMeasured, 450);
    t.row("memory per action, one key binding and one result subscriber (bytes)",
          measured ? m.perActionWithSubscriber : notMeasured, 900);
    if (measured) Table::note("allocations per action, one key binding", m.allocationsPerAction);
    t.row("memory a kept state adds to an action (bytes)", measured ? m.keptState : notMeasured, 96);
    t.row("allocations per kept state", measured ? m.allocationsPerKeptState : notMeasured, 0.05);
}

// The floors named here run from a shared module, as their labels say, and the first note shows
// what that alone adds over the same loop in the program. The limit of 1.05 leaves 5 % above the
// floor.
void generatorRows(Table& t, const Results& r) {
    t.row("keyboard generator / its floor in a shared module",
          r.ns("KeyboardGenerator_Quiet") / r.ns("Floor_KeyboardQueriesFromModule"), 1.05);
    t.row("mouse generator / its floor in a shared module",
          r.ns("MouseGenerator_Quiet") / r.ns("Floor_MouseQueriesFromModule"), 1.05);
    Table::note("keyboard floor in a module / the same loop in the program",
                r.ns("Floor_KeyboardQueriesFromModule") / r.ns("Explain_KeyboardQueriesInProgram"));
    Table::note("one call into the library that does nothing, ns", r.ns("Explain_LibraryCall"));
}

}  // namespace

int printTargets(const Results& r, const MemoryFigures& memory) {
    std::printf("\nTargets (medians, pinned to one core; every ratio within this run; lower is better)\n");
    std::printf("  %-72s %9s   %-10s\n", "case", "value", "target");
    Table t;
    updateRows(t, r);
    firingRows(t, r);
    allocationRows(t, r);
    gamepadRows(t, r);
    touchRows(t, r);
    gyroRows(t, r);
    wrapperRows(t, r);
    layerRows(t, r);
    playerRows(t, r);
    optionRows(t, r);
    stateRows(t, r);
    onlineRows(t, r);
    memoryRows(t, memory);
    generatorRows(t, r);
    t.row("loadFromFile, 100,000 key lines, / getline, split, lower-casing and a lookup per field",
          r.ns("LoadFromFile") / r.ns("Floor_ReadSplitAndLookUp"), 3);
    Table::note("the same / getline and split alone", r.ns("LoadFromFile") / r.ns("Floor_ReadAndSplit"));
    for (const char* k : {"0", "1"}) {
        const std::string K = k, what = K == "0" ? "keys" : "mixed";
        t.row("reloadBindings, 10,000 lines (" + what + "), one changed, / a full load without a report",
              r.ns("Reload_OneChanged/" + K) / r.ns("LoadBindings_Full/" + K), 1.5);
        t.row("loadBindings, 10,000 lines (" + what + "), with a report / without",
              r.ns("LoadBindings_Report/" + K) / r.ns("LoadBindings_Full/" + K), 1.2);
    }
    t.row("loadBindings, 100,000 mixed lines, / the same floor over them",
          r.ns("LoadBindings_Mixed") / r.ns("Floor_ReadSplitAndLookUpMixed"), 3.5);
    return t.missed();
}

void printScale(const Results& r, const MemoryFigures& memory) {
    std::printf("\nScale: ns per binding, nothing held\n");
    std::printf("  %8s %10s %10s %10s %8s\n", "N", "update", "floor a2", "floor a", "ratio");
    for (long n = 16; n <= 65536; n *= 4) {
        const std::string N = std::to_string(n);
        const double update = r.ns("Update_Quiet/" + N), minimal = r.ns("Floor_MinimalConditions/" + N);
        if (std::isnan(update)) continue;
        const double d = static_cast<double>(n);
        std::printf("  %8ld %10.2f %10.2f %10.2f %8.2f\n", n, update / d, minimal / d, r.ns("Floor_KeyLoop/" + N) / d,
                    update / minimal);
    }
    if (memory.actions == 0) return;
    std::printf("\nMemory (live heap bytes as the allocator rounds them, averaged over %zu)\n", memory.actions);
    std::printf("  %-62s %8.1f\n", "an action with one key binding, evaluated once", memory.perAction);
    std::printf("  %-62s %8.1f\n", "its heap allocations (count)", memory.allocationsPerAction);
    std::printf("  %-62s %8.1f\n", "a result subscriber", memory.resultSubscriber);
    std::printf("  %-62s %8.1f\n", "its heap allocations (count)", memory.allocationsPerSubscriber);
    std::printf("  %-62s %8.1f\n", "a further key binding of an action, condition included", memory.furtherBinding);
    std::printf("  %-62s %8.1f\n", "a KeyboardActionCondition with its shared count", memory.keyCondition);
    std::printf("  %-62s %8.1f\n", "a registered identifier (name and number tables)", memory.registeredIdentifier);
    std::printf("  %-62s %8.1f\n", "an action's state kept (its first getState)", memory.keptState);
    std::printf("  %-62s %8.1f\n", "its heap allocations (count)", memory.allocationsPerKeptState);
}

}  // namespace bench
