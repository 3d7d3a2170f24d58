// A minimized window under Xvfb: the probe starts minimized, its icon shows
// at the bottom left of the screen, and a double click from xdotool brings
// it back with WM_SIZE SIZE_RESTORED.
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

class X11Icon : public x11_test::XvfbTest {};

TEST_F(X11Icon, TheMinimizedWindowShowsItsIconAndADoubleClickRestoresIt) {
    if (!x11_test::have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    std::string out = dir_ + "/icon.txt";
    started_.push_back(spawn({probe(), "icon"}, out));
    ASSERT_TRUE(wait_for_line(out, "ready", 10000));
    ASSERT_EQ(sh("timeout 20 xdotool search --sync --onlyvisible --name '^Probe$' >/dev/null 2>&1"), 0);
    EXPECT_TRUE(wait_for_line(out, "size 1 0 0", 2000)) << kalmic::testing::read_file(out);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(grab_x_window(display_, "Probe", &w, &h, &px));
    // the icon's red K and its navy caption bar in the first slot, bottom left
    int red = 0, navy = 0, top = h;
    for (int y = h - 80; y < h; ++y)
        for (int x = 0; x < 76; ++x) {
            uint32_t p = px[size_t(y) * size_t(w) + size_t(x)];
            if (p == 0xC00000) {
                ++red;
                top = std::min(top, y);
            }
            if (p == 0x000080) ++navy;
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(navy, 150);
    // a double click on it
    int cx = 38, cy = top + 4;
    EXPECT_EQ(sh("xdotool mousemove " + std::to_string(cx) + " " + std::to_string(cy) +
                 " click --repeat 2 --delay 80 1 >/dev/null 2>&1"),
              0);
    EXPECT_TRUE(wait_for_line(out, "size 0 392 ", 3000)) << kalmic::testing::read_file(out);
}

}  // namespace
