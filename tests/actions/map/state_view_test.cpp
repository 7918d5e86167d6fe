// A view of a map's states answers as the map does, frame by frame, for the files that read input
// through the light header; a view of no map answers as for actions never bound.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/action_map.h>
#include <vesk/input/binding_file.h>
#include <vesk/input/interactions.h>
#include <vesk/input/state_view.h>

#include "fake_devices.h"
#include "state_view_reader.h"

namespace {

using namespace vesk::input;
using vesk::input::testing::describeForward;
using vesk::input::testing::FakeKeyboard;
using vesk::input::testing::FakePad;

TEST(ActionStateView, AnswersAsTheMapFrameByFrame) {
    struct Frame {
        const char* press;  // the key or pad button down in this frame, if any
        const char* told;
    };
    struct Case {
        const char* name;
        const char* bindings;
        std::vector<Frame> frames;
    };
    const Case cases[] = {
        {"a key",
         "forward=key_w,continuous",
         {{"", "unbound"},  // before any binding is asked: the map binds it, the view finds it
          {"key_w", "bound held 1.000000 active started performed [W]"},
          {"key_w", "bound held 1.000000 active performed [W]"},
          {"", "bound ended [W]"},
          {"", "bound [W]"}}},
        {"a hold on a PlayStation pad's button",
         "forward=hold(pad_a,0.5)",
         {{"", "unbound"},
          {"pad_a", "bound active started [Cross]"},
          {"pad_a", "bound active progressed [Cross]"},
          {"", "bound cancelled [Cross]"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeKeyboard keys;
        FakePad pad(PT_PS5);
        FrameClock clock;
        BindingDevices devices;
        devices.keyboard = &keys;
        devices.gamepads = {&pad};
        devices.clock = &clock;
        ActionMap map;
        const ActionStateView view(map);
        EXPECT_TRUE(view.hasMap());
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            if (i == 1) {
                std::istringstream in(c.bindings);
                ASSERT_TRUE(loadBindings(map, in, devices));
                map.start();
            }
            keys.release(KC_W);
            pad.release(GPB_A);
            const Control control = controlFromName(c.frames[i].press);
            if (control.kind == CTL_KEY) keys.press(static_cast<KeyCode>(control.index));
            if (control.kind == CTL_PAD_BUTTON) pad.press(static_cast<unsigned int>(control.index));
            clock.advance(0.25);
            map.update();
            EXPECT_EQ(describeForward(view), c.frames[i].told) << "frame " << i;
            const ActionState mine = map.getState(ACTIONID_FORWARD);
            const ActionState theirs = view.getState(ACTIONID_FORWARD);
            EXPECT_EQ(mine.frames, theirs.frames);
            EXPECT_EQ(mine.progress, theirs.progress);
            EXPECT_EQ(mine.device, theirs.device);
        }
    }
}

TEST(ActionStateView, AViewOfNoMapAnswersAsForActionsNeverBound) {
    const ActionStateView view;
    EXPECT_FALSE(view.hasMap());
    EXPECT_EQ(describeForward(view), "unbound");
    ActionMap map;
    const ActionStateView copy = ActionStateView(map);
    const ActionStateView other(copy);
    EXPECT_TRUE(other.hasMap());
    EXPECT_EQ(describeForward(other), "unbound");
}

}  // namespace
