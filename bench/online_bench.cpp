// Online play: encoding and decoding a 32-action frame in both forms, the bytes a frame takes
// beside the devices' raw state and one float per action, and reading the states of an 8-frame
// rollback of 4 players from the input buffer against reading as many from a plain array.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include <vesk/input/input.h>
#include <vesk/input/replay.h>

#include "alloc_counter.h"

namespace {

using namespace vesk::input;

// 32 actions as a game has them: 22 buttons, 4 axes, 2 sticks, 2 three-axis values and 2 timed
// buttons (a hold and a multi-tap).
const ActionFrameSchema& schema32() {
    static const ActionFrameSchema schema = [] {
        std::vector<ActionFrameAction> actions;
        for (unsigned i = 0; i < 32; ++i) {
            const ActionFrameKind kind = i < 22   ? AFK_BUTTON
                                         : i < 26 ? AFK_AXIS
                                         : i < 28 ? AFK_2D
                                         : i < 30 ? AFK_3D
                                                  : AFK_BUTTON;
            actions.push_back({ActionId(31000 + i, "online_bench_" + std::to_string(i)), kind, i >= 30});
        }
        return ActionFrameSchema(actions);
    }();
    return schema;
}

// A busy player: half the buttons held, every value set, both timed actions under way.
ActionFrame busyFrame(std::uint32_t n) {
    ActionFrame frame = schema32().makeFrame();
    for (std::size_t i = 0; i < frame.samples.size(); ++i) {
        ActionSample& s = frame.samples[i];
        s.held = (i + n) % 2 == 0 || i >= 22;
        const float v = static_cast<float>((i * 7 + n) % 21) / 10.0f - 1.0f;
        s.value = vesk::math::Vector3(v, -v, v * 0.5f);
        s.active = true;
        s.progress = 0.5f;
        s.count = 1;
    }
    frame.samples[30].held = frame.samples[31].held = false;
    schema32().normalise(frame);
    return frame;
}

void Online_EncodeFixed(benchmark::State& state) {
    const ActionFrame frame = busyFrame(0);
    std::vector<std::uint8_t> out;
    out.reserve(256);
    bench::AllocationMeter meter(state);
    for (auto _ : state) {
        out.clear();
        schema32().encodeFixed(frame, out);
        benchmark::DoNotOptimize(out.data());
    }
}

void Online_DecodeFixed(benchmark::State& state) {
    std::vector<std::uint8_t> bytes;
    schema32().encodeFixed(busyFrame(0), bytes);
    ActionFrame out = schema32().makeFrame();
    bench::AllocationMeter meter(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(schema32().decodeFixed(bytes.data(), bytes.size(), out).kind);
        benchmark::ClobberMemory();
    }
}

void Online_EncodeDelta(benchmark::State& state) {
    const ActionFrame before = busyFrame(0);
    const ActionFrame frame = busyFrame(1);
    std::vector<std::uint8_t> out;
    out.reserve(256);
    schema32().encodeDelta(frame, &before, out);
    // Set before the meter counts: the counter's entry is an allocation of its own.
    state.counters["bytes"] = static_cast<double>(out.size());
    bench::AllocationMeter meter(state);
    for (auto _ : state) {
        out.clear();
        schema32().encodeDelta(frame, &before, out);
        benchmark::DoNotOptimize(out.data());
    }
}

void Online_DecodeDelta(benchmark::State& state) {
    const ActionFrame before = busyFrame(0);
    std::vector<std::uint8_t> bytes;
    schema32().encodeDelta(busyFrame(1), &before, bytes);
    ActionFrame out = schema32().makeFrame();
    bench::AllocationMeter meter(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(schema32().decodeDelta(bytes.data(), bytes.size(), &before, out).kind);
        benchmark::ClobberMemory();
    }
}

// The bits of one frame of a trace line's raw device state: 256 keys, a mouse (x and y in 16 bits
// each, 5 buttons, a wheel step in 8) and one pad (16 buttons, 6 axes in 16 bits each, a hat in 4).
constexpr double kRawDeviceBytes = (256.0 + 2 * 16 + 5 + 8 + 16 + 6 * 16 + 4) / 8.0;

// The example's traces through its bindings, as frames of its 4-action schema: the payloads'
// bytes a frame, beside the raw state and one float per action. Not timed: figures only.
void Online_TraceBytes(benchmark::State& state) {
    const char* const traces[] = {VESK_BENCH_ONLINE_TRACE0, VESK_BENCH_ONLINE_TRACE1};
    const ActionId move(10001, "move"), jump(10002, "jump"), charge(10003, "charge"), dash(10004, "dash");
    const ActionFrameSchema schema(
        {{move, AFK_2D}, {jump, AFK_BUTTON}, {charge, AFK_BUTTON, true}, {dash, AFK_BUTTON, true}});
    double quietBytes = 0, quietFrames = 0, busyBytes = 0, busyFrames = 0, fixedBytes = 0;
    for (auto _ : state) {
        quietBytes = quietFrames = busyBytes = busyFrames = fixedBytes = 0;
        for (const char* path : traces) {
            replay::Trace trace;
            std::string error;
            if (!trace.load(path, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            replay::ReplayInputSystem system;
            system.setTrace(std::move(trace));
            system.initialise();
            FrameClock clock;
            ActionMap map;
            addBindings(map, VESK_BENCH_ONLINE_BINDINGS, bindingDevicesOf(system, &clock));
            map.setClock(&clock);
            map.start();
            ActionFrame previous = schema.makeFrame();
            while (!system.finished()) {
                system.update();
                clock.advance(system.getFrameStep());
                map.update();
                const ActionFrame frame = schema.capture(map);
                std::vector<std::uint8_t> delta, fixed;
                schema.encodeDelta(frame, &previous, delta);
                schema.encodeFixed(frame, fixed);
                fixedBytes += static_cast<double>(fixed.size());
                // A busy frame changes something; a quiet one nothing.
                (frame == previous ? quietBytes : busyBytes) += static_cast<double>(delta.size());
                (frame == previous ? quietFrames : busyFrames) += 1;
                previous = frame;
            }
        }
    }
    const double frames = quietFrames + busyFrames;
    state.counters["quiet_bytes"] = quietBytes / quietFrames;
    state.counters["busy_bytes"] = busyBytes / busyFrames;
    state.counters["mean_bytes"] = (quietBytes + busyBytes) / frames;
    state.counters["fixed_bytes"] = fixedBytes / frames;
    state.counters["raw_bytes"] = kRawDeviceBytes;
    state.counters["float_bytes"] = 4.0 * static_cast<double>(schema.getActions().size());
    state.counters["busy_share"] = busyFrames / frames;
}

// An 8-frame rollback of 4 players of 32 actions: every state of every frame read again, as a
// game re-simulating reads them; against the same reads from a plain array of states.
constexpr int kPlayers = 4;
constexpr std::uint32_t kRollbackFrames = 8;

long sumOf(const ActionState& s) {
    return static_cast<long>(s.frames) + (s.held ? 1 : 0) + static_cast<long>(s.progress * 8.0f);
}

// `statesOf(p, f)`: the 32 states of player p at frame f, side by side.
template <typename StatesOf>
long sumStates(StatesOf&& statesOf) {
    long sum = 0;
    for (std::uint32_t f = 0; f < kRollbackFrames; ++f) {
        for (int p = 0; p < kPlayers; ++p) {
            const ActionState* states = statesOf(p, f);
            for (std::size_t a = 0; a < 32; ++a) sum += sumOf(states[a]);
        }
    }
    return sum;
}

void Online_RollbackStates(benchmark::State& state) {
    InputBufferOptions options;
    options.players = kPlayers;
    options.window = 32;
    InputBuffer buffer(schema32(), options);
    // Player 0's frames in time; the others' 8 frames late, all predicted wrong: the rollback
    // reads frames 0 to 7 again.
    for (std::uint32_t f = 0; f < kRollbackFrames; ++f) {
        buffer.addFrame(0, f, busyFrame(f));
        buffer.setLiveFrame(f);
    }
    for (int p = 1; p < kPlayers; ++p)
        for (std::uint32_t f = 0; f < kRollbackFrames; ++f)
            buffer.addFrame(p, f, busyFrame(f + static_cast<std::uint32_t>(p)));
    std::uint32_t wrong = 1;
    if (!buffer.takeRollback(wrong) || wrong != 0 || buffer.getStates(kPlayers - 1, 0) == nullptr) {
        state.SkipWithError("the buffer holds no 8-frame rollback");
        return;
    }
    bench::AllocationMeter meter(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(sumStates([&buffer](int p, std::uint32_t f) { return buffer.getStates(p, f); }));
}

void Floor_StateArray(benchmark::State& state) {
    std::vector<ActionState> states(kRollbackFrames * kPlayers * 32);
    for (std::size_t i = 0; i < states.size(); ++i) states[i].frames = static_cast<std::uint32_t>(i);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sumStates([&states](int p, std::uint32_t f) {
            return &states[(f * kPlayers + static_cast<std::uint32_t>(p)) * 32];
        }));
    }
}

}  // namespace

BENCHMARK(Online_EncodeFixed);
BENCHMARK(Online_DecodeFixed);
BENCHMARK(Online_EncodeDelta);
BENCHMARK(Online_DecodeDelta);
BENCHMARK(Online_TraceBytes)->Iterations(1);
BENCHMARK(Online_RollbackStates);
BENCHMARK(Floor_StateArray);
