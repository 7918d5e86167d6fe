// Without a usable display the SDL input system fails to initialise, with SDL's reason, unless
// the user names a headless driver.
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <vesk/input/input.h>
#include <vesk/input/sdl.h>

namespace {

using namespace vesk::input;

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

TEST(SdlDisplay, InitialiseFailsWithoutAUsableDisplayUnlessAHeadlessDriverIsAsked) {
    const struct {
        const char* display;  // null: unset
        const char* driver;   // null: SDL chooses
        bool initialises;
    } rows[] = {
        {nullptr, nullptr, false},     // no display at all: no silent offscreen window
        {":1999", nullptr, false},     // a display that no server holds
        {nullptr, "x11", false},       // the driver asked for cannot start
        {nullptr, "offscreen", true},  // asked for by name: used
        {":1999", "offscreen", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("DISPLAY=") + (row.display ? row.display : "(unset)") +
                     " SDL_VIDEODRIVER=" + (row.driver ? row.driver : "(unset)"));
        ScopedEnv display("DISPLAY", row.display);
        ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        ScopedEnv driver("SDL_VIDEODRIVER", row.driver);
        sdl::SdlInputSystem system;
        system.setOwnWindow("vesk-input no display", 0, 0, 64, 64);
        EXPECT_EQ(system.initialise(), row.initialises) << system.getError();
        if (row.initialises) {
            EXPECT_NE(system.getDevice(IDT_KEYBOARD, 0), nullptr);
        } else {
            EXPECT_FALSE(system.getError().empty());
            EXPECT_EQ(system.getDevice(IDT_KEYBOARD, 0), nullptr);
            EXPECT_EQ(system.getNumDevices(IDT_MOUSE), 0u);
        }
        system.shutdown();
    }
}

// The reason comes in the library's one shape too, beside the bool and the text.
TEST(SdlDisplay, AFailedInitialiseSaysWhyAsAResult) {
    ScopedEnv display("DISPLAY", ":1999");
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    sdl::SdlInputSystem system;
    EXPECT_TRUE(system.getLastResult().isOk()) << "nothing failed yet";
    system.setOwnWindow("vesk-input no display", 0, 0, 64, 64);
    ASSERT_FALSE(system.initialise());
    const Result why = system.getLastResult();
    EXPECT_EQ(why.kind, RK_UNAVAILABLE);
    EXPECT_FALSE(why.message.empty());
    EXPECT_EQ(why.message, system.getError());
    system.shutdown();
}

}  // namespace
