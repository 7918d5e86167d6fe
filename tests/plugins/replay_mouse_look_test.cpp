// Mouse look in traces: the counts field read, written and folded, recorded, and played to a
// binding.
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/binding_file.h>
#include <vesk/input/input.h>
#include <vesk/input/replay.h>

#include "fake_devices.h"
#include "snapshot.h"

namespace {

using namespace vesk::input;
using replay::ReplayInputSystem;
using replay::Trace;
using replay::TraceFrame;
using vesk::math::Vector3;

TEST(ReplayTraceMouseCounts, ReadsAndWritesTheCountsOfEachLine) {
    const struct {
        const char* line;
        Vector3 counts;
        const char* written;
    } rows[] = {
        {"mouse_counts=12,-3", {12, -3, 0}, "mouse_counts=12,-3"},
        {"mouse=400,300 mouse_counts=0.25,1e3", {0.25f, 1000, 0}, "mouse=400,300,0 mouse_counts=0.25,1000"},
        {"buttons=0 mouse_counts=-1,0 keys=key_w", {-1, 0, 0}, "keys=key_w buttons=0 mouse_counts=-1,0"},
        // No movement is no field: the frame plays the same without it.
        {"mouse_counts=0,0", {0, 0, 0}, "idle"},
        {"keys=key_w", {0, 0, 0}, "keys=key_w"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        Trace trace;
        std::istringstream in(std::string(row.line) + "\n");
        std::string error;
        ASSERT_TRUE(trace.parse(in, error)) << error;
        ASSERT_EQ(trace.frames.size(), 1u);
        EXPECT_EQ(trace.frames[0].mouseCounts, row.counts);
        EXPECT_EQ(Trace::formatFrame(trace.frames[0]), row.written);
    }
}

TEST(ReplayTraceMouseCounts, MalformedCountsMakeTheLineMalformed) {
    const struct {
        const char* line;
        const char* error;
    } rows[] = {
        {"mouse_counts=5", "line 1: mouse_counts= takes dx,dy"},
        {"mouse_counts=1,2,3", "line 1: mouse_counts= takes dx,dy"},
        {"mouse_counts=nan,0", "line 1: \"nan\" is not a number"},
        {"mouse_counts=1,inf", "line 1: \"inf\" is not a number"},
        {"mouse_counts=1,2 mouse_counts=1,2", "line 1: \"mouse_counts\" is given twice"},
        {"idle mouse_counts=1,0", "line 1: an idle frame holds nothing"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        Trace trace;
        std::istringstream in(std::string(row.line) + "\n");
        std::string error;
        EXPECT_FALSE(trace.parse(in, error));
        EXPECT_EQ(error, row.error);
    }
}

// A recording folds frames of equal counts into one line, and keeps frames of other counts apart.
TEST(ReplayTraceMouseCounts, EqualCountsFoldAndOtherCountsDoNot) {
    Trace trace;
    for (const float dx : {4.0f, 4.0f, 4.0f, -4.0f, 0.0f, 0.0f}) {
        TraceFrame frame;
        frame.mouseCounts = {dx, 1.0f, 0.0f};
        if (dx == 0.0f) frame.mouseCounts = Vector3::kZero;
        trace.append(frame);
    }
    std::ostringstream out;
    trace.write(out);
    const std::string written = out.str();
    EXPECT_EQ(written.substr(written.find('\n') + 1), "mouse_counts=4,1 frames=3\nmouse_counts=-4,1\nidle frames=2\n");
}

// Played back, each frame's counts reach a look binding once, times its sensitivity; frames
// without counts, and the frames past the end, fire nothing.
TEST(ReplayMouseCounts, EachFramesCountsReachALookBinding) {
    Trace trace;
    std::istringstream in("mouse_counts=10,-2 frames=2\nmouse=700,10\nmouse_counts=-6,4 mouse=0,590\n");
    std::string error;
    ASSERT_TRUE(trace.parse(in, error)) << error;
    ReplayInputSystem system;
    system.setTrace(std::move(trace));
    ASSERT_TRUE(system.initialise());
    auto* mouse = static_cast<MouseDevice*>(system.getDevice(IDT_MOUSE, 0));
    const auto* counts = findDeviceFeature<MouseMotionCounts>(mouse);
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->getMotionCounts(), Vector3::kZero) << "before the first update";

    BindingDevices devices;
    devices.mouse = mouse;
    ActionMap map;
    std::istringstream bindings("rotate_left=scale(mouse_look,0.5)\n");
    ASSERT_TRUE(loadBindings(map, bindings, devices));
    std::vector<std::string> fired;
    map.subscribeToActionIdR(ACTIONID_ROTATE_LEFT, [&fired](const ActionMap::ActionResult& r) {
        std::ostringstream text;
        text << r.value.x << "," << r.value.y;
        fired.push_back(text.str());
    });
    map.start();
    std::vector<std::vector<std::string>> frames;
    for (int i = 0; i < 6; ++i) {
        system.update();
        fired.clear();
        map.update();
        frames.push_back(fired);
    }
    const std::vector<std::vector<std::string>> expected{{"5,-1"}, {"5,-1"}, {}, {"-3,2"}, {}, {}};
    EXPECT_EQ(frames, expected);
}

// What record takes of a mouse with counts plays back as the same counts, frame by frame; counts
// that a trace cannot hold (not finite) are recorded as none, and a mouse without counts adds none.
TEST(RecordMouseCounts, RecordedCountsReplayFrameByFrame) {
    vesk::input::testing::FakeCountingMouse mouse;
    const Vector3 moves[] = {{3, -2, 0}, {3, -2, 0}, {0, 0, 0}, {-0.5f, 7, 0}, {std::nanf(""), 4, 0}};
    Trace recorded;
    for (const Vector3& move : moves) {
        mouse.count(move.x, move.y);
        recorded.append(vesk_tool::snapshot(nullptr, &mouse, nullptr, ""));
    }
    vesk::input::testing::FakeMouse plain;
    recorded.append(vesk_tool::snapshot(nullptr, &plain, nullptr, ""));
    std::stringstream file;
    recorded.write(file);
    Trace trace;
    std::string error;
    ASSERT_TRUE(trace.parse(file, error)) << error << "\n" << file.str();
    ReplayInputSystem system;
    system.setTrace(std::move(trace));
    ASSERT_TRUE(system.initialise());
    const auto* counts = findDeviceFeature<MouseMotionCounts>(system.getDevice(IDT_MOUSE, 0));
    ASSERT_NE(counts, nullptr);
    const Vector3 expected[] = {{3, -2, 0}, {3, -2, 0}, {0, 0, 0}, {-0.5f, 7, 0}, {0, 4, 0}, {0, 0, 0}};
    for (const Vector3& frame : expected) {
        system.update();
        EXPECT_EQ(counts->getMotionCounts(), frame) << file.str();
    }
}

}  // namespace
