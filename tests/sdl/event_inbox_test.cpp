// The SDL back end's event inbox under a flood while the game stalls: movements fold, text gives
// way, and no change of state is lost. No display needed.
#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "event_inbox.h"

namespace {

using vesk::input::sdl::EventInbox;

// Builds SDL events by hand and pushes them into an inbox whose window is set first, then takes
// everything out and inspects it. Floods far longer than the inbox's limit show what may be folded
// or dropped and what has to come through untouched. The builders all start from event() and fill
// in the union member that belongs to the type. same() then recognises an event by its bytes,
// while the folding test compares sums, because folded events no longer match those pushed.
constexpr Uint32 kWindow = 7;
constexpr int kFlood = 70000;  // more than the inbox keeps before it folds

SDL_Event event(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// The vertical values are the negated horizontal ones, so swapped axes or a lost sign would show
// in the sums: motion(5, 1000) ends at y -5 with a yrel of -1000.
SDL_Event motion(int x, int xrel) {
    SDL_Event e = event(SDL_MOUSEMOTION);
    e.motion.windowID = kWindow;
    e.motion.x = x;
    e.motion.y = -x;
    e.motion.xrel = xrel;
    e.motion.yrel = -xrel;
    return e;
}

// A flipped direction means that the sign of y is to be reversed, so wheel(1,
// SDL_MOUSEWHEEL_FLIPPED) counts as -1.
SDL_Event wheel(int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event e = event(SDL_MOUSEWHEEL);
    e.wheel.windowID = kWindow;
    e.wheel.y = y;
    e.wheel.preciseY = static_cast<float>(y);
    e.wheel.direction = direction;
    return e;
}

// A repeat of 1 marks a key press generated while the key is held. It changes no state, so it can
// serve as flood, whereas the same event with 0 is a change that must survive.
SDL_Event key(Uint32 type, Uint8 repeat = 0) {
    SDL_Event e = event(type);
    e.key.windowID = kWindow;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = SDL_SCANCODE_W;
    return e;
}

SDL_Event button(Uint32 type) {
    SDL_Event e = event(type);
    e.button.windowID = kWindow;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e = event(SDL_WINDOWEVENT);
    e.window.windowID = kWindow;
    e.window.event = what;
    return e;
}

SDL_Event text(const char* typed) {
    SDL_Event e = event(SDL_TEXTINPUT);
    e.text.windowID = kWindow;
    // Leaves the last byte of the array for the terminating NUL; strncpy fills the rest of its
    // range with zeros.
    std::strncpy(e.text.text, typed, sizeof e.text.text - 1);
    return e;
}

// Byte for byte: the inbox hands back the very events it was given.
bool same(const SDL_Event& a, const SDL_Event& b) {
    // Viewing an object as unsigned char is allowed for any type, and it covers the whole union,
    // so events that differ just in the repeat field count as different.
    const auto* left = reinterpret_cast<const unsigned char*>(&a);
    const auto* right = reinterpret_cast<const unsigned char*>(&b);
    return std::equal(left, left + sizeof a, right);
}

std::vector<SDL_Event> taken(EventInbox& inbox) {
    std::vector<SDL_Event> events;
    inbox.take(events);
    return events;
}

TEST(EventInbox, NoChangeOfStateIsLostToAFlood) {
    const struct {
        const char* what;
        SDL_Event change;
    } rows[] = {
        {"a key released", key(SDL_KEYUP)},
        {"a key pressed", key(SDL_KEYDOWN)},
        {"a button released", button(SDL_MOUSEBUTTONUP)},
        {"a button pressed", button(SDL_MOUSEBUTTONDOWN)},
        {"the focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)},
        {"the window closing", windowEvent(SDL_WINDOWEVENT_CLOSE)},
        {"a joystick leaving", event(SDL_JOYDEVICEREMOVED)},
        {"a joystick arriving", event(SDL_JOYDEVICEADDED)},
        {"a request to quit", event(SDL_QUIT)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Nine changes against four kinds of flood make 36 runs, each with an inbox of its own.
        // The change sits between two floods, so it must survive both arriving at a full inbox and
        // being followed by more.
        for (const SDL_Event& flood : {motion(1, 1), wheel(1), text("a"), key(SDL_KEYDOWN, 1)}) {
            SCOPED_TRACE(flood.type);
            EventInbox inbox;
            inbox.setWindow(kWindow);
            for (int i = 0; i < kFlood; ++i) inbox.push(flood);
            inbox.push(row.change);
            for (int i = 0; i < kFlood; ++i) inbox.push(flood);
            const std::vector<SDL_Event> events = taken(inbox);
            // Exactly one: the change may be neither dropped, nor merged, nor delivered twice.
            EXPECT_EQ(
                std::count_if(events.begin(), events.end(), [&](const SDL_Event& e) { return same(e, row.change); }),
                1);
            // The one place above the limit is for the change itself, which has to be kept even
            // when the inbox is full.
            EXPECT_LE(events.size(), EventInbox::kMaxEvents + 1);
        }
    }
}

TEST(EventInbox, AFloodOfMovementsFoldsIntoWhereItEndsAndWhatItSums) {
    EventInbox inbox;
    inbox.setWindow(kWindow);
    for (int i = 0; i < kFlood; ++i) {
        // Each round adds 2 to xrel and a net single step to the wheel, 1 - 1 + 1, so the flood
        // amounts to 140,000 and 70,000. An inbox that folded flipped events without reversing
        // them would reach 210,000 steps.
        inbox.push(motion(i, 2));
        inbox.push(wheel(1));
        inbox.push(wheel(1, SDL_MOUSEWHEEL_FLIPPED));  // one step back: the sum stays
        inbox.push(wheel(1));
    }
    inbox.push(motion(5, 1000));
    // Flipped, INT_MIN stands for +2,147,483,648, one more than an int can hold, and the 70,000
    // steps already gathered come on top. Wrapping would turn the sum negative.
    inbox.push(wheel(INT_MIN, SDL_MOUSEWHEEL_FLIPPED));  // 2^31 steps: the sum saturates
    const std::vector<SDL_Event> events = taken(inbox);
    EXPECT_LE(events.size(), EventInbox::kMaxEvents);
    // Folding may leave several events of a kind, so the totals are gathered over all of them, in
    // a type wide enough for sums beyond INT_MAX.
    long long xrel = 0, yrel = 0, steps = 0;
    float precise = 0.0f;
    const SDL_Event* last = nullptr;
    for (const SDL_Event& e : events) {
        if (e.type == SDL_MOUSEMOTION) {
            xrel += e.motion.xrel;
            yrel += e.motion.yrel;
            last = &e;
        }
        if (e.type == SDL_MOUSEWHEEL) {
            const int sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            // Widened before the multiplication, because negating INT_MIN as an int would
            // overflow.
            steps += sign * static_cast<long long>(e.wheel.y);
            precise += static_cast<float>(sign) * e.wheel.preciseY;
        }
    }
    ASSERT_NE(last, nullptr);
    // The position is not summed: the last movement in the queue must carry the final one, 5, and
    // not the 69,999 the flood ended on.
    EXPECT_EQ(last->motion.x, 5);
    EXPECT_EQ(last->motion.y, -5);
    EXPECT_EQ(xrel, 2LL * kFlood + 1000);
    EXPECT_EQ(yrel, -2LL * kFlood - 1000);
    EXPECT_GE(steps, static_cast<long long>(INT_MAX));  // saturated, not wrapped
    EXPECT_GT(precise, 0.0f);
}

TEST(EventInbox, KeepsItsOwnWindowsEventsAndThoseOfNoWindow) {
    EventInbox inbox;
    inbox.setWindow(kWindow);
    SDL_Event elsewhere = key(SDL_KEYUP);
    // Differs from the next event pushed in its window alone, so the first event taken tells which
    // of the two was kept.
    elsewhere.key.windowID = kWindow + 1;
    inbox.push(elsewhere);
    inbox.push(key(SDL_KEYUP));
    // Joystick events carry no window, so the window filter must let them pass.
    inbox.push(event(SDL_JOYDEVICEREMOVED));
    inbox.push(event(SDL_CONTROLLERBUTTONDOWN));  // not read at all
    const std::vector<SDL_Event> events = taken(inbox);
    // Two of the four pushed remain, in the order they were pushed.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(same(events[0], key(SDL_KEYUP)));
    EXPECT_EQ(events[1].type, static_cast<Uint32>(SDL_JOYDEVICEREMOVED));
}

}  // namespace
