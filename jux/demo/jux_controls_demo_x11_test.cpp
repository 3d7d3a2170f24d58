// jux-controls-demo under Xvfb, driven with xdotool: a click on the
// vertical scroll bar's down arrow reaches JuxMsgControl_ as "down" and
// moves the native bar to 1; dragging the thumb reports "thumb" with the
// position the bar then has.  The list box of 200 lines scrolls by its
// bar's arrow a line a click and to its last page by a thumb drag.
// --snapshot writes the screen with the controls on it.  The menu bar:
// a click on File then Open..., or Alt+F then O, reaches JuxMsgMenu_
// with the File menu and its Open... item, after MyUpdate ran for each
// menu; Edit's grayed Undo chooses nothing; File, Exit ends the demo
// with status 0.
#include "kalmic_png.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kalmic_testing.h"
#include "platform_testing.h"
#include "x11_testing.h"

bool send_delete_window(const std::string &display, const std::string &title);

namespace {

using x11_test::have;
using x11_test::spawn;
using x11_test::wait_for;
using x11_test::wait_for_line;

class ControlsDemo : public x11_test::XvfbTest {
protected:
    void SetUp() override {
        XvfbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        setenv("HOME", dir_.c_str(), 1);
        setenv("KALMIC_WININI", (dir_ + "/win.ini").c_str(), 1);
        log_ = dir_ + "/demo.txt";
    }
    // The numbers after the first word of every line that starts with it.
    std::vector<std::vector<int>> numbers(const std::string &start) {
        std::vector<std::vector<int>> out;
        for (const std::string &l : kalmic::testing::read_lines(log_)) {
            if (l.rfind(start + " ", 0) != 0) continue;
            std::vector<int> v;
            std::istringstream in(l.substr(start.size()));
            std::string word;
            while (in >> word)
                if (!word.empty() && (isdigit((unsigned char)word[0]) || word[0] == '-'))
                    v.push_back(std::stoi(word));
            out.push_back(v);
        }
        return out;
    }
    // The demo started and its window found, for clicks and drags on the
    // scroll bar it prints as "<line> left top right bottom" (client
    // coordinates) after "client <x> <y>".
    struct OnBar {
        pid_t demo = 0;
        std::vector<int> client, bar;
        std::string id;
        // xdotool's window and point of the bar's middle column at client
        // height cy.
        std::string at(int cy) const {
            int x = client[0] + (bar[0] + bar[2]) / 2;
            return " --window " + id + " " + std::to_string(x) + " " + std::to_string(client[1] + cy);
        }
    };
    void start_on_bar(const std::string &line, OnBar &on) {
        on.demo = spawn({plat_test::bin_dir() + "/jux-controls-demo"}, log_);
        ASSERT_NE(on.demo, 0);
        ASSERT_TRUE(wait_for_line(log_, line, 20000)) << kalmic::testing::read_file(log_);
        on.client = numbers("client").at(0);
        on.bar = numbers(line).at(0);
        ASSERT_EQ(on.client.size(), 2u);
        ASSERT_EQ(on.bar.size(), 4u);
        ASSERT_EQ(sh("timeout 20 xdotool search --sync --onlyvisible --name '^Jux controls demo$' 2>/dev/null",
                     &on.id),
                  0);
        on.id = on.id.substr(0, on.id.find('\n'));
        pause(300);
    }
    std::string log_;
};

TEST_F(ControlsDemo, TheScrollBarsArrowAndThumbReachTheApplication) {
    if (!have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    OnBar on;
    ASSERT_NO_FATAL_FAILURE(start_on_bar("vbar", on));
    EXPECT_EQ(sh("xdotool mousemove" + on.at(on.bar[3] - 8) + " click 1"), 0);
    ASSERT_TRUE(wait_for_line(log_, "down vbar", 10000)) << kalmic::testing::read_file(log_);
    pause(200);
    std::vector<std::vector<int>> pos = numbers("scrollpos");
    ASSERT_FALSE(pos.empty()) << kalmic::testing::read_file(log_);
    EXPECT_EQ(pos.back(), std::vector<int>{1});

    // The thumb, just below the up arrow, dragged half-way down.
    int from = on.bar[1] + 17 + 4, to = (on.bar[1] + on.bar[3]) / 2;
    EXPECT_EQ(sh("xdotool mousemove" + on.at(from) + " mousedown 1 mousemove" + on.at(from + 10) + " mousemove" +
                 on.at(to) + " mouseup 1"),
              0);
    ASSERT_TRUE(wait_for_line(log_, "thumb vbar", 10000)) << kalmic::testing::read_file(log_);
    pause(300);
    std::vector<std::vector<int>> thumbs = numbers("thumb vbar");
    ASSERT_FALSE(thumbs.empty());
    int last = thumbs.back().at(0);
    EXPECT_GT(last, 20) << kalmic::testing::read_file(log_);
    EXPECT_LT(last, 80);
    EXPECT_EQ(numbers("scrollpos").back(), std::vector<int>{last});

    EXPECT_TRUE(send_delete_window(display_, "Jux controls demo"));
    EXPECT_EQ(wait_for(on.demo, 10000), 0) << kalmic::testing::read_file(log_);
}

// Three clicks on the list box's down arrow report "down" three times
// and leave line 3 at the top; the thumb dragged past the bar's end
// shows the last page, with line 199 its last line (10 visible).
TEST_F(ControlsDemo, TheListBoxScrollsByItsArrowAndItsThumb) {
    if (!have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    OnBar on;
    ASSERT_NO_FATAL_FAILURE(start_on_bar("lboxvbar", on));
    auto downs = [&] {
        int n = 0;
        for (const std::string &l : kalmic::testing::read_lines(log_))
            n += l.rfind("down _lbox_vscroll_ ", 0) == 0;
        return n;
    };
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(sh("xdotool mousemove" + on.at(on.bar[3] - 8) + " click 1"), 0);
        for (int t = 0; t < 100 && downs() < i; ++t) pause(100);
        ASSERT_EQ(downs(), i) << kalmic::testing::read_file(log_);
    }
    pause(200);
    std::vector<std::vector<int>> tops = numbers("lboxtop");
    ASSERT_EQ(tops.size(), 3u) << kalmic::testing::read_file(log_);
    EXPECT_EQ(tops, (std::vector<std::vector<int>>{{1, 1}, {2, 2}, {3, 3}}))
        << "the top line and its \"Line <n>\"";

    // The thumb, below the up arrow after three lines, dragged past the
    // down arrow: the last page, lines 190 to 199.
    int from = on.bar[1] + 17 + 3, to = on.bar[3] + 40;
    EXPECT_EQ(sh("xdotool mousemove" + on.at(from) + " mousedown 1 mousemove" + on.at(from + 10) + " mousemove" +
                 on.at(to) + " mouseup 1"),
              0);
    ASSERT_TRUE(wait_for_line(log_, "thumb _lbox_vscroll_", 10000)) << kalmic::testing::read_file(log_);
    pause(300);
    tops = numbers("lboxtop");
    ASSERT_GT(tops.size(), 3u);
    EXPECT_EQ(tops.back(), (std::vector<int>{190, 190})) << kalmic::testing::read_file(log_);
    EXPECT_EQ(numbers("lboxlast").back(), (std::vector<int>{199, 199}));
    std::vector<std::string> lines = kalmic::testing::read_lines(log_);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "lboxlast 199 Line 199"), lines.end());

