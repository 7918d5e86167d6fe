// Touches in traces: what touch= and touch_taps= read, write and play, and the lines they refuse.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <vesk/input/input.h>
#include <vesk/input/replay.h>

namespace {

using namespace vesk::input;

replay::Trace parsed(const std::string& text) {
    replay::Trace trace;
    std::istringstream in(text);
    std::string error;
    EXPECT_TRUE(trace.parse(in, error)) << error;
    return trace;
}

TEST(ReplayTouch, TracesReadWriteAndPlayFingers) {
    const replay::Trace trace =
        parsed("touch=1:0.25:0.75 frames=2\ntouch=1:0.3:0.75:0.5,2:0.9:0.1\ntouch_taps=3:0.1:0.9\nidle\n");
    std::ostringstream out;
    trace.write(out);
    EXPECT_NE(out.str().find("touch=1:0.25:0.75 frames=2\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("touch=1:0.3:0.75:0.5,2:0.9:0.1\n"), std::string::npos) << out.str();
    // Taps are events, as text is: the idle frame after them folds into their line.
    EXPECT_NE(out.str().find("touch_taps=3:0.1:0.9 frames=2\n"), std::string::npos) << out.str();
    std::ostringstream again;
    parsed(out.str()).write(again);
    EXPECT_EQ(again.str(), out.str());

    replay::ReplayInputSystem system;
    system.setTrace(trace);
    ASSERT_TRUE(system.initialise());
    ASSERT_EQ(system.getNumDevices(IDT_TOUCH), 1u);
    auto* screen = dynamic_cast<TouchDevice*>(system.getDevice(IDT_TOUCH, 0));
    ASSERT_NE(screen, nullptr);
    FrameClock clock;
    ActionMap map;
    std::istringstream file("user=touch_tap(0,0.5,0.5,0.5)\n");
    ASSERT_TRUE(loadBindings(map, file, bindingDevicesOf(system, &clock)));
    map.start();
    int taps = 0;
    map.subscribeToActionIdV(ACTIONID_USER, [&] { ++taps; });
    const auto frame = [&] {
        system.update();
        clock.advance(system.getFrameStep());
        map.update();
    };
    frame();
    ASSERT_EQ(screen->getNumFingers(), 1u);
    EXPECT_TRUE(screen->getFinger(0).began);
    frame();
    EXPECT_FALSE(screen->getFinger(0).began);
    frame();
    ASSERT_EQ(screen->getNumFingers(), 2u);
    EXPECT_FLOAT_EQ(screen->getFinger(0).x, 0.3f);
    EXPECT_FLOAT_EQ(screen->getFinger(0).startX, 0.25f);
    EXPECT_FLOAT_EQ(screen->getFinger(1).pressure, 1.0f);
    // Both lift, and a quick tap in the bottom left is seen within its frame.
    frame();
    EXPECT_EQ(screen->getNumFingers(), 3u);
    EXPECT_EQ(taps, 1);
    frame();
    EXPECT_EQ(screen->getNumFingers(), 0u);
}

TEST(ReplayTouch, MalformedTouchFieldsAreRefusedWithTheirReason) {
    const struct {
        const char* line;
        const char* reason;
    } rows[] = {
        {"touch=1:0.5", "takes id:x:y"},        {"touch=a:0.5:0.5", "is not a finger id"},
        {"touch=1:1.5:0.5", "run from 0 to 1"}, {"touch=1:nan:0.5", "is not a number"},
        {"touch=1:0.5:0.5,1:0.2:0.2", "twice"}, {"touch_taps=1:0.5:0.5:2", "run from 0 to 1"},
        {"touches=1:0.5:0.5", "unknown field"},
    };
    for (const auto& row : rows) {
        replay::Trace trace;
        std::istringstream in(row.line);
        std::string error;
        EXPECT_FALSE(trace.parse(in, error)) << row.line;
        EXPECT_NE(error.find(row.reason), std::string::npos) << row.line << ": " << error;
    }
}

}  // namespace
