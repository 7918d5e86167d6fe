// The four verbs for binding text: a path and a stream give the same answer, a failure says why
// in one shape, explaining binds nothing and reports what adding would, and a player's file that
// was there but could not be read is never written over.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/gamepad.h>
#include <vesk/input/interactions.h>
#include <vesk/input/loading.h>
#include <vesk/input/player_bindings.h>

#include "fake_devices.h"
#include "temp_dir.h"

namespace {

using namespace vesk::input;
using vesk::input::testing::BrokenBuffer;
using vesk::input::testing::explanationText;
using vesk::input::testing::FakeJoystick;
using vesk::input::testing::FakeKeyboard;
using vesk::input::testing::TempDir;

const char kFile[] = "forward=key_w\n\n# a comment\nfire1=pad_a\nbogus=key_x\nuse=hold(key_e,0.5)\n";

class LoadingTest : public ::testing::Test {
protected:
    LoadingTest() {
        devices.keyboard = &keyboard;
        devices.gamepads = {&pad};
        devices.clock = &clock;
    }

    // The report's lines and totals in one text, so that two reports compare whole.
    static std::string reportText(const LoadReport& report) {
        std::string text = report.summary();
        for (const LoadReportLine& line : report.lines)
            text += "\n" + std::to_string(line.number) + " " + std::to_string(line.bindings) + " " +
                    explanationText(line.explanation);
        return text;
    }

    static std::vector<std::string> bound(const ActionMap& map) {
        std::vector<std::string> texts;
        for (const ActionMap::ActionBindings& action : map.listBindings())
            for (const ActionMap::BindingInfo& binding : action.bindings)
                texts.push_back(action.id.getName() + "=" + binding.description.text);
        return texts;
    }

