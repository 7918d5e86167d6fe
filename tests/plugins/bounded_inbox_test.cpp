// The back ends' bounded inbox, with events of its own: what a flood keeps, folds and drops,
// and that each take starts afresh. No display needed.
#include <algorithm>
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "bounded_inbox.h"

namespace {

using vesk::input::plugins::BoundedInbox;
using vesk::input::plugins::FIR_DROP;
using vesk::input::plugins::FIR_FOLD;
using vesk::input::plugins::FIR_KEEP;
using vesk::input::plugins::FullInboxRule;

// A change of state ('c'), a droppable extra ('x'), or a movement of slot 0 or 1 ('0', '1')
// whose amounts sum when it folds; `id` tells the events apart.
struct Event {
    char kind;
    long long amount;
    int id;
};

struct Rules {
    static FullInboxRule rule(const Event& e) { return e.kind == 'c' ? FIR_KEEP : e.kind == 'x' ? FIR_DROP : FIR_FOLD; }
    static std::size_t slot(const Event& e) { return static_cast<std::size_t>(e.kind - '0'); }
    static void fold(Event& into, const Event& later) {
        EXPECT_EQ(into.kind, later.kind) << "folded across slots";
        into.amount += later.amount;
        into.id = later.id;
    }
};

using Inbox = BoundedInbox<Event, Rules>;

std::vector<Event> taken(Inbox& inbox) {
    std::vector<Event> events;
    inbox.take(events);
    return events;
}

long long sum(const std::vector<Event>& events, char kind) {
    long long total = 0;
    for (const Event& e : events)
        if (e.kind == kind) total += e.amount;
    return total;
}

std::size_t count(const std::vector<Event>& events, char kind) {
    return static_cast<std::size_t>(
        std::count_if(events.begin(), events.end(), [kind](const Event& e) { return e.kind == kind; }));
}

TEST(BoundedInbox, BelowItsBoundKeepsEveryEventInOrder) {
    Inbox inbox;
    const char kinds[] = {'x', '0', 'c', '1', '0', 'x'};
    for (int i = 0; i < 6; ++i) inbox.push({kinds[i], 1, i});
    const std::vector<Event> events = taken(inbox);
    ASSERT_EQ(events.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(events[static_cast<std::size_t>(i)].id, i);
}

// The flood fills the inbox with one kind, then every kind arrives many times over.
TEST(BoundedInbox, AFullInboxKeepsChangesFoldsMovementsByKindAndDropsTheRest) {
    const struct {
        const char* what;
        char filler;
    } rows[] = {{"filled with extras", 'x'}, {"filled with changes", 'c'}, {"filled with movements", '0'}};
    constexpr int kAfter = 100000;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Inbox inbox;
        for (std::size_t i = 0; i < Inbox::kMaxEvents; ++i) inbox.push({row.filler, 1, -1});
        for (int i = 0; i < kAfter; ++i) {
            inbox.push({'c', 1, i});
            inbox.push({'x', 1, i});
            inbox.push({'0', 2, i});
            inbox.push({'1', 3, i});
        }
        const std::vector<Event> events = taken(inbox);
        const std::size_t before = Inbox::kMaxEvents;
        EXPECT_EQ(count(events, 'c'), (row.filler == 'c' ? before : 0) + kAfter);
        EXPECT_EQ(count(events, 'x'), row.filler == 'x' ? before : 0);
        // Every movement counts, folded or not; slot 1 had none to fold into, so its first stays.
        EXPECT_EQ(sum(events, '0'), (row.filler == '0' ? static_cast<long long>(before) : 0) + 2LL * kAfter);
        EXPECT_EQ(sum(events, '1'), 3LL * kAfter);
        EXPECT_EQ(count(events, '1'), 1u);
        EXPECT_EQ(events.back().id, kAfter - 1);  // the last change, after the folds
        EXPECT_LE(events.size(), before + kAfter + 2);
    }
}

// A take empties the inbox and forgets where its movements were: the next flood folds into
// its own events, never into a place the take cleared.
TEST(BoundedInbox, EachTakeStartsAfresh) {
    Inbox inbox;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (std::size_t i = 0; i < Inbox::kMaxEvents; ++i) inbox.push({'x', 0, -1});
        inbox.push({'0', 5, 1});
        inbox.push({'0', 7, 2});
        const std::vector<Event> events = taken(inbox);
        ASSERT_EQ(events.size(), Inbox::kMaxEvents + 1);
        EXPECT_EQ(events.back().amount, 12);
        EXPECT_EQ(events.back().id, 2);
        EXPECT_TRUE(taken(inbox).empty());
    }
}

}  // namespace
