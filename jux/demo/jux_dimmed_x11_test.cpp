// An edit field over its native edit control under Xvfb, driven with
// xdotool: a click into it and the keys "abc" give JuxGetText "abc";
// dimmed, a click and keys change nothing; enabled again and set to
// "xyz", it shows "xyz".
#include <string>

#include <gtest/gtest.h>

#include "jux_probe_x11.h"

namespace {

using x11_test::have;

class DimmedProbe : public probe_x11::ProbeTest {};

TEST_F(DimmedProbe, ADimmedEditFieldTakesNoClickAndNoKeys) {
    if (!have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(start("jux-dimmed-probe", "field ", "Dimmed probe"));
    probe_x11::Place field = probe_x11::place(log_, "field ");
    ASSERT_GT(field.first, 0);
    std::string click = click_in_window(field);
    pause(300);

    click_and_type(click, "abc");
    ASSERT_TRUE(ask("text", "text abc"));

    ASSERT_TRUE(ask("dim", "dimmed"));
    click_and_type(click, "def");
    command("text");
    pause(300);
    ASSERT_TRUE(ask("undim", "undimmed"));
    std::string text = this->text();
    EXPECT_EQ(text.find("def"), std::string::npos) << text;
    EXPECT_NE(text.find("dimmed\ntext abc\n"), std::string::npos) << text;

    ASSERT_TRUE(ask("set xyz", "set"));
    ASSERT_TRUE(ask("text", "text xyz"));

    EXPECT_EQ(quit(), 0) << this->text();
}

}  // namespace
