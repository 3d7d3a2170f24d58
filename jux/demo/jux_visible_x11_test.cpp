// A group of two edit fields over native edit controls under Xvfb, driven
// with xdotool: hidden, a click where the first field was and the keys
// "abc" reach no control; shown again, the same click and keys reach the
// first field (its native text reads "abc").
#include <string>

#include <gtest/gtest.h>

#include "jux_probe_x11.h"

namespace {

using x11_test::have;

class VisibleProbe : public probe_x11::ProbeTest {};

TEST_F(VisibleProbe, AHiddenGroupsEditFieldsGetNoClickAndNoKeys) {
    if (!have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(start("jux-visible-probe", "field ", "Visible probe"));
    probe_x11::Place field = probe_x11::place(log_, "field ");
    ASSERT_GT(field.first, 0);
    std::string click = click_in_window(field);
    pause(300);

    ASSERT_TRUE(ask("hide", "hidden"));
    click_and_type(click, "abc");
    ASSERT_TRUE(ask("text", "text2"));
    std::string text = this->text();
    EXPECT_NE(text.find("text1 \n"), std::string::npos) << text;
    EXPECT_NE(text.find("text2 \n"), std::string::npos) << text;

    ASSERT_TRUE(ask("show", "shown"));
    pause(200);
    click_and_type(click, "abc");
    ASSERT_TRUE(ask("text", "text1 abc"));
    text = this->text();
    EXPECT_EQ(text.find("text2 abc"), std::string::npos) << text;

    EXPECT_EQ(quit(), 0) << this->text();
}

}  // namespace
