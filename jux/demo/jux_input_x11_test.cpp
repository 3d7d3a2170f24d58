// The input probe under Xvfb, driven with xdotool: a click on a control is
// reported as "state"; a click into the text field, the keys "abc" and Tab
// leave "abc" in the field and the focus on the next control; the space
// bar clicks that control once; a double click is reported as one.
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "jux_probe_x11.h"

namespace {

using x11_test::have;
using x11_test::wait_for_line;

class InputProbe : public probe_x11::ProbeTest {
protected:
    int count(const std::string &log, const std::string &line) {
        int n = 0;
        for (const auto &l : kalmic::testing::read_lines(log)) n += l == line;
        return n;
    }
};

TEST_F(InputProbe, ClicksTypingTabSpaceAndADoubleClick) {
    if (!have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(start("jux-input-probe", "at Next", "Input probe"));
    const std::string &log = log_;
    std::map<std::string, probe_x11::Place> at = probe_x11::places(log, "at ");
    ASSERT_EQ(at.size(), 3u);
    auto click = [&](const std::string &name, int clicks) {
        return sh("xdotool mousemove " + std::to_string(at[name].first) + " " + std::to_string(at[name].second) +
                  " click --repeat " + std::to_string(clicks) + " --delay 120 1");
    };
    pause(300);

    EXPECT_EQ(click("OK", 1), 0);
    ASSERT_TRUE(wait_for_line(log, "control OK state 0 0", 10000)) << kalmic::testing::read_file(log);

    EXPECT_EQ(click("Name", 1), 0);
    pause(300);
    EXPECT_EQ(sh("xdotool type --delay 60 abc"), 0);
    EXPECT_EQ(sh("xdotool key --delay 60 Tab"), 0);
    pause(300);
    command("state");
    ASSERT_TRUE(wait_for_line(log, "ok ", 10000)) << kalmic::testing::read_file(log);
    std::string text = kalmic::testing::read_file(log);
    EXPECT_NE(text.find("text abc\n"), std::string::npos) << text;
    EXPECT_NE(text.find("focus Next\n"), std::string::npos) << text;

    EXPECT_EQ(sh("xdotool key --delay 60 space"), 0);
    pause(500);
    EXPECT_EQ(count(log, "control Next state 0 0"), 1) << kalmic::testing::read_file(log);

    EXPECT_EQ(click("OK", 2), 0);
    ASSERT_TRUE(wait_for_line(log, "dblclick OK", 10000)) << kalmic::testing::read_file(log);

    EXPECT_EQ(quit(), 0) << this->text();
}

}  // namespace
