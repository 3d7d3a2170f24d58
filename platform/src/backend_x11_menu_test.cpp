// The menu bar under Xvfb, driven with xdotool: the probe's bar File (New,
// Open..., Exit) and Edit (Undo grayed, Cut, Copy, Paste) under its caption,
// clicks and Alt+letters, and what the screen shows.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kalmic_testing.h"
#include "x11_testing.h"

bool grab_x_window(const std::string &display, const std::string &title, int *w, int *h,
                   std::vector<uint32_t> *px);

namespace {

using x11_test::spawn;
using x11_test::wait_for_line;

// The probe's window lies at (40, 40), 400 x 300: a frame of 4, the caption
// (19 with its line), then the bar of SM_CYMENU rows from y = 63.
constexpr int kBarTop = 63, kBarH = 18;

class X11Menu : public x11_test::XvfbTest {
protected:
    void SetUp() override {
        XvfbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!x11_test::have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
        out_ = dir_ + "/menu.txt";
        started_.push_back(spawn({probe(), "menu"}, out_));
        ASSERT_TRUE(wait_for_line(out_, "ready", 10000));
        ASSERT_EQ(sh("timeout 20 xdotool search --sync --onlyvisible --name '^Probe$' >/dev/null 2>&1"), 0);
    }
    int xdo(const std::string &args) { return sh("xdotool " + args + " >/dev/null 2>&1"); }
    // The probe's lines after the first (its "ready").
    std::vector<std::string> lines() {
        auto l = kalmic::testing::read_lines(out_);
        if (!l.empty()) l.erase(l.begin());
        return l;
    }
    bool wait_lines(size_t n) {
        for (int i = 0; i < 500; ++i) {
            if (lines().size() >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }
    std::string out_;
};

TEST_F(X11Menu, AClickOnFileThenOpenSendsTheMenuMessagesAndOpensId) {
    // the bar under the caption, SM_CYMENU high: white rows, a black line at its foot
    settle();
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(grab_x_window(display_, "Probe", &w, &h, &px));
    auto at = [&](int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; };
    int x = 400;  // right of the titles
    EXPECT_EQ(at(x, kBarTop - 1), 0x000000u) << "the caption's line";
    for (int y = kBarTop; y < kBarTop + kBarH - 1; ++y) EXPECT_EQ(at(x, y), 0xFFFFFFu) << y;
    EXPECT_EQ(at(x, kBarTop + kBarH - 1), 0x000000u) << "the bar's foot";
    EXPECT_EQ(at(x, kBarTop + kBarH), 0xFFFFFFu) << "the client";

    EXPECT_EQ(xdo("mousemove 54 72 click 1"), 0);
    // the pop-up is up once the probe has seen its WM_INITMENUPOPUP; on a
    // loaded machine that takes longer than a fixed pause
    ASSERT_TRUE(wait_lines(2)) << kalmic::testing::read_file(out_);
    settle();
    EXPECT_EQ(xdo("mousemove 64 109 click 1"), 0);  // Open..., the second item
    ASSERT_TRUE(wait_lines(3)) << kalmic::testing::read_file(out_);
    EXPECT_EQ(lines(), (std::vector<std::string>{"initmenu", "initmenupopup 0", "command 3"}));
}

TEST_F(X11Menu, AltFThenOGivesOpenAndAGrayedItemGivesNothing) {
    EXPECT_EQ(xdo("key alt+f o"), 0);
    ASSERT_TRUE(wait_lines(3)) << kalmic::testing::read_file(out_);
    EXPECT_EQ(lines(), (std::vector<std::string>{"initmenu", "initmenupopup 0", "command 3"}));
    // Edit's Undo is grayed: a click on it chooses nothing; Escape twice leaves
    EXPECT_EQ(xdo("mousemove 98 72 click 1"), 0);
    ASSERT_TRUE(wait_lines(5)) << kalmic::testing::read_file(out_);
    settle();
    EXPECT_EQ(xdo("mousemove 110 91 click 1"), 0);
    settle();
    EXPECT_EQ(xdo("key Escape Escape"), 0);
    settle();
    EXPECT_EQ(xdo("key alt+e p"), 0);  // then Paste
    ASSERT_TRUE(wait_lines(7)) << kalmic::testing::read_file(out_);
    EXPECT_EQ(lines(), (std::vector<std::string>{"initmenu", "initmenupopup 0", "command 3", "initmenu",
                                                 "initmenupopup 1", "initmenu", "initmenupopup 1", "command 9"}));
}

}  // namespace
