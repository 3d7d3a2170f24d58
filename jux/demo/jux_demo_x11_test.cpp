// jux-window-demo under Xvfb, as a user drives it with xdotool: a drag of
// the main window's corner resizes it (the new area is painted and the
// application hears "resize 1" and "resize 0"), a modal window opens,
// closing it frees it and enables the main window, closing the main
// window ends the program with exit code 0.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kalmic_testing.h"
#include "platform_testing.h"
#include "x11_testing.h"

bool send_delete_window(const std::string &display, const std::string &title);
bool grab_x_window(const std::string &display, const std::string &title, int *w, int *h,
                   std::vector<uint32_t> *px);

namespace {

using x11_test::have;
using x11_test::spawn;
using x11_test::wait_for;
using x11_test::wait_for_line;

class Demo : public x11_test::XvfbTest {
protected:
    std::vector<std::string> lines(const std::string &file) { return kalmic::testing::read_lines(file); }
    bool has(const std::string &file, const std::string &line) {
        for (const auto &l : lines(file))
            if (l == line) return true;
        return false;
    }
    size_t count(const std::string &file, const std::string &line) {
        size_t n = 0;
        for (const auto &l : lines(file)) n += l == line;
        return n;
    }
    uint32_t pixel(int x, int y) {
        int w = 0, h = 0;
        std::vector<uint32_t> px;
        if (!grab_x_window(display_, "Jux window demo", &w, &h, &px) || x >= w || y >= h) return 0xFFFFFFFFu;
        return px[size_t(y) * size_t(w) + size_t(x)];
    }
};

TEST_F(Demo, ResizeModalWindowAndClose) {
    if (!have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    std::string log = dir_ + "/demo.txt";
    pid_t demo = spawn({plat_test::bin_dir() + "/jux-window-demo"}, log);
    ASSERT_NE(demo, 0);
    ASSERT_TRUE(wait_for_line(log, "resize 0", 10000));
    std::string id;
    ASSERT_EQ(sh("timeout 20 xdotool search --sync --onlyvisible --name '^Jux window demo$' 2>/dev/null", &id), 0);
    id = id.substr(0, id.find('\n'));
    pause(300);
    // The main window spans 100..599 x 100..449 of the screen; past its
    // corner lies the desktop.
    EXPECT_EQ(pixel(560, 420), 0xFFFFC4u);
    EXPECT_NE(pixel(650, 490), 0xFFFFC4u);
    size_t resizes = count(log, "resize 0");
    // Drag the bottom-right corner of the frame outwards.
    EXPECT_EQ(sh("xdotool mousemove --window " + id + " 598 448 mousedown 1 mousemove --window " + id +
                 " 640 480 mousemove --window " + id + " 700 520 mouseup 1"),
              0);
    ASSERT_TRUE(wait_for_line(log, "modal open", 10000)) << kalmic::testing::read_file(log);
    EXPECT_GT(count(log, "resize 0"), resizes);
    EXPECT_GT(count(log, "resize 1"), resizes);
    pause(300);
    EXPECT_EQ(pixel(650, 490), 0xFFFFC4u);  // the new area, painted
    // The modal window is active; Alt+F4 closes it and the demo frees it.
    EXPECT_EQ(sh("xdotool key alt+F4"), 0);
    ASSERT_TRUE(wait_for_line(log, "close", 10000)) << kalmic::testing::read_file(log);
    pause(300);
    // The main window is enabled again: its close request quits.
    EXPECT_TRUE(send_delete_window(display_, "Jux window demo"));
    EXPECT_EQ(wait_for(demo, 10000), 0);
    EXPECT_TRUE(has(log, "quit"));
    EXPECT_TRUE(has(log, "end"));
}

}  // namespace
