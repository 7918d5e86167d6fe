// vesk-input schema, and replay --frame-bytes: the hash a game checks in CI is its schema's, the
// sizes and bytes printed are those the library encodes, and a schema file that breaks its rule
// is refused with its line.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/action_frame.h>

#include "command_runner.h"
#include "commands.h"
#include "temp_dir.h"

namespace {

using namespace vesk::input;
using vesk::input::testing::Outcome;
using vesk::input::testing::runCommand;
using vesk::input::testing::TempDir;

const std::string kExamples = VESK_SOURCE_DIR "/examples/";

std::string hexOf(std::uint32_t value) {
    std::ostringstream text;
    text << "0x" << std::hex;
    text.width(8);
    text.fill('0');
    text << value;
    return text.str();
}

TEST(SchemaCommand, PrintsTheHashTheGameBuildsFromTheSameActions) {
    const Outcome run = runCommand(vesk_tool::schema, {kExamples + "online_schema.txt"});
    ASSERT_EQ(run.code, 0) << run.err;
    // The online example's actions, as the game makes them.
    const ActionFrameSchema schema({{ActionId(10001, "move"), AFK_2D},
                                    {ActionId(10002, "jump"), AFK_BUTTON},
                                    {ActionId(10003, "charge"), AFK_BUTTON, true},
                                    {ActionId(10004, "dash"), AFK_BUTTON, true}});
    EXPECT_NE(run.out.find("hash " + hexOf(schema.getHash()) + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("fixed frame " + std::to_string(schema.getFixedSize()) + " bytes"), std::string::npos);
    EXPECT_NE(run.out.find("a quiet delta frame 1 byte\n"), std::string::npos) << run.out;
}

TEST(SchemaCommand, RefusesLinesThatBreakTheRule) {
    TempDir dir;
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case& c : {Case{"jump 10002 button\nmove 10001 stick\n", ":2: not"},
                          Case{"jump ten button\n", ":1: not"}, Case{"jump 10002 button fast\n", ":1: not"},
                          Case{"jump 10002 button\njump 10002 button\n", "listed twice"}}) {
        const std::string file = dir.path() + "/schema.txt";
        std::ofstream(file) << c.text;
        const Outcome run = runCommand(vesk_tool::schema, {file});
        EXPECT_EQ(run.code, 2) << c.text;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.text << run.err;
    }
    EXPECT_EQ(runCommand(vesk_tool::schema, {dir.path() + "/missing.txt"}).code, 2);
    EXPECT_EQ(runCommand(vesk_tool::schema, {}).code, 2);
}

// A schema file is opened as binding files are: a directory or a device is refused unread.
TEST(SchemaCommand, RefusesADirectoryAndADeviceUnread) {
    TempDir dir;
    for (const std::string& path : {dir.path(), std::string("/dev/zero")}) {
        const Outcome run = runCommand(vesk_tool::schema, {path});
        EXPECT_EQ(run.code, 2) << path;
        EXPECT_EQ(run.err.rfind(path + ": cannot read the file: a ", 0), 0u) << run.err;
    }
}

TEST(ReplayFrameBytes, PrintsEachFramesPayloadsAndTheirTotals) {
    const Outcome run =
        runCommand(vesk_tool::replay, {"--frame-bytes", kExamples + "online_schema.txt",
                                       kExamples + "online_bindings.txt", kExamples + "online_player0.trace"});
    ASSERT_EQ(run.code, 0) << run.err;
    const ActionFrameSchema schema({{ActionId(10001, "move"), AFK_2D},
                                    {ActionId(10002, "jump"), AFK_BUTTON},
                                    {ActionId(10003, "charge"), AFK_BUTTON, true},
                                    {ActionId(10004, "dash"), AFK_BUTTON, true}});
    std::istringstream lines(run.out.substr(run.out.find("frame bytes")));
    std::string line;
    std::getline(lines, line);
    std::size_t frames = 0;
    std::size_t deltaTotal = 0;
    ActionFrame previous;
    while (std::getline(lines, line) && line.rfind("frame ", 0) == 0) {
        ++frames;
        std::istringstream words(line);
        std::string word, fixedHex, deltaHex;
        std::size_t fixedSize = 0, deltaSize = 0;
        words >> word >> word >> word >> fixedSize >> fixedHex >> word >> deltaSize >> deltaHex;
        if (!fixedHex.empty() && fixedHex.back() == ',') fixedHex.pop_back();
        ASSERT_EQ(fixedSize, schema.getFixedSize()) << line;
        ASSERT_EQ(fixedHex.size(), 2 * fixedSize) << line;
        // The bytes printed are a payload the library reads back, in both forms.
        std::vector<std::uint8_t> fixed, delta;
        for (std::size_t i = 0; i < fixedHex.size(); i += 2)
            fixed.push_back(std::stoi(fixedHex.substr(i, 2), nullptr, 16));
        for (std::size_t i = 0; i < deltaHex.size(); i += 2)
            delta.push_back(std::stoi(deltaHex.substr(i, 2), nullptr, 16));
        ASSERT_EQ(delta.size(), deltaSize) << line;
        ActionFrame fromFixed, fromDelta;
        ASSERT_TRUE(schema.decodeFixed(fixed.data(), fixed.size(), fromFixed)) << line;
        ASSERT_TRUE(schema.decodeDelta(delta.data(), delta.size(), frames == 1 ? nullptr : &previous, fromDelta))
            << line;
        EXPECT_EQ(fromDelta, fromFixed) << line;
        previous = fromFixed;
        deltaTotal += deltaSize;
    }
    EXPECT_EQ(frames, 241u);  // the trace's 240 and the one after, with everything let go
    EXPECT_EQ(line, "total: 241 frames, fixed " + std::to_string(241 * schema.getFixedSize()) + " bytes (" +
                        std::to_string(schema.getFixedSize()) + ".00 a frame), delta " + std::to_string(deltaTotal) +
                        line.substr(line.rfind(" bytes (")));
    EXPECT_LT(deltaTotal, 241 * schema.getFixedSize() / 3);
}

}  // namespace