    EXPECT_TRUE(send_delete_window(display_, "Jux controls demo"));
    EXPECT_EQ(wait_for(on.demo, 10000), 0) << kalmic::testing::read_file(log_);
}

// The menu bar lies just above the client, SM_CYMENU (18) high: File's
// title at 10 from the client's left, Edit's at 54; a pop-up opens under
// its title, its items 18 high and a separator 8, from one row below the
// bar.
class DemoClicks : public ControlsDemo {
protected:
    void SetUp() override {
        ControlsDemo::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
        demo_ = spawn({plat_test::bin_dir() + "/jux-controls-demo"}, log_);
        ASSERT_NE(demo_, 0);
        ASSERT_TRUE(wait_for_line(log_, "vbar", 20000)) << kalmic::testing::read_file(log_);
        client_ = numbers("client").at(0);
        ASSERT_EQ(client_.size(), 2u);
        ASSERT_EQ(
            sh("timeout 20 xdotool search --sync --onlyvisible --name '^Jux controls demo$' >/dev/null 2>&1"), 0);
        pause(300);
        started_ = menu_lines().size();
    }
    void TearDown() override {
        if (demo_ && !ended_) {
            send_delete_window(display_, "Jux controls demo");
            EXPECT_EQ(wait_for(demo_, 10000), 0) << kalmic::testing::read_file(log_);
        }
        ControlsDemo::TearDown();
    }
    // A click at (x, y) of the client (y < 0: on the bar).
    int click(int x, int y) {
        return sh("xdotool mousemove " + std::to_string(client_[0] + x) + " " + std::to_string(client_[1] + y) +
                  " click 1 >/dev/null 2>&1");
    }
    static constexpr int kBar = -9, kFile = 10, kEdit = 54;
    static int item_y(int n, int separators = 0) { return 1 + 18 * n + 8 * separators + 9; }
    std::vector<std::string> lines_from(const std::string &start) {
        std::vector<std::string> out;
        for (const std::string &l : kalmic::testing::read_lines(log_))
            if (l.rfind(start, 0) == 0) out.push_back(l);
        return out;
    }
    // The updates and choices, in their order.
    std::vector<std::string> menu_lines() {
        std::vector<std::string> out;
        for (const std::string &l : kalmic::testing::read_lines(log_))
            if (l.rfind("update ", 0) == 0 || l.rfind("menu ", 0) == 0) out.push_back(l);
        return out;
    }
    // The updates after the window was first drawn (the window's own
    // update runs the bar's too) and before the first choice came in
    // rounds of one per menu.
    void expect_updates_before_choice() {
        std::vector<std::string> l = menu_lines();
        size_t file = 0, edit = 0, k = started_;
        for (; k < l.size() && l[k].rfind("menu ", 0) != 0; ++k) {
            file += l[k] == "update File";
            edit += l[k] == "update Edit";
        }
        EXPECT_LT(k, l.size()) << kalmic::testing::read_file(log_);
        EXPECT_GE(file, 1u) << kalmic::testing::read_file(log_);
        EXPECT_EQ(file, edit) << "MyUpdate runs once for every menu";
        EXPECT_EQ(file + edit, k - started_) << "only the two menus are updated";
    }
    pid_t demo_ = 0;
    size_t started_ = 0;
    bool ended_ = false;
    std::vector<int> client_;
};

