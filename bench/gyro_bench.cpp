// Gyro aim evaluated over N conditions, each on its own pad, held to the floors of
// floor_gyro.cpp: today's pad_gyro on a still pad, and player space with smoothing on a turning one.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <vesk/input/motion_conditions.h>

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

// Evaluates every condition once per iteration through the interface, the clock a frame on.
void evaluateAll(benchmark::State& state, std::vector<std::unique_ptr<ActionCondition>>& conditions,
                 FrameClock& clock) {
    for (auto& condition : conditions) condition->onStartConditionProcessing();
    for (auto _ : state) {
        clock.advance(kFrame);
        int held = 0;
        for (auto& condition : conditions) held += (*condition)().first ? 1 : 0;
        benchmark::DoNotOptimize(held);
    }
}

// A pad lying still: its rate inside pad_gyro's dead zone.
const Vector3 kStill{0.004f, -0.01f, 0.003f};
const Vector3 kTurning{0.1f, 0.9f, 0.5f};

void Gyro_PadGyroStill(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    auto pads = makePads(count, kStill);
    FrameClock clock;
    std::vector<std::unique_ptr<ActionCondition>> conditions;
    for (auto& pad : pads) conditions.push_back(std::make_unique<GyroActionCondition>(pad.get(), GA_AIM, &clock));
    evaluateAll(state, conditions, clock);
}

void Floor_MinimalGyro(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    auto pads = makePads(count, kStill);
    FrameClock clock;
    std::vector<std::unique_ptr<bench::MinimalMotionCondition>> conditions;
    for (auto& pad : pads) conditions.push_back(bench::makeMinimalGyroCondition(pad.get(), &clock));
    for (auto _ : state) {
        clock.advance(kFrame);
        benchmark::DoNotOptimize(bench::motionConditionLoop(conditions));
    }
}

void Gyro_PlayerSmooth(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    auto pads = makePads(count, kTurning);
    FrameClock clock;
    GyroAimSettings settings;
    settings.smoothingLow = 0.05f;
    settings.smoothingHigh = 0.2f;
    settings.deadZone = 0.0f;
    std::vector<std::unique_ptr<ActionCondition>> conditions;
    for (auto& pad : pads) conditions.push_back(std::make_unique<GyroAimActionCondition>(pad.get(), &clock, settings));
    evaluateAll(state, conditions, clock);
}

void Floor_HandPlayerSmooth(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    auto pads = makePads(count, kTurning);
    FrameClock clock;
    std::vector<std::unique_ptr<bench::MinimalMotionCondition>> conditions;
    for (auto& pad : pads) conditions.push_back(bench::makeHandPlayerSmoothCondition(&pad->tracker, &clock));
    for (auto _ : state) {
        clock.advance(kFrame);
        benchmark::DoNotOptimize(bench::motionConditionLoop(conditions));
    }
}

}  // namespace

BENCHMARK(Gyro_PadGyroStill)->Arg(256);
BENCHMARK(Floor_MinimalGyro)->Arg(256);
BENCHMARK(Gyro_PlayerSmooth)->Arg(256);
BENCHMARK(Floor_HandPlayerSmooth)->Arg(256);
