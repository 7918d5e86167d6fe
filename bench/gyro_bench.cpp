// Gyro aim evaluated over N conditions, each on its own pad, held to the floors of
// floor_gyro.cpp: today's pad_gyro on a still pad, and player space with smoothing on a turning one.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <vesk/input/action_map.h>
#include <vesk/input/motion_conditions.h>

#include "alloc_counter.h"
#include "bench_fakes.h"
#include "floor_gyro.h"

namespace {

using namespace vesk::input;
using vesk::math::Vector3;

// A pad with a gyroscope and a tracker, its state plain fields.
class BenchMotionPad : public JoystickDevice, public PadMotion, public PadMotionTracking {
public:
    std::string getName() const override { return "bench motion pad"; }
    bool isConnected() const override { return true; }
    unsigned int getNumButtons() const override { return 0; }
    bool isButtonDown(unsigned int) const override { return false; }
    unsigned int getNumAxes() const override { return 0; }
    float getAxis(unsigned int) const override { return 0.0f; }
    unsigned int getNumHats() const override { return 0; }
    unsigned short getHat(unsigned int) const override { return HAT_CENTERED; }
    bool hasGyro() const override { return true; }
    bool hasAccelerometer() const override { return true; }
    bool setMotionEnabled(bool) override { return true; }
    Vector3 getAngularRate() const override { return rate; }
    Vector3 getAcceleration() const override { return {0.0f, MotionTracker::kGravity, 0.0f}; }
    MotionTracker& getMotionTracker() override { return tracker; }
    const MotionTracker& getMotionTracker() const override { return tracker; }

    Vector3 rate;
    MotionTracker tracker;
};

constexpr double kFrame = 1.0 / 60;

// N pads reading `rate`, their trackers told the same, tipped up 30 degrees.
std::vector<std::unique_ptr<BenchMotionPad>> makePads(std::size_t count, const Vector3& rate) {
    std::vector<std::unique_ptr<BenchMotionPad>> pads;
    for (std::size_t i = 0; i < count; ++i) {
        pads.push_back(std::make_unique<BenchMotionPad>());
        pads.back()->rate = rate;
        pads.back()->tracker.addReading(0.0, rate, {0.0f, 8.49f, 4.9f});
        pads.back()->tracker.addReading(kFrame, rate, {0.0f, 8.49f, 4.9f});
        pads.back()->tracker.finishUpdate();
    }
    return pads;
}

using Pads = std::vector<std::unique_ptr<BenchMotionPad>>;
using Conditions = std::vector<std::unique_ptr<ActionCondition>>;

// Today's pad_gyro as aim, as a binding line makes it, one on each pad.
Conditions padGyros(const Pads& pads, const FrameClock& clock) {
    Conditions conditions;
    for (const auto& pad : pads) conditions.push_back(std::make_unique<GyroActionCondition>(pad.get(), GA_AIM, &clock));
    return conditions;
}

// Gyro aim in player space, smoothed between 0.05 and 0.2 rad/s, no dead zone: the floor's
// arithmetic, one on each pad.
Conditions smoothedAims(const Pads& pads, const FrameClock& clock) {
    GyroAimSettings settings;
    settings.smoothingLow = 0.05f;
    settings.smoothingHigh = 0.2f;
    settings.deadZone = 0.0f;
    Conditions conditions;
    for (const auto& pad : pads)
        conditions.push_back(std::make_unique<GyroAimActionCondition>(pad.get(), &clock, settings));
    return conditions;
}

// Updates a map of the conditions, one action each, once per iteration, the clock a frame on.
void updateMap(benchmark::State& state, Conditions conditions, FrameClock& clock) {
    ActionMap map;
    for (std::size_t i = 0; i < conditions.size(); ++i)
        map.reg(bench::actionIds(conditions.size())[i], conditions[i].release());
    map.start();
    // Two updates, so that both of the map's lists of what held have grown.
    for (int frame = 0; frame < 2; ++frame) {
        clock.advance(kFrame);
        map.update();
    }
    bench::AllocationMeter meter(state);
    for (auto _ : state) {
        clock.advance(kFrame);
        map.update();
    }
}

// Evaluates every condition once per iteration through the interface, the clock a frame on.
void evaluateAll(benchmark::State& state, const Conditions& conditions, FrameClock& clock) {
    for (const auto& condition : conditions) condition->onStartConditionProcessing();
    for (auto _ : state) {
        clock.advance(kFrame);
        int held = 0;
        for (const auto& condition : conditions) held += (*condition)().first ? 1 : 0;
        benchmark::DoNotOptimize(held);
    }
}

// A pad lying still: its rate inside pad_gyro's dead zone.
const Vector3 kStill{0.004f, -0.01f, 0.003f};
const Vector3 kTurning{0.1f, 0.9f, 0.5f};

std::size_t countOf(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

// A binding, as the map's walk evaluates it.
void Gyro_PadGyroStill(benchmark::State& state) {
    const Pads pads = makePads(countOf(state), kStill);
    FrameClock clock;
    updateMap(state, padGyros(pads, clock), clock);
}

// The same conditions called through their interface, outside a map.
void Explain_PadGyroStillCalled(benchmark::State& state) {
    const Pads pads = makePads(countOf(state), kStill);
    FrameClock clock;
    evaluateAll(state, padGyros(pads, clock), clock);
}

void Floor_MinimalGyro(benchmark::State& state) {
    const Pads pads = makePads(countOf(state), kStill);
    FrameClock clock;
    std::vector<std::unique_ptr<bench::MinimalMotionCondition>> conditions;
    for (const auto& pad : pads) conditions.push_back(bench::makeMinimalGyroCondition(pad.get(), &clock));
    for (auto _ : state) {
        clock.advance(kFrame);
        benchmark::DoNotOptimize(bench::motionConditionLoop(conditions));
    }
}

// Called through the interface, as its floor is: every binding holds, and a map would add what
// it does with held actions (`Explain_PlayerSmoothBound`).
void Gyro_PlayerSmooth(benchmark::State& state) {
    const Pads pads = makePads(countOf(state), kTurning);
    FrameClock clock;
    evaluateAll(state, smoothedAims(pads, clock), clock);
}

void Explain_PlayerSmoothBound(benchmark::State& state) {
    const Pads pads = makePads(countOf(state), kTurning);
    FrameClock clock;
    updateMap(state, smoothedAims(pads, clock), clock);
}

void Floor_HandPlayerSmooth(benchmark::State& state) {
    const Pads pads = makePads(countOf(state), kTurning);
    FrameClock clock;
    std::vector<std::unique_ptr<bench::MinimalMotionCondition>> conditions;
    for (const auto& pad : pads) conditions.push_back(bench::makeHandPlayerSmoothCondition(&pad->tracker, &clock));
    for (auto _ : state) {
        clock.advance(kFrame);
        benchmark::DoNotOptimize(bench::motionConditionLoop(conditions));
    }
}

}  // namespace

BENCHMARK(Gyro_PadGyroStill)->Arg(256);
BENCHMARK(Floor_MinimalGyro)->Arg(256);
BENCHMARK(Explain_PadGyroStillCalled)->Arg(256);
BENCHMARK(Gyro_PlayerSmooth)->Arg(256);
BENCHMARK(Floor_HandPlayerSmooth)->Arg(256);
BENCHMARK(Explain_PlayerSmoothBound)->Arg(256);