TEST_F(DemoClicks, ClickOnFileThenOpenReachesTheMenuHook) {
    ASSERT_EQ(click(kFile, kBar), 0);
    pause(200);
    ASSERT_EQ(click(kFile + 12, item_y(1)), 0);
    ASSERT_TRUE(wait_for_line(log_, "menu ", 10000)) << kalmic::testing::read_file(log_);
    pause(200);
    EXPECT_EQ(lines_from("menu "), std::vector<std::string>{"menu window File Open..."});
    expect_updates_before_choice();
}

TEST_F(DemoClicks, AltFThenOReachesTheMenuHookAndAGrayedItemNothing) {
    // Edit's Undo is grayed: a click on it closes the pop-up and chooses
    // nothing; Escape leaves the bar.
    ASSERT_EQ(click(kEdit, kBar), 0);
    pause(200);
    ASSERT_EQ(click(kEdit + 12, item_y(0)), 0);
    pause(200);
    EXPECT_EQ(sh("xdotool key Escape Escape >/dev/null 2>&1"), 0);
    pause(200);
    EXPECT_EQ(sh("xdotool key alt+f o >/dev/null 2>&1"), 0);
    ASSERT_TRUE(wait_for_line(log_, "menu ", 10000)) << kalmic::testing::read_file(log_);
    pause(200);
    EXPECT_EQ(lines_from("menu "), std::vector<std::string>{"menu window File Open..."})
        << "the grayed Undo printed nothing";
    expect_updates_before_choice();
}

