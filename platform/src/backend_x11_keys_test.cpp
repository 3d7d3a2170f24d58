// The keyboard under Xvfb with a German layout (setxkbmap de): keys outside
// the virtual-key table give their Windows-1252 characters, AltGr+E the euro
// sign, a dead circumflex and e an e with circumflex; a key held while the
// focus goes is released.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kalmic_testing.h"
#include "x11_testing.h"

bool focus_x_window(const std::string &display, const std::string &title);

namespace {

using x11_test::spawn;
using x11_test::wait_for_line;

class X11Keys : public x11_test::XvfbTest {
protected:
    void SetUp() override {
        XvfbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!x11_test::have("xdotool") || !x11_test::have("setxkbmap"))
            GTEST_SKIP() << "xdotool or setxkbmap is not installed";
        ASSERT_EQ(sh("setxkbmap de >/dev/null 2>&1"), 0);
        out_ = dir_ + "/keys.txt";
        started_.push_back(spawn({probe(), "keys"}, out_));
        ASSERT_TRUE(wait_for_line(out_, "ready", 10000));
        ASSERT_EQ(sh("timeout 20 xdotool search --sync --onlyvisible --name '^Probe$' >/dev/null 2>&1"), 0);
        ASSERT_TRUE(focus_x_window(display_, "Probe"));
        // The focus reaches the probe through the X server; a loaded machine
        // can take a while before keys go to it.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::vector<std::string> chars() {
        std::vector<std::string> out;
        for (const std::string &l : kalmic::testing::read_lines(out_))
            if (l.compare(0, 5, "char ") == 0) out.push_back(l.substr(5));
        return out;
    }
    std::vector<std::string> wait_chars(size_t n) {
        for (int i = 0; i < 1000 && chars().size() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return chars();
    }
    std::string out_;
};

TEST_F(X11Keys, KeysOfTheGermanLayoutGiveTheir1252CharactersAndDeadKeysCompose) {
    EXPECT_EQ(sh("xdotool key adiaeresis ssharp EuroSign"), 0);
    EXPECT_EQ(wait_chars(3), (std::vector<std::string>{"e4", "df", "80"}));
    EXPECT_EQ(sh("xdotool key dead_circumflex e"), 0);
    EXPECT_EQ(wait_chars(4), (std::vector<std::string>{"e4", "df", "80", "ea"}));
    EXPECT_EQ(sh("xdotool key a"), 0);
    EXPECT_EQ(wait_chars(5).back(), "61");
}

TEST_F(X11Keys, AKeyHeldWhenTheFocusGoesIsReleased) {
    EXPECT_EQ(sh("xdotool keydown a"), 0);
    ASSERT_TRUE(wait_for_line(out_, "keydown 41", 3000)) << kalmic::testing::read_file(out_);
    ASSERT_TRUE(focus_x_window(display_, ""));
    EXPECT_TRUE(wait_for_line(out_, "keyup 41", 3000)) << kalmic::testing::read_file(out_);
    EXPECT_EQ(sh("xdotool keyup a"), 0);
}

}  // namespace
