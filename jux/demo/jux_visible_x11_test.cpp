// A group of two edit fields over native edit controls under Xvfb, driven
// with xdotool: hidden, a click where the first field was and the keys
// "abc" reach no control; shown again, the same click and keys reach the
// first field (its native text reads "abc").
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "kalmic_testing.h"
#include "platform_testing.h"
#include "x11_testing.h"

namespace {

using x11_test::have;
using x11_test::spawn;
using x11_test::wait_for;
using x11_test::wait_for_line;

class VisibleProbe : public x11_test::XvfbTest {
protected:
};

TEST_F(VisibleProbe, AHiddenGroupsEditFieldsGetNoClickAndNoKeys) {
    if (!have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    std::string log = dir_ + "/probe.txt";
    pid_t probe = spawn({plat_test::bin_dir() + "/jux-visible-probe", dir_}, log);
    ASSERT_NE(probe, 0);
    ASSERT_TRUE(wait_for_line(log, "field ", 10000)) << kalmic::testing::read_file(log);
    std::string id;
    ASSERT_EQ(sh("timeout 20 xdotool search --sync --onlyvisible --name '^Visible probe$' 2>/dev/null", &id), 0);
    id = id.substr(0, id.find('\n'));
    int x = 0, y = 0;
    for (const auto &l : kalmic::testing::read_lines(log)) {
        if (l.rfind("field ", 0) == 0) {
            std::istringstream in(l.substr(6));
            in >> x >> y;
        }
    }
    ASSERT_GT(x, 0);
    std::string click = "xdotool mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y) +
                        " click 1";
    pause(300);

    command("hide");
    ASSERT_TRUE(wait_for_line(log, "hidden", 10000)) << kalmic::testing::read_file(log);
    EXPECT_EQ(sh(click), 0);
    pause(200);
    EXPECT_EQ(sh("xdotool type --delay 50 abc"), 0);
    pause(300);
    command("text");
    ASSERT_TRUE(wait_for_line(log, "text2", 10000)) << kalmic::testing::read_file(log);
    std::string text = kalmic::testing::read_file(log);
    EXPECT_NE(text.find("text1 \n"), std::string::npos) << text;
    EXPECT_NE(text.find("text2 \n"), std::string::npos) << text;

    command("show");
    ASSERT_TRUE(wait_for_line(log, "shown", 10000)) << kalmic::testing::read_file(log);
    pause(200);
    EXPECT_EQ(sh(click), 0);
    pause(200);
    EXPECT_EQ(sh("xdotool type --delay 50 abc"), 0);
    pause(300);
    command("text");
    ASSERT_TRUE(wait_for_line(log, "text1 abc", 10000)) << kalmic::testing::read_file(log);
    text = kalmic::testing::read_file(log);
    EXPECT_EQ(text.find("text2 abc"), std::string::npos) << text;

    command("quit");
    EXPECT_EQ(wait_for(probe, 10000), 0) << kalmic::testing::read_file(log);
}

}  // namespace