TEST_F(DemoClicks, FileExitEndsTheDemoWithStatusZero) {
    ASSERT_EQ(click(kFile, kBar), 0);
    pause(200);
    ASSERT_EQ(click(kFile + 12, item_y(2, 1)), 0);
    ended_ = true;
    EXPECT_EQ(wait_for(demo_, 10000), 0) << kalmic::testing::read_file(log_);
    EXPECT_EQ(lines_from("menu "), std::vector<std::string>{"menu window File Exit"});
}

// The notebook (10, 410, 420, 500), its tabs below it from x = 12, 60
// wide with a gap of 3: page 2's button, at (140, 440), takes clicks only
// once a click on the second tab brought its page to the front.
TEST_F(DemoClicks, ATabClickBringsItsPageToTheFront) {
    auto clicks_on = [&](const std::string &sym) {
        int n = 0;
        for (const std::string &l : kalmic::testing::read_lines(log_))
            n += l.find(" " + sym + " ") != std::string::npos;
        return n;
    };
    ASSERT_EQ(click(190, 452), 0);
    pause(300);
    EXPECT_EQ(clicks_on("page2"), 0) << "page 2 is behind: " << kalmic::testing::read_file(log_);
    ASSERT_EQ(click(100, 510), 0);
    pause(300);
    ASSERT_EQ(click(190, 452), 0);
    for (int t = 0; t < 50 && clicks_on("page2") == 0; ++t) pause(100);
    EXPECT_GT(clicks_on("page2"), 0) << kalmic::testing::read_file(log_);
    EXPECT_EQ(clicks_on("page1"), 0);
}

// The tool bar at (540, 400): its buttons New and Open..., 17 wide with
// a gap of 5 from 3 inside it, send their partner items' commands, which
// reach the menu hook as the menu's own do; every choice shows its item
// in the info panel's text field and moves its progress bar a step.
TEST_F(DemoClicks, ToolButtonsChooseTheirPartnerItemsAndTheInfoPanelFollows) {
    ASSERT_EQ(click(540 + 3 + 8, 400 + 3 + 8), 0);
    ASSERT_TRUE(wait_for_line(log_, "info ", 10000)) << kalmic::testing::read_file(log_);
    pause(200);
    ASSERT_EQ(click(540 + 25 + 8, 400 + 3 + 8), 0);
    for (int t = 0; t < 50 && lines_from("info ").size() < 2; ++t) pause(100);
    EXPECT_EQ(lines_from("menu "), (std::vector<std::string>{"menu window File New", "menu window File Open..."}));
    EXPECT_EQ(lines_from("info "), (std::vector<std::string>{"info New 1", "info Open... 2"}))
        << kalmic::testing::read_file(log_);
}

// The snapshot shows the controls: the full progress bar's blocks in the
// Application's blue, the window's light-gray ground, black and white
// faces and frames.
TEST_F(ControlsDemo, SnapshotShowsTheControls) {
    std::string png = dir_ + "/controls.png";
    pid_t demo = spawn({plat_test::bin_dir() + "/jux-controls-demo", "--snapshot", png}, log_);
    ASSERT_NE(demo, 0);
    ASSERT_EQ(wait_for(demo, 20000), 0) << kalmic::testing::read_file(log_);
    kalmic::testing::Image image;
    ASSERT_TRUE(kalmic::testing::read_png(png, &image)) << kalmic::testing::read_file(log_);
    std::vector<int> client = numbers("client").at(0);
    ASSERT_EQ(client.size(), 2u);
    // The third progress bar (100 %) at (250, 359), 150 by 16: its first
    // block from its inner left, 8 pixels wide.
    EXPECT_EQ(image.at(client[0] + 255, client[1] + 366) & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(image.at(client[0] + 5, client[1] + 5) & 0xFFFFFFu, 0xC0C0C0u) << "the window's light-gray ground";
    int black = 0, white = 0;
    for (int y = 30; y < 300; ++y)
        for (int xx = 10; xx < 480; ++xx) {
            uint32_t c = image.at(client[0] + xx, client[1] + y) & 0xFFFFFFu;
            black += c == 0;
            white += c == 0xFFFFFF;
        }
    EXPECT_GT(black, 500);
    EXPECT_GT(white, 500);
}

}  // namespace
