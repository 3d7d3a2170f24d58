// kmappl under Xvfb, as a user drives it with xdotool: it starts in a
// fixture folder, File > Open... and the project's name typed into the
// dialog open the project (the window is found by its new title); File >
// Exit ends it with 0 and the project's header holds the window's place.
// A second kmappl on the display ends at once with 0, with no window and
// no debug log.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "kalmic_testing.h"
#include "x11_testing.h"

namespace {

using x11_test::have;
using x11_test::spawn;
using x11_test::wait_for;

// The main window lies at (30, 50): a frame of 4 and the caption of 19,
// then the menu bar from y = 73; File's title at x 44, its items 18 rows
// apart from y 101.
constexpr int kFileX = 44, kBarY = 82, kItemX = 54, kOpenY = 119, kExitY = 137;

class Kmappl : public x11_test::XvfbTest {
protected:
    int xdo(const std::string &args) { return sh("xdotool " + args + " >/dev/null 2>&1"); }
    // Waits until the screen's X window has the title; boxes that the
    // start may show are answered with Return on the way.
    bool wait_title(const std::string &title, int ms, bool answer_boxes) {
        for (int t = 0; t < ms; t += 300) {
            if (sh("xdotool search --onlyvisible --name '^" + title + "$' >/dev/null 2>&1") == 0) return true;
            if (answer_boxes) xdo("key Return");
            pause(300);
        }
        return false;
    }
    std::string kmappl() const { return std::string(KMAPPL_BIN); }
};

TEST_F(Kmappl, OpensAProjectAndQuitsWithItsPlaceInTheHeader) {
    if (!have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    std::string project = dir_ + "/proj";
    ASSERT_EQ(mkdir(project.c_str(), 0755), 0);
    kalmic::testing::write_file(project + "/Airport.KMP",
                                "Kalm Project v2.5 'Update' :\n1:Update:cmdfile.999:Update All Modules\n"
                                "2:Utils:cmdfile.3:3:UT\n2:Database:cmdfile.7:7:DB\n");
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    setenv("KALMIC_DRIVE_C", project.c_str(), 1);
    ASSERT_EQ(chdir(project.c_str()), 0);
    pid_t ide = spawn({kmappl()}, dir_ + "/kmappl.txt");
    ASSERT_NE(ide, 0);
    started_.push_back(ide);
    ASSERT_TRUE(wait_title("Kalmic Compiler", 20000, true));
    pause(300);

    // A second kmappl ends at once: no window, no log.
    std::string second = dir_ + "/second";
    ASSERT_EQ(mkdir(second.c_str(), 0755), 0);
    ASSERT_EQ(chdir(second.c_str()), 0);
    auto t0 = std::chrono::steady_clock::now();
    pid_t other = spawn({kmappl()}, dir_ + "/second.txt");
    ASSERT_NE(other, 0);
    EXPECT_EQ(wait_for(other, 5000), 0);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count(),
              3000);
    EXPECT_FALSE(kalmic::testing::exists(second + "/dbgout.txt"));
    ASSERT_EQ(chdir(project.c_str()), 0);

    // File > Open..., the name typed, Enter.
    EXPECT_EQ(xdo("mousemove " + std::to_string(kFileX) + " " + std::to_string(kBarY) + " click 1"), 0);
    pause(300);
    EXPECT_EQ(xdo("mousemove " + std::to_string(kItemX) + " " + std::to_string(kOpenY) + " click 1"), 0);
    pause(800);
    EXPECT_EQ(xdo("type --delay 30 Airport.KMP"), 0);
    EXPECT_EQ(xdo("key Return"), 0);
    ASSERT_TRUE(wait_title("Kalmic Compiler - Airport.KMP", 10000, false))
        << kalmic::testing::read_file(project + "/dbgout.txt");
    pause(300);

    // File > Exit: the program ends with 0; the header holds the place.
    EXPECT_EQ(xdo("mousemove " + std::to_string(kFileX) + " " + std::to_string(kBarY) + " click 1"), 0);
    pause(300);
    EXPECT_EQ(xdo("mousemove " + std::to_string(kItemX) + " " + std::to_string(kExitY) + " click 1"), 0);
    EXPECT_EQ(wait_for(ide, 10000), 0);
    auto lines = kalmic::testing::read_lines(project + "/Airport.KMP");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Kalm Project v2.5 'Update' :30:374:50:205:");
    EXPECT_EQ(lines[3], "2:Database:cmdfile.7:7:DB");
}

}  // namespace
