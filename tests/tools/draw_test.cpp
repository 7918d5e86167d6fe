// vesk-input draw: the SVG names every bound control by an element id, marks conflicts, and a
// real renderer (librsvg's rsvg-convert) turns it into a PNG.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "command_runner.h"
#include "commands.h"
#include "temp_dir.h"

namespace {

using vesk::input::testing::Outcome;
using vesk::input::testing::TempDir;

Outcome draw(const vesk_tool::Arguments& args) { return vesk::input::testing::runCommand(vesk_tool::draw, args); }

std::string slurp(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The element that carries `id`, up to the end of its start tag's group.
std::string elementOf(const std::string& svg, const std::string& id) {
    const std::size_t at = svg.find("id=\"" + id + "\"");
    if (at == std::string::npos) return {};
    return svg.substr(at, svg.find('\n', at) - at);
}

TEST(DrawCommand, NamesEveryBoundControlAndRendersWithLibrsvg) {
    TempDir dir;
    const std::string defaults = dir.write(
        "forward=key_w,continuous\n"
        "use=key_e\n"
        "fire1=mouse_left\n"
        "fire1=pad_right_trigger\n"
        "fire2=pad_a\n"
        "up=hold(pad_dpad_up,1)\n"
        "down=key_f13\n");
    const std::string player = dir.write("reverse=key_e\n");
    const std::string svg = dir.path() + "/controls.svg";
    const Outcome run = draw({defaults, player, "--pad", "ps5", "--out", svg});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string drawn = slurp(svg);
    for (const char* control : {"key_w", "key_e", "mouse_left", "pad_right_trigger", "pad_a", "pad_dpad_up", "key_f13"})
        EXPECT_NE(elementOf(drawn, std::string("control-") + control), "") << control;
    EXPECT_NE(elementOf(drawn, "control-pad_a").find("Cross"), std::string::npos) << "in the pad type's names";
    EXPECT_NE(elementOf(drawn, "control-key_e").find("#c00000"), std::string::npos) << "bound twice: a conflict";
    EXPECT_EQ(elementOf(drawn, "control-key_w").find("#c00000"), std::string::npos);
    EXPECT_NE(elementOf(drawn, "control-key_e").find("reverse, use"), std::string::npos);

    const std::string png = dir.path() + "/controls.png";
    const std::string command = "rsvg-convert '" + svg + "' -o '" + png + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(std::filesystem::exists(png));
    EXPECT_EQ(slurp(png).substr(1, 3), "PNG");
}

TEST(DrawCommand, RefusesWhatItCannotDraw) {
    TempDir dir;
    const std::string defaults = dir.write("forward=key_w\n");
    EXPECT_EQ(draw({defaults, "--pad", "ps5"}).code, 2) << "no --out";
    EXPECT_EQ(draw({defaults, "--pad", "ps9", "--out", dir.path() + "/x.svg"}).code, 2) << "no such pad type";
    EXPECT_EQ(draw({dir.path() + "/missing.txt", "--out", dir.path() + "/x.svg"}).code, 2);
}

}  // namespace