    FakeKeyboard keyboard;
    FakeJoystick pad{GPB_COUNT, GPA_COUNT, 1};
    FrameClock clock;
    BindingDevices devices;
    TempDir dir;
};

using Verb = std::function<LoadResult(ActionMap&, const BindingSource&, const BindingDevices&)>;

const struct {
    const char* name;
    Verb verb;
} kVerbs[] = {
    {"addBindings", [](ActionMap& map, const BindingSource& source,
                       const BindingDevices& devices) { return addBindings(map, source, devices); }},
    {"replaceBindings", [](ActionMap& map, const BindingSource& source,
                           const BindingDevices& devices) { return replaceBindings(map, source, devices); }},
    {"PlayerBindings::apply",
     [](ActionMap& map, const BindingSource& source, const BindingDevices& devices) {
         return PlayerBindings().apply(map, source, devices);
     }},
    {"explainBindings", [](ActionMap&, const BindingSource& source,
                           const BindingDevices& devices) { return explainBindings(source, devices); }},
    {"explainBindings by the line rule alone",
     [](ActionMap&, const BindingSource& source, const BindingDevices&) {
         return explainBindings(source, LineExplained());
     }},
};

TEST_F(LoadingTest, APathAndAStreamGiveTheSameAnswer) {
    const std::string path = dir.write(kFile);
    for (const auto& verb : kVerbs) {
        SCOPED_TRACE(verb.name);
        ActionMap fromPath;
        const LoadResult byPath = verb.verb(fromPath, path, devices);
        ActionMap fromStream;
        std::istringstream in(kFile);
        const LoadResult byStream = verb.verb(fromStream, in, devices);
        EXPECT_TRUE(byPath.isOk());
        EXPECT_TRUE(byStream.isOk());
        EXPECT_EQ(byPath.result.message, "");
        EXPECT_EQ(reportText(byPath.report), reportText(byStream.report));
        EXPECT_EQ(byPath.report.linesBound, 3u);
        EXPECT_EQ(bound(fromPath), bound(fromStream));
    }
}

// A read error part of the way: the kind, the source's name and the lines read before it.
TEST_F(LoadingTest, AReadErrorNamesTheSourceAndHowFarItGot) {
    for (const auto& verb : kVerbs) {
        SCOPED_TRACE(verb.name);
        BrokenBuffer buffer("forward=key_w\nuse=key_e\n");
        std::istream in(&buffer);
        ActionMap map;
        const LoadResult loaded = verb.verb(map, BindingSource(in, "defaults.txt"), devices);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(loaded.result.kind, RK_READ_ERROR);
        EXPECT_EQ(loaded.result.message, "defaults.txt: read error after 2 lines");
        EXPECT_EQ(loaded.report.status, BFS_READ_ERROR);
    }
    BrokenBuffer buffer("");
    std::istream in(&buffer);
    ActionMap map;
    EXPECT_EQ(addBindings(map, in, devices).result.message, "the stream: read error after 0 lines");
}

// Explaining binds nothing, reports what adding reports, and sees every line in order.
TEST_F(LoadingTest, ExplainingReportsWhatAddingWouldAndSeesEveryLine) {
    const std::string path = dir.write(kFile);
    std::vector<std::string> seen;
    const LoadResult explained =
        explainBindings(path, devices, [&](const BindingLineExplanation& line, std::size_t number) {
            seen.push_back(std::to_string(number) + " " + bindingLineOutcomeText(line.outcome));
        });
    EXPECT_EQ(seen,
              (std::vector<std::string>{"1 binds", "2 blank", "3 comment", "4 binds", "5 unknown action", "6 binds"}));
    ActionMap map;
    std::vector<std::string> made;
    const LoadResult added =
        addBindings(map, path, devices, [&](const ConditionConnection& c) { made.push_back(c.actionId().getName()); });
    EXPECT_EQ(reportText(explained.report), reportText(added.report));
    EXPECT_EQ(made, (std::vector<std::string>{"forward", "fire1", "use"}));

    // Without a pad or a clock, the lines that need them say so, as a load would.
    BindingDevices keysOnly;
    keysOnly.keyboard = &keyboard;
    const LoadResult lacking = explainBindings(path, keysOnly);
    EXPECT_EQ(lacking.report.count(BLO_NO_DEVICE), 1u);
    EXPECT_EQ(lacking.report.count(BLO_NO_CLOCK), 1u);

    // By the rule alone, with no devices at all, every line is taken as a load on all of them would.
    std::vector<std::string> ruled;
    const LoadResult byRule = explainBindings(path, [&](const BindingLineExplanation& line, std::size_t number) {
        ruled.push_back(std::to_string(number) + " " + bindingLineOutcomeText(line.outcome));
    });
    EXPECT_EQ(ruled, seen);
    EXPECT_EQ(byRule.report.summary(), explained.report.summary());
}

// Replacing, unlike adding, leaves the map as the text says however often it runs.
TEST_F(LoadingTest, ReplacingTwiceBindsOnceWhereAddingBindsTwice) {
    const std::string path = dir.write("forward=key_w\n");
    ActionMap added;
    ActionMap replaced;
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(addBindings(added, path, devices));
        EXPECT_TRUE(replaceBindings(replaced, path, devices));
    }
    EXPECT_EQ(bound(added), (std::vector<std::string>{"forward=key_w,pressed", "forward=key_w,pressed"}));
    EXPECT_EQ(bound(replaced), (std::vector<std::string>{"forward=key_w,pressed"}));
}

// A missing player's file is a first start, which a save ends; a directory is refused unread and
// leaves the defaults.
TEST_F(LoadingTest, APlayersFileMissingIsAFirstStart) {
    const std::string player = dir.path() + "/player.txt";
    ActionMap map;
    EXPECT_TRUE(addBindings(map, dir.write("forward=key_w\n"), devices));
    PlayerBindings bindings;
    const LoadResult first = bindings.apply(map, player, devices);
    EXPECT_EQ(first.result.kind, RK_MISSING);
    EXPECT_EQ(first.result.message, player + ": no such file");
    EXPECT_TRUE(bindings.save(map, player));
    EXPECT_TRUE(bindings.apply(map, player, devices));

    const LoadResult directory = bindings.apply(map, dir.path(), devices);
    EXPECT_EQ(directory.result.kind, RK_DIRECTORY);
    EXPECT_EQ(bound(map), (std::vector<std::string>{"forward=key_w,pressed"}));
}

}  // namespace
